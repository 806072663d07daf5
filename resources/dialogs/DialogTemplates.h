#pragma once

// The dialog layouts built into the program, by integer id: caption, size
// and controls in dialog units (x in quarters, y in eighths of the dialog
// font's average character cell), with their fixed control ids. The Qt
// dialogs are built from these by dialogs/DialogBuilder.

#include <cstdint>
#include <span>
#include <string_view>

namespace kalvano {

enum class ControlKind : std::uint8_t {
    Label,
    GroupBox,
    Button,
    DefaultButton,
    CheckBox,
    Edit,
    DropDownList,  // a closed list to choose from
    ComboBox,      // a list plus free text
    ListBox,
    ListView,  // report list (rows with check boxes or drawn by the page)
    TabControl,
    UpDown,      // spin arrows attached to the edit named by `buddy`
    TimePicker,  // spin-style time picker
    TrackBar,
    Frame,  // a plain rectangle painted by its dialog (the colour preview)
};

// Style bits of ControlTemplate::style.
namespace control_style {
inline constexpr std::uint32_t AlignRight = 1u << 0;
inline constexpr std::uint32_t AlignCenter = 1u << 1;
inline constexpr std::uint32_t MultiLine =
    1u << 2;  // edit: several lines, Enter starts a new one, Tab moves on
inline constexpr std::uint32_t Digits = 1u << 3;      // edit: digits only
inline constexpr std::uint32_t Disabled = 1u << 4;    // greyed from the start
inline constexpr std::uint32_t TwoLines = 1u << 5;    // button text on two lines
inline constexpr std::uint32_t CheckBoxes = 1u << 6;  // list view: a check box per row
inline constexpr std::uint32_t OwnerDraw = 1u << 7;   // list view: rows drawn by the page
inline constexpr std::uint32_t Notify = 1u << 8;      // list: reports clicks and double clicks
}  // namespace control_style

struct ControlTemplate {
    int id;  // -1 for labels nobody addresses
    ControlKind kind;
    std::u16string_view text;
    int x, y, width, height;  // dialog units
    std::uint32_t style = 0;
    int buddy = 0;  // UpDown: the edit it is attached to
};

struct DialogTemplate {
    int id;
    std::u16string_view caption;  // empty for the pages inside a tab control
    int width, height;            // dialog units
    std::u16string_view fontName;
    int fontPoints;
    bool page;  // a child page of a tabbed dialog, without a frame of its own
    std::span<const ControlTemplate> controls;

    // The control with this id, or null.
    const ControlTemplate* Find(int controlId) const;
};

// Template ids.
namespace dialog_id {
inline constexpr int NewGame = 255;
inline constexpr int Comment = 256;
inline constexpr int KeyCapture = 259;
inline constexpr int MoveNumber = 260;
inline constexpr int GameSelection = 261;
inline constexpr int Tabbed = 262;  // game information and options share it
inline constexpr int GameInfoMain = 263;
inline constexpr int GameInfoDateTime = 264;
inline constexpr int GameInfoOther = 265;
inline constexpr int SgfText = 266;
inline constexpr int OptionsView = 267;
inline constexpr int OptionsKeys = 269;
inline constexpr int OptionsModules = 270;
inline constexpr int OptionsColors = 271;
}  // namespace dialog_id

// The result codes of every dialog: the ids of its OK and Cancel buttons.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;

// The template with this id, or null when there is none.
const DialogTemplate* FindDialogTemplate(int id);
// Every template, in increasing id order.
std::span<const DialogTemplate> DialogTemplates();

}  // namespace kalvano
