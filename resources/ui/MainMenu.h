#pragma once

// Menu 128 and the toolbar layouts 229 (navigation) and 230 (markup), as
// data: the frame builds its bars from these.

#include <span>

namespace kalvano {

struct MenuItem {
    enum class Kind { Command, Separator, Submenu, EndSubmenu };
    Kind kind;
    int command;           // Command: its id
    const char16_t* text;  // Command and Submenu
    bool grayed = false;   // shown grey from the start
    bool checked = false;  // carries a check mark from the start
};

// Menu 128: one top-level submenu "Файл" with everything inside, nested
// submenus between Submenu and EndSubmenu.
std::span<const MenuItem> MainMenu();

// The character sets of "Файл" -> "Кодировка", for CmdEncodingFirst on: the
// names shown, which are also names text/Charset.h knows.
inline constexpr const char* kEncodingChoices[] = {
    "Windows-1251", "UTF-8", "KOI8-R", "Latin-1", "GB18030", "Big5", "Shift_JIS", "EUC-KR",
};

inline constexpr int kToolbarNavigation = 229;
inline constexpr int kToolbarMarkup = 230;
inline constexpr int kToolbarButtonWidth = 13;
inline constexpr int kToolbarButtonHeight = 12;

// A toolbar button: its command and the index of its picture in the
// toolbar's picture strip; command 0 is a separator.
struct ToolbarButton {
    int command;
    int picture;
};

std::span<const ToolbarButton> ToolbarLayout(int toolbarId);

// The markup toolbar's letter button (position 5, separators counted) shows
// the lower-case letter (picture 8) or the capital (picture 4).
inline constexpr int kLetterButtonPosition = 5;
inline constexpr int kLetterPicture = 8;
inline constexpr int kCapitalPicture = 4;

}  // namespace kalvano
