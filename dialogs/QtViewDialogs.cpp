/*
 * Connects the board view's dialog requests to the Qt dialogs. Where a request carries plain
 * values, they are copied into a dialog record, shown modally and copied back only after OK, so a
 * cancelled dialog leaves the caller's values alone. Requests about the document hand the document
 * itself on. The result tells the caller whether there is something to apply.
 */
#include "dialogs/QtViewDialogs.h"

#include <algorithm>

#include "dialogs/CommentDialog.h"
#include "dialogs/GameInfoDialog.h"
#include "dialogs/MoveNumberDialog.h"
#include "dialogs/NewGameDialog.h"
#include "settings/ui/OptionsDialog.h"
#include "sgf/ui/GameSelectionDialog.h"
#include "sgf/ui/SgfTextDialog.h"

namespace kalvano {

bool QtViewDialogs::NewGame(const GameDocument& document, NewGameValues& values) {
    NewGameDialog d;
    // Lent for the modal call only; the dialog asks it about the engine.
    d.document = &document;
    d.blackName = values.blackName;
    d.whiteName = values.whiteName;
    d.boardSize = values.boardSize;
    d.komi = values.komi;
    d.handicap = values.handicap;
    d.timeSystem = values.timeSystem;
    d.mainTime = values.mainTime;
    d.byoYomiTime = values.byoYomiTime;
    // Brought into range before narrowing: 40000 becomes 999 instead of wrapping to a negative
    // 16-bit number.
    d.byoYomiCount = static_cast<std::int16_t>(std::clamp(values.byoYomiCount, 1, 999));
    d.level = values.level;
    d.blackHuman = values.blackHuman;
    d.whiteHuman = values.whiteHuman;
    if (d.Show(nullptr) != kDialogOk) return false;
    values.blackName = d.blackName;
    values.whiteName = d.whiteName;
    values.boardSize = d.boardSize;
    values.komi = d.komi;
    values.handicap = d.handicap;
    values.timeSystem = d.timeSystem;
    values.mainTime = d.mainTime;
    values.byoYomiTime = d.byoYomiTime;
    values.byoYomiCount = d.byoYomiCount;
    values.level = d.level;
    values.blackHuman = d.blackHuman;
    values.whiteHuman = d.whiteHuman;
    return true;
}

bool QtViewDialogs::MoveNumber(int& moveNumber) {
    MoveNumberDialog d;
    // Limited to what 16 bits hold, so 70000 becomes 32767 and not 4464; the window then narrows
    // it to its own range.
    d.moveNumber = static_cast<std::int16_t>(std::clamp(moveNumber, -32768, 32767));
    if (d.Show(nullptr) != kDialogOk) return false;
    moveNumber = d.moveNumber;
    return true;
}

// The dialog works on the document through the pointer, so nothing is copied back here.
bool QtViewDialogs::Comment(GameDocument& document) {
    CommentDialog d;
    d.document = &document;
    return d.Show(nullptr) == kDialogOk;
}

bool QtViewDialogs::GameInfo(GameInfoTexts& texts) {
    // The dialog gets its own copy of the texts, and the caller's are replaced only after OK.
    GameInfoDialog d{texts};
    if (d.Show(nullptr) != kDialogOk) return false;
    texts = d.texts;
    return true;
}

bool QtViewDialogs::SgfText(GameDocument& document, std::u16string& path) {
    return EditSgfText(document, path, platform_, nullptr);
}

// The namespace has to be spelled out: inside the class, plain ChooseGame finds this method and
// not the free function.
bool QtViewDialogs::ChooseGame(GameDocument& document) { return kalvano::ChooseGame(document, nullptr); }

// The highest level, engineFound and the keys only go in; the dialog's other fields are copied
// back after OK.
bool QtViewDialogs::Options(OptionsValues& values) {
    OptionsDialog d;
    d.showCoordinates = values.showCoordinates;
    d.showVariants = values.showVariants;
    d.showClock = values.showClock;
    d.scoreShown = values.scoreShown;
    d.treeShown = values.treeShown;
    d.level = values.level;
    d.maxLevel = values.maxLevel;
    d.engineFound = values.engineFound;
    d.engineEnabled = values.engineEnabled;
    d.keys = values.keys;
    d.colors = values.colors;
    if (d.Show(nullptr) != kDialogOk) return false;
    values.showCoordinates = d.showCoordinates;
    values.showVariants = d.showVariants;
    values.showClock = d.showClock;
    values.scoreShown = d.scoreShown;
    values.treeShown = d.treeShown;
    values.level = d.level;
    values.engineEnabled = d.engineEnabled;
    values.colors = d.colors;
    return true;
}

}  // namespace kalvano
