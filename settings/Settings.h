#pragma once

// The program's settings values and the moments it reads and writes them.
// Each operation below is one group: it opens the store, reads or writes its
// values in a fixed order and closes it again. A store that cannot be opened
// makes a read leave every field as it was (the defaults) and return false;
// nothing is ever shown to the user.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ColorScheme.h"
#include "settings/KeyBindings.h"

namespace kalvano {

// The store the program uses: Software\Kalvano\Settings.
inline constexpr std::u16string_view kSettingsApplication = u"Kalvano";
inline constexpr std::u16string_view kSettingsSection = u"Settings";

// Value names, exactly as stored.
namespace setting {
inline constexpr std::u16string_view ShowCoordinates = u"ShowCoordinates";
inline constexpr std::u16string_view ShowClock = u"ShowClock";
inline constexpr std::u16string_view ShowTree = u"ShowTree";
inline constexpr std::u16string_view Level = u"Level";
inline constexpr std::u16string_view GNUGoEnable = u"GNUGoEnable";
inline constexpr std::u16string_view BoardSize = u"BoardSize";
inline constexpr std::u16string_view Komi = u"Komi";
// "Handikap" and "TymeSystem" are spelt as the stored settings files spell
// them: a corrected name would not find the values users already have.
inline constexpr std::u16string_view Handikap = u"Handikap";
inline constexpr std::u16string_view TymeSystem = u"TymeSystem";
inline constexpr std::u16string_view MainTime = u"MainTime";
inline constexpr std::u16string_view ByoYomiTime = u"ByoYomiTime";
inline constexpr std::u16string_view ByoYomiCount = u"ByoYomiCount";
inline constexpr std::u16string_view BlackName = u"BlackName";
inline constexpr std::u16string_view WhiteName = u"WhiteName";
inline constexpr std::u16string_view BlackIsHuman = u"BlackIsHuman";
inline constexpr std::u16string_view WhiteIsHuman = u"WhiteIsHuman";
// Integer: the new game's rules, 0 Japanese, 1 Chinese.
inline constexpr std::u16string_view Rules = u"Rules";
// Text: extra arguments for the engine's command line, split at spaces.
inline constexpr std::u16string_view GNUGoArgs = u"GNUGoArgs";
// Integer: seconds a move request may go unanswered before the engine counts as failed.
inline constexpr std::u16string_view EngineTimeout = u"EngineTimeout";
// Integer: the first release's board scale 1..3. No longer read: the screen's
// device pixel ratio gives the density and the stored window size the size.
// A stored value is kept in the file and listed as not read.
inline constexpr std::u16string_view Zoom = u"Zoom";
// The main window's normal size and place (frame pixels) and whether it was
// maximised when it closed.
inline constexpr std::u16string_view Language = u"Language";
inline constexpr std::u16string_view WindowWidth = u"WindowWidth";
inline constexpr std::u16string_view WindowHeight = u"WindowHeight";
inline constexpr std::u16string_view WindowLeft = u"WindowLeft";
inline constexpr std::u16string_view WindowTop = u"WindowTop";
inline constexpr std::u16string_view WindowMaximized = u"WindowMaximized";
}  // namespace setting

inline constexpr int kEngineOwnLevel = 10;  // the engine's level when "Level" is absent
inline constexpr int kDefaultEngineTimeout = 120;
inline constexpr int kMinBoardSizeSetting = 5;  // the new-game dialog offers 5..19
inline constexpr int kMaxBoardSizeSetting = 19;

// What the game controller reads when the window is created.
struct StartupSettings {
    bool showCoordinates = true;
    bool showClock = true;
    bool showTree = false;
    std::optional<int> level;  // absent: the engine keeps its own level
    bool gnuGoEnable = true;
    int boardSize = 19;  // a stored value outside 5..19 is refused
    float komi = 0.5f;   // a stored NaN or infinity is refused
    int timeSystem = 0;  // 0 none, 1 absolute, 2 byo-yomi, 3 Canadian
    int mainTime = 0;    // seconds
    int byoYomiTime = 0;
    int byoYomiCount = 1;
    KeyBindings keys;
    ColorScheme colors;
    std::u16string gnuGoArgs;
    int engineTimeout = kDefaultEngineTimeout;  // 1..86400, else the default
};

// Read point 1, in this order: ShowCoordinates, ShowClock, ShowTree, Level,
// GNUGoEnable, BoardSize, Komi, TymeSystem, MainTime, ByoYomiTime,
// ByoYomiCount, the twenty key bindings, the twenty colours, then GNUGoArgs,
// EngineTimeout. False when the store cannot be opened: then nothing of
// this group happens (the caller starts no game here). The names and the
// player flags are not read at start.
bool ReadStartupSettings(StartupSettings& settings);

// The values of the new-game dialog. The defaults are the dialog's start
// values when nothing is stored.
struct NewGameSettings {
    bool blackHuman = true;
    bool whiteHuman = true;
    std::u16string blackName;
    std::u16string whiteName;
    int boardSize = 19;
    float komi = 6.5f;  // a new game's without handicap under Japanese rules
    int handicap = 0;
    int timeSystem = 0;
    int mainTime = 0;
    int byoYomiTime = 0;
    int byoYomiCount = 1;
    int level = 0;
    int rules = 0;  // 0 Japanese, 1 Chinese; anything else reads as 0
};

// Read point 2: BlackIsHuman, WhiteIsHuman, BlackName, WhiteName, BoardSize,
// Komi, Handikap, TymeSystem, MainTime, ByoYomiTime, ByoYomiCount, Level,
// Rules; then both player flags are set to true whatever was read.
bool ReadNewGameSettings(NewGameSettings& settings);
// Write point 3: the same thirteen values in the same order.
bool WriteNewGameSettings(const NewGameSettings& settings);

// Write point 4, after the options dialog's OK.
struct OptionsSettings {
    bool showCoordinates = true;
    bool showClock = true;
    bool showTree = false;
    int level = kEngineOwnLevel;  // the engine's level after the dialog
    bool gnuGoEnable = true;
    ColorScheme colors;
};
// The keys page's own group: the twenty "Key " values in table order.
bool WriteKeyBindings(const KeyBindings& keys);
// Three groups: ShowCoordinates, ShowClock, ShowTree, Level; GNUGoEnable;
// the twenty colours. True when all three were stored.
bool WriteOptionsSettings(const OptionsSettings& options);

// Write point 5, the key actions "Координаты" and "Показать дерево".
bool WriteShowCoordinates(bool show);
bool WriteShowTree(bool show);

// The interface's language: 0 as the desktop's locale says, 1 Russian,
// 2 English. Anything else, and nothing stored, reads as 0.
inline constexpr int kLanguageFromSystem = 0;
inline constexpr int kLanguageRussian = 1;
inline constexpr int kLanguageEnglish = 2;
int ReadLanguageChoice();
bool WriteLanguageChoice(int choice);

// The main window's size and place as it closed. A size below 1 or above
// 100,000 pixels reads as not stored; so does a place without a size.
struct WindowPlacement {
    bool sizeStored = false;
    int width = 0;
    int height = 0;
    bool placeStored = false;
    int left = 0;
    int top = 0;
    bool maximized = false;
};
bool ReadWindowPlacement(WindowPlacement& placement);
bool WriteWindowPlacement(const WindowPlacement& placement);

// One line of `kalvano-tool settings`: a value as the program reads it at
// start, after the kind rules and the defaults.
struct SettingDescription {
    std::u16string name;
    std::u16string value;  // true/false, a number, "quoted text", 0x00BBGGRR
    bool stored = false;   // false: the default stands
};
// Every value in table order, then the three extra values, the twenty
// colours and the twenty key bindings. `opened` tells whether the store
// could be opened (when not, every line is a default).
std::vector<SettingDescription> DescribeSettings(bool& opened);

}  // namespace kalvano
