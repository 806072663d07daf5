#pragma once

// The modal dialogs the game controller's commands open, as one narrow
// interface: the controller fills a value record, the dialog edits it, and the
// answer says whether the user pressed OK. The application implements it
// with the real dialogs; tests answer from a script.

#include <array>
#include <cstdint>
#include <string>

#include "io/File.h"
#include "model/GameDocument.h"
#include "settings/ColorScheme.h"
#include "settings/EngineProfiles.h"
#include "settings/KeyBindings.h"
#include "settings/Settings.h"

namespace kalvano {

// The new-game dialog's twelve values: the same record the settings keep
// for the next new game.
using NewGameValues = NewGameSettings;

// What the options dialog shows and gives back.
struct OptionsValues {
    bool showCoordinates = true;
    bool showVariants = true;
    bool showClock = true;
    bool scoreShown = false;
    bool treeShown = false;
    int level = 0;
    int maxLevel = 10;
    bool engineFound = false;
    bool engineEnabled = false;
    // The controller's bindings; the dialog's key page writes and stores them on OK.
    KeyBindings* keys = nullptr;
    ColorScheme colors;
};

class GameDialogs {
  public:
    virtual ~GameDialogs() = default;

    // Each returns true for OK (the record then holds the dialog's values)
    // and false for Cancel (the record as it was).
    virtual bool NewGame(const GameDocument& document, NewGameValues& values) = 0;
    // In: the current move number; out: the chosen one.
    virtual bool MoveNumber(int& moveNumber) = 0;
    // Edits the current node's comment and stores it in the document on OK.
    virtual bool Comment(GameDocument& document) = 0;
    virtual bool GameInfo(GameInfoTexts& texts) = 0;
    // True when the text was read into the document (the game was replaced).
    // A save from the dialog changes path and identity to the file written.
    virtual bool SgfText(GameDocument& document, std::u16string& path, FileIdentity& identity) = 0;
    // True when another game of the file was chosen and adopted.
    virtual bool ChooseGame(GameDocument& document) = 0;
    virtual bool Options(OptionsValues& values) = 0;
    // Before a review of the whole game: the visits per move and the engine
    // processes (in: the last choice; out: the user's, within the limits).
    virtual bool Review(ReviewChoice& choice) = 0;
};

}  // namespace kalvano
