#pragma once

// The game information dialog (template 262 with the pages 263, 264 and
// 265): the twenty game-information texts of the root node, one edit field
// each. The game document fills the record and applies it after OK.

#include "dialogs/DialogBuilder.h"
#include "model/GameDocument.h"
#include "resources/dialogs/ControlIds.h"

class QTabWidget;

namespace kalvano {

struct GameInfoDialog {
    // One text per entry of kGameInfoProperties; "\n" line breaks.
    GameInfoTexts texts;

    // Modal over owner: kDialogOk with the texts read back, or
    // kDialogCancel with the texts as they were.
    int Show(QWidget* owner);
};

// The edit field of each entry of kGameInfoProperties.
inline constexpr std::array<int, 20> kGameInfoControls = {
    control_id::InfoGameName,   control_id::InfoWhiteName,   control_id::InfoWhiteRank,
    control_id::InfoWhiteTeam,  control_id::InfoBlackName,   control_id::InfoBlackRank,
    control_id::InfoBlackTeam,  control_id::InfoKomi,        control_id::InfoResult,
    control_id::InfoDate,       control_id::InfoTime,        control_id::InfoOvertime,
    control_id::InfoPlace,      control_id::InfoRound,       control_id::InfoEvent,
    control_id::InfoAuthor,     control_id::InfoSource,      control_id::InfoCopyright,
    control_id::InfoAnnotation, control_id::InfoGameComment,
};

class GameInfoWindow final : public TemplateDialog {
  public:
    GameInfoWindow(const GameInfoDialog& values, QWidget* owner);
    void Read(GameInfoDialog& values) const;

    QTabWidget* Tabs() const;
    // The edit field of kGameInfoProperties[index].
    QWidget* Field(int index) const;

  private:
    std::array<TemplatePage*, 3> pages_{};
};

}  // namespace kalvano
