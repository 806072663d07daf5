#pragma once

// The game information dialog (template 262 with the pages 263, 264 and
// 265): the twenty game-information texts of the root node, one edit field
// each. The game document fills the record and applies it after OK.

#include "dialogs/DialogBuilder.h"
#include "model/GameDocument.h"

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
    1062, 1063, 1064, 1065, 1066, 1058, 1059, 1005, 1061, 1067,
    1068, 1033, 1069, 1070, 1071, 1053, 1054, 1055, 1056, 1057,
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
