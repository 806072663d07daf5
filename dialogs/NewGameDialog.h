#pragma once

// The new-game dialog (template 255): names, board size, handicap, komi,
// the time system with main time and overtime, who the computer plays at
// which level, and the rules. The caller fills the record (from the settings), shows
// it, and on OK starts the game with what it holds.

#include <cstdint>
#include <optional>
#include <string>

#include "dialogs/DialogBuilder.h"
#include "model/GameRules.h"

class QComboBox;
class QSpinBox;
class QTimeEdit;

namespace kalvano {

class GameDocument;

struct NewGameDialog {
    // Read for its engine's Enabled and MaxLevel; without one the engine
    // counts as switched off with levels 0..10.
    const GameDocument* document = nullptr;
    std::u16string blackName;
    std::u16string whiteName;
    int boardSize = 19;  // 5..19
    float komi = 0.5f;   // -50..50 in half points
    int handicap = 0;    // 0 or 2 up to MaxHandicap(boardSize)
    Rules rules = Rules::Japanese;
    int timeSystem = 0;  // 0 none, 1 absolute, 2 byo-yomi, 3 Canadian
    int mainTime = 0;    // seconds
    int byoYomiTime = 0;
    std::int16_t byoYomiCount = 1;  // periods, or stones per Canadian period
    int level = 0;
    bool blackHuman = true;
    bool whiteHuman = true;

    // Modal over owner (null: the active window): kDialogOk with every
    // field but document read from the controls, or kDialogCancel with the
    // fields as they were.
    int Show(QWidget* owner);
};

// The komi as the combo box's text shows it: the whole part, then ".5" when
// there is a fraction ("6.5", "6", 0.75 as "0.5", -0.5 as "-0.5").
std::u16string KomiText(float komi);

// The dialog itself, filled from a record when made; Read takes the values
// back (the OK step).
class NewGameWindow final : public TemplateDialog {
  public:
    NewGameWindow(const NewGameDialog& values, QWidget* owner);
    void Read(NewGameDialog& values) const;

    void ApplyTimeSystemRule();
    // The handicaps the chosen size takes (0 and 2 up to its largest), the
    // choice kept where it still fits.
    void ApplyBoardSizeRule();
    // The komi for the chosen handicap and rules.
    void ApplyDefaultKomi();

    QComboBox* BoardSizeList() const;
    QComboBox* HandicapList() const;
    QComboBox* KomiBox() const;
    QComboBox* TimeSystemList() const;
    QTimeEdit* MainTimePicker() const;
    QTimeEdit* OvertimePicker() const;
    QSpinBox* CountSpin() const;
    QComboBox* ComputerList() const;
    QComboBox* LevelList() const;
    QComboBox* RulesList() const;

  private:
    bool engineEnabled_ = false;
    // Times of a day or more, which the picker cannot hold, are shown as
    // 23:59:59 and given back unchanged unless the user moves the picker.
    std::optional<int> mainTimeKept_;
    std::optional<int> overtimeKept_;
    bool mainTimeTouched_ = false;
    bool overtimeTouched_ = false;
};

}  // namespace kalvano
