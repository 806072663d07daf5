/*
 * Carries settings between the program's plain structs and the settings store, one short-lived
 * store per group of values. Readers overwrite a field only when a usable value is stored, so the
 * defaults already in the caller's struct are what remains otherwise. Values that need a range or
 * form check pass through small helpers, which startup, the new-game dialog and the settings
 * listing share, so they judge a stored value alike. Writers pass a function to one common routine
 * that opens, fills and closes; their result is that of the close, where the values reach the
 * disk.
 */
#include "settings/Settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "settings/SettingsStore.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// The values whose stored form can be out of the range the program works
// with. Each helper reads like SettingsStore's readers: true and `value` set
// when the stored value is used, else `value` unchanged.

bool ReadBoardSize(const SettingsStore& store, int& value) {
    // The program only writes 5..19; anything else is damage, and a size of
    // 0 or 1 would divide by zero in the layout.
    int stored = 0;
    if (!store.ReadInt(setting::BoardSize, stored)) return false;
    // Both ends are accepted: 5 and 19 pass, 4 and 20 are refused and the caller's size stands.
    if (stored < kMinBoardSizeSetting || stored > kMaxBoardSizeSetting) return false;
    value = stored;
    return true;
}

// Any finite number passes, negative ones included. The number goes into a local first, so a
// refused one never touches the caller's field.
bool ReadKomi(const SettingsStore& store, float& value) {
    float stored = 0;
    // ReadReal copies four raw bytes into a float, so a NaN or infinity can come out of a
    // well-formed value and has to be caught here.
    if (!store.ReadReal(setting::Komi, stored) || !std::isfinite(stored)) return false;
    value = stored;
    return true;
}

// Accepts 1 second up to 86400, one day. A stored 0 is refused, so at startup the default of 120
// stays.
bool ReadEngineTimeout(const SettingsStore& store, int& value) {
    int stored = 0;
    if (!store.ReadInt(setting::EngineTimeout, stored) || stored < 1 || stored > 86400)
        return false;
    value = stored;
    return true;
}

// ReadInt needs a plain int, hence the local. An absent level leaves the optional as it was, which
// lets the caller tell "nothing stored" from every real number.
bool ReadLevel(const SettingsStore& store, std::optional<int>& level) {
    int stored = 0;
    if (!store.ReadInt(setting::Level, stored)) return false;
    level = stored;
    return true;
}

// When given, `stored` must have room for ColorScheme::kCount entries; each one tells whether that
// colour came from the store. Without it the colours are read just the same.
void ReadColors(const SettingsStore& store, ColorScheme& colors, bool* stored = nullptr) {
    for (int i = 0; i < ColorScheme::kCount; ++i) {
        // Colours are unsigned but stored through the int reader; the casts there and back keep
        // all 32 bits.
        int value = static_cast<int>(colors[i]);
        bool ok = store.ReadInt(ColorScheme::Info(i).valueName, value);
        if (ok) colors[i] = static_cast<std::uint32_t>(value);
        if (stored) stored[i] = ok;
    }
}

void WriteColors(SettingsStore& store, const ColorScheme& colors) {
    for (int i = 0; i < ColorScheme::kCount; ++i)
        store.WriteInt(ColorScheme::Info(i).valueName, static_cast<int>(colors[i]));
}

// Runs `fill` on an open store and reports whether the group was stored. `fill` must not start
// another group: the second store would wait for the lock this one holds and then fail to open.
template <typename Fill>
bool WriteGroup(Fill fill) {
    SettingsStore store;
    if (!store.Open(kSettingsApplication, kSettingsSection)) return false;
    fill(store);
    // Closed by hand, because the destructor would drop the result and a failed write would go
    // unnoticed.
    return store.Close();
}

std::u16string FlagText(bool value) {
    return value ? u"true" : u"false";
}

std::u16string RealText(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    // to_chars adds no terminating zero, so the length has to come from `end`.
    return AsciiToUtf16(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

// Quotes and backslashes get a backslash in front, so the closing quote can be told from one
// inside the text: a"b comes out as "a\"b". A line feed comes out as \x0a.
std::u16string QuotedText(std::u16string_view text) {
    std::u16string out = u"\"";
    for (char16_t c : text) {
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c < 0x20) {  // keep the line whole
            // Only units below 0x20 get here, so the result is four characters and a zero, within
            // the eight.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(c));
            out += AsciiToUtf16(buffer);
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

// Pads to eight digits, so 255 gives 0x000000FF: ten characters and a zero.
std::u16string ColorText(std::uint32_t color) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(color));
    return AsciiToUtf16(buffer);
}

}  // namespace

// The readers' results are ignored on purpose: false only means that the field keeps what it had.
// Pass a freshly made struct to get the defaults.
bool ReadStartupSettings(StartupSettings& s) {
    SettingsStore store;
    if (!store.Open(kSettingsApplication, kSettingsSection)) return false;
    store.ReadFlag(setting::ShowCoordinates, s.showCoordinates);
    store.ReadFlag(setting::ShowClock, s.showClock);
    store.ReadFlag(setting::ShowTree, s.showTree);
    ReadLevel(store, s.level);
    store.ReadFlag(setting::GNUGoEnable, s.gnuGoEnable);
    ReadBoardSize(store, s.boardSize);
    ReadKomi(store, s.komi);
    store.ReadInt(setting::TymeSystem, s.timeSystem);
    store.ReadInt(setting::MainTime, s.mainTime);
    store.ReadInt(setting::ByoYomiTime, s.byoYomiTime);
    store.ReadInt(setting::ByoYomiCount, s.byoYomiCount);
    s.keys.Read(store);
    ReadColors(store, s.colors);
    store.ReadText(setting::GNUGoArgs, s.gnuGoArgs);
    ReadEngineTimeout(store, s.engineTimeout);
    // Nothing was written, so this only releases the lock and leaves the file alone.
    store.Close();
    return true;
}

// Even when the store does not open, `s` is usable: its fields keep their values and the player
// flags are still set below.
bool ReadNewGameSettings(NewGameSettings& s) {
    SettingsStore store;
    bool opened = store.Open(kSettingsApplication, kSettingsSection);
    if (opened) {
        store.ReadFlag(setting::BlackIsHuman, s.blackHuman);
        store.ReadFlag(setting::WhiteIsHuman, s.whiteHuman);
        store.ReadText(setting::BlackName, s.blackName);
        store.ReadText(setting::WhiteName, s.whiteName);
        ReadBoardSize(store, s.boardSize);
        ReadKomi(store, s.komi);
        store.ReadInt(setting::Handikap, s.handicap);
        store.ReadInt(setting::TymeSystem, s.timeSystem);
        store.ReadInt(setting::MainTime, s.mainTime);
        store.ReadInt(setting::ByoYomiTime, s.byoYomiTime);
        store.ReadInt(setting::ByoYomiCount, s.byoYomiCount);
        store.ReadInt(setting::Level, s.level);
        store.ReadInt(setting::Rules, s.rules);
        // Tested after the read, so a stored 2 becomes 0 instead of reaching the dialog.
        if (s.rules != 0 && s.rules != 1) s.rules = 0;
        store.Close();
    }
    // The dialog always opens with both players human.
    s.blackHuman = true;
    s.whiteHuman = true;
    return opened;
}

// Board size, komi and the time values use the same names that ReadStartupSettings reads, so the
// last game's choices also become the next start's values.
bool WriteNewGameSettings(const NewGameSettings& s) {
    return WriteGroup([&](SettingsStore& store) {
        store.WriteFlag(setting::BlackIsHuman, s.blackHuman);
        store.WriteFlag(setting::WhiteIsHuman, s.whiteHuman);
        store.WriteText(setting::BlackName, s.blackName);
        store.WriteText(setting::WhiteName, s.whiteName);
        store.WriteInt(setting::BoardSize, s.boardSize);
        store.WriteReal(setting::Komi, s.komi);
        store.WriteInt(setting::Handikap, s.handicap);
        store.WriteInt(setting::TymeSystem, s.timeSystem);
        store.WriteInt(setting::MainTime, s.mainTime);
        store.WriteInt(setting::ByoYomiTime, s.byoYomiTime);
        store.WriteInt(setting::ByoYomiCount, s.byoYomiCount);
        store.WriteInt(setting::Level, s.level);
        store.WriteInt(setting::Rules, s.rules);
    });
}

// One group for all bindings, so they reach the file in a single replacement.
bool WriteKeyBindings(const KeyBindings& keys) {
    return WriteGroup([&](SettingsStore& store) { keys.Write(store); });
}

// Each group is attempted even if an earlier one failed, since the results are combined only at
// the end. False can therefore mean that part was stored: if only the engine group fails, the
// display values and colours are still on disk.
bool WriteOptionsSettings(const OptionsSettings& o) {
    bool display = WriteGroup([&](SettingsStore& store) {
        store.WriteFlag(setting::ShowCoordinates, o.showCoordinates);
        store.WriteFlag(setting::ShowClock, o.showClock);
        store.WriteFlag(setting::ShowTree, o.showTree);
        store.WriteInt(setting::Level, o.level);
    });
    bool engine = WriteGroup(
        [&](SettingsStore& store) { store.WriteFlag(setting::GNUGoEnable, o.gnuGoEnable); });
    bool colors = WriteGroup([&](SettingsStore& store) { WriteColors(store, o.colors); });
    return display && engine && colors;
}

// Opening loads the whole document and closing writes it back, so changing this one value carries
// the others along.
bool WriteShowCoordinates(bool show) {
    return WriteGroup(
        [&](SettingsStore& store) { store.WriteFlag(setting::ShowCoordinates, show); });
}

bool WriteShowTree(bool show) {
    return WriteGroup([&](SettingsStore& store) { store.WriteFlag(setting::ShowTree, show); });
}

int ReadLanguageChoice() {
    SettingsStore store;
    if (!store.Open(kSettingsApplication, kSettingsSection)) return kLanguageFromSystem;
    int choice = kLanguageFromSystem;
    store.ReadInt(setting::Language, choice);
    store.Close();
    // The check is made on reading, as WriteLanguageChoice stores any number: a 7 goes into the
    // file but comes back as 0.
    return choice == kLanguageRussian || choice == kLanguageEnglish ? choice : kLanguageFromSystem;
}

bool WriteLanguageChoice(int choice) {
    return WriteGroup([&](SettingsStore& store) { store.WriteInt(setting::Language, choice); });
}

// Expects a freshly made `placement`: `placeStored` is assigned only when the size is good, and
// otherwise relies on its default of false.
bool ReadWindowPlacement(WindowPlacement& placement) {
    SettingsStore store;
    if (!store.Open(kSettingsApplication, kSettingsSection)) return false;
    int width = 0, height = 0;
    // Width and height count only as a pair. They are read into locals, so with 800 by 0 neither
    // number reaches `placement`.
    placement.sizeStored = store.ReadInt(setting::WindowWidth, width) &&
                           store.ReadInt(setting::WindowHeight, height) && width >= 1 &&
                           height >= 1 && width <= 100000 && height <= 100000;
    if (placement.sizeStored) {
        placement.width = width;
        placement.height = height;
        int left = 0, top = 0;
        // Positions have no range check, as a window can have negative coordinates on a desktop
        // with several screens.
        placement.placeStored =
            store.ReadInt(setting::WindowLeft, left) && store.ReadInt(setting::WindowTop, top);
        if (placement.placeStored) {
            placement.left = left;
            placement.top = top;
        }
    }
    // Read apart from the size, so a window can open maximised with no usable size stored.
    store.ReadFlag(setting::WindowMaximized, placement.maximized);
    store.Close();
    return true;
}

// The two `stored` flags are results of reading and are not consulted here; the caller must fill
// in real numbers. A width of 0 would be written, then read back as no stored size.
bool WriteWindowPlacement(const WindowPlacement& placement) {
    return WriteGroup([&](SettingsStore& store) {
        store.WriteInt(setting::WindowWidth, placement.width);
        store.WriteInt(setting::WindowHeight, placement.height);
        store.WriteInt(setting::WindowLeft, placement.left);
        store.WriteInt(setting::WindowTop, placement.top);
        store.WriteFlag(setting::WindowMaximized, placement.maximized);
    });
}

// There is no early return when opening fails: reads on a closed store return false, so the same
// steps then list the defaults.
std::vector<SettingDescription> DescribeSettings(bool& opened) {
    SettingsStore store;
    opened = store.Open(kSettingsApplication, kSettingsSection);
    std::vector<SettingDescription> lines;
    auto add = [&](std::u16string_view name, std::u16string value, bool stored) {
        lines.push_back({std::u16string(name), std::move(value), stored});
    };
    // `value` is a copy that starts as the default; a successful read replaces it before it is
    // printed.
    auto flag = [&](std::u16string_view name, bool value) {
        bool stored = store.ReadFlag(name, value);
        add(name, FlagText(value), stored);
    };
    auto integer = [&](std::u16string_view name, int value) {
        bool stored = store.ReadInt(name, value);
        add(name, FormatIntU16(value), stored);
    };
    auto text = [&](std::u16string_view name) {
        std::u16string value;
        // Presence is asked of ReadValue, because ReadText returns false for the binary form that
        // WriteText produces, even when it has filled the text.
        bool stored = store.ReadValue(name).has_value();
        store.ReadText(name, value);
        add(name, QuotedText(value), stored);
    };

    // These supply the defaults to print. Komi comes from the startup struct, so the default shown
    // is 0.5, not the dialog's 6.5.
    const StartupSettings start;
    const NewGameSettings game;
    flag(setting::ShowCoordinates, start.showCoordinates);
    flag(setting::ShowClock, start.showClock);
    flag(setting::ShowTree, start.showTree);
    std::optional<int> level;
    bool levelStored = ReadLevel(store, level);
    add(setting::Level, FormatIntU16(level.value_or(kEngineOwnLevel)), levelStored);
    flag(setting::GNUGoEnable, start.gnuGoEnable);
    int boardSize = start.boardSize;
    bool sizeStored = ReadBoardSize(store, boardSize);
    add(setting::BoardSize, FormatIntU16(boardSize), sizeStored);
    float komi = start.komi;
    bool komiStored = ReadKomi(store, komi);
    add(setting::Komi, RealText(komi), komiStored);
    integer(setting::Handikap, game.handicap);
    integer(setting::TymeSystem, start.timeSystem);
    integer(setting::MainTime, start.mainTime);
    integer(setting::ByoYomiTime, start.byoYomiTime);
    integer(setting::ByoYomiCount, start.byoYomiCount);
    text(setting::BlackName);
    text(setting::WhiteName);
    // Never used: the new-game dialog always opens with both players human.
    add(setting::BlackIsHuman, FlagText(true), false);
    add(setting::WhiteIsHuman, FlagText(true), false);

    text(setting::GNUGoArgs);
    int timeout = start.engineTimeout;
    bool timeoutStored = ReadEngineTimeout(store, timeout);
    add(setting::EngineTimeout, FormatIntU16(timeout), timeoutStored);
    // Not read: the window's size and the screen's density took its place.
    add(setting::Zoom, FormatIntU16(0), false);

    ColorScheme colors;
    bool colorStored[ColorScheme::kCount] = {};
    ReadColors(store, colors, colorStored);
    for (int i = 0; i < ColorScheme::kCount; ++i)
        add(ColorScheme::Info(i).valueName, ColorText(colors[i]), colorStored[i]);

    KeyBindings keys;
    keys.Read(store);
    for (int i = 0; i < KeyBindings::kActionCount; ++i) {
        int raw = 0;
        // A number that KeyBindings did not take over differs from the code in force; the line
        // then shows the code in force and counts as not stored.
        bool stored = store.ReadInt(KeyBindings::ValueName(i), raw) && raw == keys.Code(i);
        add(KeyBindings::ValueName(i), FormatIntU16(keys.Code(i)), stored);
    }
    store.Close();
    return lines;
}

}  // namespace kalvano
