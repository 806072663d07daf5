/*
 * Runs the program's modal dialogs on behalf of the game controller. The usual path copies the
 * caller's values into a local dialog, shows it over the owner and copies them back only after OK,
 * so a cancelled dialog leaves the caller's values as they were and returns false. Dialogs that
 * work on the game itself get the document instead and report just their result. A new field in
 * one of the value structs has to be added on both sides of the Show call.
 */
#include "app/AppDialogs.h"

#include <algorithm>

#include "app/ReviewDialog.h"
#include "dialogs/CommentDialog.h"
#include "dialogs/GameInfoDialog.h"
#include "dialogs/MoveNumberDialog.h"
#include "dialogs/NewGameDialog.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/dialogs/DialogTemplates.h"
#include "settings/Settings.h"
#include "settings/ui/KeyCaptureDialog.h"
#include "settings/ui/OptionsDialog.h"
#include "sgf/ui/GameSelectionDialog.h"
#include "sgf/ui/SgfTextDialog.h"

namespace kalvano {

bool AppDialogs::NewGame(const GameDocument& document, NewGameValues& values) {
    NewGameDialog dialog;
    dialog.document = &document;
    dialog.blackName = values.blackName;
    dialog.whiteName = values.whiteName;
    dialog.boardSize = values.boardSize;
    dialog.komi = values.komi;
    dialog.handicap = values.handicap;
    dialog.timeSystem = values.timeSystem;
    dialog.mainTime = values.mainTime;
    dialog.byoYomiTime = values.byoYomiTime;
    // The dialog holds 16 bits, so the count is limited before the cast: 0 becomes 1 and 40000
    // becomes 32767 instead of wrapping to a negative number.
    dialog.byoYomiCount = static_cast<std::int16_t>(std::clamp(values.byoYomiCount, 1, 32767));
    dialog.level = values.level;
    dialog.blackHuman = values.blackHuman;
    dialog.whiteHuman = values.whiteHuman;
    dialog.rules = values.rules == 1 ? Rules::Chinese : Rules::Japanese;
    if (dialog.Show(owner_) != kDialogOk) return false;
    // Only 0 and 1 come back. Any other incoming number was shown as Japanese and so returns as 0
    // unless the user picks Chinese.
    values.rules = dialog.rules == Rules::Chinese ? 1 : 0;
    values.blackName = dialog.blackName;
    values.whiteName = dialog.whiteName;
    values.boardSize = dialog.boardSize;
    values.komi = dialog.komi;
    values.handicap = dialog.handicap;
    values.timeSystem = dialog.timeSystem;
    values.mainTime = dialog.mainTime;
    values.byoYomiTime = dialog.byoYomiTime;
    values.byoYomiCount = dialog.byoYomiCount;
    values.level = dialog.level;
    values.blackHuman = dialog.blackHuman;
    values.whiteHuman = dialog.whiteHuman;
    return true;
}

bool AppDialogs::MoveNumber(int& moveNumber) {
    MoveNumberDialog dialog;
    // Limited to what 16 bits hold before the cast, so -5 opens as 0 and 40000 as 32767. The
    // caller's number keeps its value on cancel.
    dialog.moveNumber = static_cast<std::int16_t>(std::clamp(moveNumber, 0, 32767));
    if (dialog.Show(owner_) != kDialogOk) return false;
    moveNumber = dialog.moveNumber;
    return true;
}

bool AppDialogs::Comment(GameDocument& document) {
    CommentDialog dialog;
    // The dialog gets the caller's document by pointer, so there is nothing to copy back here.
    dialog.document = &document;
    return dialog.Show(owner_) == kDialogOk;
}

bool AppDialogs::GameInfo(GameInfoTexts& texts) {
    GameInfoDialog dialog;
    dialog.texts = texts;
    if (dialog.Show(owner_) != kDialogOk) return false;
    texts = dialog.texts;
    return true;
}

bool AppDialogs::SgfText(GameDocument& document, std::u16string& path, FileIdentity& identity) {
    // The shared editing function needs the platform as well as the owner; its result is passed on
    // unchanged.
    return EditSgfText(document, path, identity, platform_, owner_);
}

bool AppDialogs::ChooseGame(GameDocument& document) {
    // The qualifier is needed: inside the class the plain name finds this one-argument member and
    // hides the free function.
    return kalvano::ChooseGame(document, owner_);
}

bool AppDialogs::Options(OptionsValues& values) {
    OptionsDialog dialog;
    dialog.showCoordinates = values.showCoordinates;
    dialog.showVariants = values.showVariants;
    dialog.showClock = values.showClock;
    dialog.scoreShown = values.scoreShown;
    dialog.treeShown = values.treeShown;
    dialog.level = values.level;
    // The highest level and whether an engine was found only inform the dialog; neither is copied
    // back after OK.
    dialog.maxLevel = values.maxLevel;
    dialog.engineFound = values.engineFound;
    dialog.engineEnabled = values.engineEnabled;
    dialog.keys = values.keys;
    dialog.colors = values.colors;
    // The language is not part of OptionsValues. It is read from the settings here and written
    // back here, so the caller never sees it change.
    dialog.language = ReadLanguageChoice();
    const int language = dialog.language;
    if (dialog.Show(owner_) != kDialogOk) return false;
    // The order of the tests matters: an unchanged language is not written, and the notice appears
    // only when writing a new one succeeded. The other options are copied back either way.
    if (dialog.language != language && WriteLanguageChoice(dialog.language))
        platform_.ShowMessage(std::u16string(LoadString(text::kLanguageNextStart)),
                              std::u16string(LoadString(text::kLanguage)),
                              platform::MessageButtons::Ok, platform::MessageIcon::Information);
    values.showCoordinates = dialog.showCoordinates;
    values.showVariants = dialog.showVariants;
    values.showClock = dialog.showClock;
    values.scoreShown = dialog.scoreShown;
    values.treeShown = dialog.treeShown;
    values.level = dialog.level;
    values.engineEnabled = dialog.engineEnabled;
    values.colors = dialog.colors;
    return true;
}

bool AppDialogs::Review(ReviewChoice& choice) {
    // Takes the choice through its constructor and reports through QDialog's own result code,
    // unlike the dialogs compared with kDialogOk.
    ReviewDialog dialog(choice, owner_);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.Choice();
    return true;
}

}  // namespace kalvano
