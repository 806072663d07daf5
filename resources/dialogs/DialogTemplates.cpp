/*
 * Holds the dialog layouts as compile-time tables and looks them up by id. Each dialog has its own
 * array of controls, and one master table ties an array to its id, caption, size and font through
 * a span, so nothing is copied or allocated at run time. A caller first gets a template by dialog
 * id, then either walks its controls or asks the template for a single one by control id. The
 * dialog lookup is a binary search that relies on the master table being in id order, which is
 * checked during compilation. The pointers and spans handed out refer to static data and stay
 * valid for the whole run.
 */
#include "resources/dialogs/DialogTemplates.h"

#include <algorithm>
#include <iterator>

#include "resources/dialogs/ControlIds.h"

namespace kalvano {
namespace {

using K = ControlKind;
namespace cs = control_style;

// Shared by all the templates below, together with the size of 8 points. Positions and sizes are
// in dialog units, which derive from the font's average character cell, so another font or size
// here would rescale the dialogs and could cut off labels that fit now.
constexpr std::u16string_view kFont = u"MS Sans Serif";

// 255 "Новая игра". The drop-down sizes are those of the open list.
constexpr ControlTemplate kNewGame[] = {
    {-1, K::Label, u"Белые", 2, 9, 30, 8},
    {control_id::NewGameWhiteName, K::Edit, u"", 33, 7, 124, 12},
    {-1, K::Label, u"Черные", 2, 26, 30, 8},
    {control_id::NewGameBlackName, K::Edit, u"", 33, 24, 124, 12},
    {control_id::NewGameBoardSize, K::DropDownList, u"", 13, 42, 36, 153},
    {control_id::NewGameHandicapLabel, K::Label, u"Гандикап", 50, 44, 36, 8, cs::AlignRight},
    {control_id::NewGameHandicap, K::DropDownList, u"", 87, 42, 20, 96},
    {-1, K::Label, u"Коми", 110, 44, 20, 8, cs::AlignRight},
    {control_id::NewGameKomi, K::ComboBox, u"", 131, 42, 26, 96},
    {control_id::NewGameTimeSystem, K::DropDownList, u"", 13, 60, 46, 82},
    {control_id::NewGameMainTimeLabel, K::Label, u"Время", 87, 62, 27, 8, cs::AlignRight},
    {control_id::NewGameMainTime, K::TimePicker, u"", 115, 60, 42, 12},
    {control_id::NewGamePeriodCountArrows, K::UpDown, u"", 3, 77, 10, 14, 0,
     control_id::NewGamePeriodCount},
    {control_id::NewGamePeriodCount, K::Edit, u"", 13, 78, 22, 12, cs::Digits},
    {control_id::NewGamePeriodCountLabel, K::Label, u"периодов", 37, 80, 35, 8},
    {control_id::NewGamePeriodTimeLabel, K::Label, u"Байоми", 90, 80, 34, 8, cs::AlignRight},
    {control_id::NewGamePeriodTime, K::TimePicker, u"", 125, 78, 32, 12},
    {control_id::NewGameComputerGroup, K::GroupBox, u"Компьютер играет", 7, 99, 150, 27},
    {control_id::NewGameComputerPlays, K::DropDownList, u"", 13, 109, 50, 151},
    {control_id::NewGameLevelLabel, K::Label, u"Уровень", 65, 111, 30, 8, cs::AlignRight},
    {control_id::NewGameLevel, K::DropDownList, u"", 98, 109, 26, 140},
    {control_id::NewGameRulesLabel, K::Label, u"Правила", 7, 136, 34, 8},
    {control_id::NewGameRules, K::DropDownList, u"", 43, 134, 64, 40},
    {1, K::DefaultButton, u"OK", 13, 184, 34, 12},
    {2, K::Button, u"Отмена", 55, 184, 34, 12},
};

// 256 "Комментарии".
constexpr ControlTemplate kComment[] = {
    {control_id::CommentText, K::Edit, u"", 0, 0, 160, 182, cs::MultiLine},
    {1, K::DefaultButton, u"OK", 23, 184, 34, 12},
    {2, K::Button, u"Отмена", 79, 184, 34, 12},
};

// 259 "Захват кнопок".
constexpr ControlTemplate kKeyCapture[] = {
    {-1, K::Label, u"Нажмите любую\nкнопку...", 0, 11, 93, 19, cs::AlignCenter},
    {2, K::Button, u"Отмена", 26, 33, 34, 12},
};

// 260 "Номер хода".
constexpr ControlTemplate kMoveNumber[] = {
    {-1, K::Label, u"Введите номер хода", 4, 9, 73, 8, cs::AlignRight},
    {control_id::MoveNumberEdit, K::Edit, u"", 81, 7, 27, 14, cs::Digits | cs::AlignRight},
    {control_id::MoveNumberArrows, K::UpDown, u"", 104, 6, 11, 14, 0, control_id::MoveNumberEdit},
    {1, K::DefaultButton, u"OK", 16, 30, 34, 12},
    {2, K::Button, u"Отмена", 65, 30, 34, 12},
};

// 261 "Выбор игры".
constexpr ControlTemplate kGameSelection[] = {
    {-1, K::Label, u"Выберите игру", 3, 1, 54, 8},
    {control_id::GameList, K::ListBox, u"", 0, 11, 159, 171, cs::Notify},
    {1, K::DefaultButton, u"OK", 23, 184, 34, 12},
    {2, K::Button, u"Отмена", 79, 184, 34, 12},
};

// 262: the tabbed frame of the game information and the options.
constexpr ControlTemplate kTabbed[] = {
    {control_id::TabControl, K::TabControl, u"", 0, 0, 160, 132},
    {1, K::DefaultButton, u"OK", 13, 184, 34, 12},
    {2, K::Button, u"Отмена", 55, 184, 34, 12},
};

// 263 "Главная".
constexpr ControlTemplate kGameInfoMain[] = {
    {-1, K::Label, u"Игра", 1, 6, 23, 8, cs::AlignRight},
    {control_id::InfoGameName, K::Edit, u"", 26, 4, 127, 12},
    {-1, K::Label, u"Белые", 1, 28, 30, 8, cs::AlignRight},
    {control_id::InfoWhiteName, K::Edit, u"", 33, 26, 120, 12},
    {-1, K::Label, u"Ранг", 1, 44, 30, 8, cs::AlignRight},
    {control_id::InfoWhiteRank, K::Edit, u"", 33, 42, 22, 12},
    {-1, K::Label, u"Команда", 57, 44, 32, 8, cs::AlignRight},
    {control_id::InfoWhiteTeam, K::Edit, u"", 91, 42, 62, 12},
    {-1, K::Label, u"Черные", 1, 66, 30, 8, cs::AlignRight},
    {control_id::InfoBlackName, K::Edit, u"", 33, 64, 120, 12},
    {-1, K::Label, u"Ранг", 1, 82, 30, 8, cs::AlignRight},
    {control_id::InfoBlackRank, K::Edit, u"", 33, 80, 22, 12},
    {-1, K::Label, u"Команда", 57, 82, 32, 8, cs::AlignRight},
    {control_id::InfoBlackTeam, K::Edit, u"", 91, 80, 62, 12},
    {-1, K::Label, u"Коми", 5, 104, 19, 8, cs::AlignRight},
    {control_id::InfoKomi, K::Edit, u"", 26, 102, 24, 12},
    {-1, K::Label, u"Результат", 53, 104, 36, 8, cs::AlignRight},
    {control_id::InfoResult, K::Edit, u"", 91, 102, 62, 12},
};

// 264 "Дата/Время".
constexpr ControlTemplate kGameInfoDateTime[] = {
    {-1, K::Label, u"Дата", 0, 6, 34, 8, cs::AlignRight},
    {control_id::InfoDate, K::Edit, u"", 38, 4, 49, 12},
    {-1, K::Label, u"Раунд", 0, 25, 34, 8, cs::AlignRight},
    {control_id::InfoRound, K::Edit, u"", 38, 23, 49, 12},
    {-1, K::Label, u"Время", 0, 44, 34, 8, cs::AlignRight},
    {control_id::InfoTime, K::Edit, u"", 38, 42, 49, 12},
    {-1, K::Label, u"Байоми", 0, 63, 34, 8, cs::AlignRight},
    {control_id::InfoOvertime, K::Edit, u"", 38, 61, 115, 12},
    {-1, K::Label, u"Место", 0, 82, 34, 8, cs::AlignRight},
    {control_id::InfoPlace, K::Edit, u"", 38, 80, 115, 12},
    {-1, K::Label, u"Событие", 0, 99, 34, 8, cs::AlignRight},
    {control_id::InfoEvent, K::Edit, u"", 38, 97, 115, 12},
};

// 265 "Остальное".
constexpr ControlTemplate kGameInfoOther[] = {
    {-1, K::Label, u"Автор", 0, 6, 42, 8, cs::AlignRight},
    {control_id::InfoAuthor, K::Edit, u"", 45, 4, 108, 12},
    {-1, K::Label, u"Источник", 0, 23, 42, 8, cs::AlignRight},
    {control_id::InfoSource, K::Edit, u"", 45, 21, 108, 12},
    {-1, K::Label, u"Авт.право", 0, 40, 42, 8, cs::AlignRight},
    {control_id::InfoCopyright, K::Edit, u"", 45, 38, 108, 12},
    {-1, K::Label, u"Описание", 0, 57, 42, 8, cs::AlignRight},
    {control_id::InfoAnnotation, K::Edit, u"", 45, 55, 108, 12},
    {-1, K::Label, u"Комментарии к игре", 6, 71, 140, 8},
    {control_id::InfoGameComment, K::Edit, u"", 5, 82, 149, 29, cs::MultiLine},
};

// 266 "Текст SGF".
constexpr ControlTemplate kSgfText[] = {
    {control_id::SgfTextEdit, K::Edit, u"", 0, 0, 160, 182, cs::MultiLine},
    {1, K::DefaultButton, u"OK", 10, 184, 34, 12},
    {2, K::Button, u"Отмена", 50, 184, 34, 12},
    {32835, K::Button, u"Сохранить", 90, 184, 40, 12},
};

// 267 "Вид".
constexpr ControlTemplate kOptionsView[] = {
    {-1, K::GroupBox, u"Показывать", 4, 2, 69, 83},
    {control_id::ViewCoordinates, K::CheckBox, u"Координаты", 11, 13, 58, 10},
    {control_id::ViewVariants, K::CheckBox, u"Варианты", 11, 27, 58, 10},
    {control_id::ViewClock, K::CheckBox, u"Часы", 11, 41, 58, 10},
    {control_id::ViewScore, K::CheckBox, u"Счет", 11, 55, 58, 10},
    {control_id::ViewTree, K::CheckBox, u"Дерево", 11, 69, 58, 10, cs::Disabled},
    {control_id::ViewLanguageLabel, K::Label, u"Язык", 80, 5, 72, 8},
    {control_id::ViewLanguage, K::DropDownList, u"", 80, 15, 72, 50},
};

// 269 "Кнопки".
constexpr ControlTemplate kOptionsKeys[] = {
    {-1, K::Label, u"Действие - [Кнопка] ", 4, 7, 93, 8},
    {control_id::KeysActionList, K::ListBox, u"", 4, 17, 93, 99, cs::Notify},
    {-1, K::Label, u"Кнопка", 106, 7, 50, 8},
    {control_id::KeysKeyName, K::DropDownList, u"", 106, 17, 50, 100},
    {control_id::KeysCapture, K::Button, u"Захват", 106, 34, 50, 14},
    {control_id::KeysRelease, K::Button, u"Освободить", 106, 78, 50, 14},
    {control_id::KeysReleaseAll, K::Button, u"Освободить\nвсе", 106, 94, 50, 20, cs::TwoLines},
};

// 270 "Модули".
constexpr ControlTemplate kOptionsModules[] = {
    {-1, K::Label, u"Модули", 4, 7, 50, 8},
    {control_id::ModuleList, K::ListView, u"", 4, 17, 93, 99, cs::CheckBoxes},
};

// 271 "Цвета".
constexpr ControlTemplate kOptionsColors[] = {
    {control_id::ColorList, K::ListView, u"", 4, 4, 84, 97, cs::OwnerDraw},
    {control_id::ColorPreview, K::Frame, u"", 93, 4, 62, 22},
    {-1, K::Label, u"R", 102, 35, 8, 8},
    {control_id::ColorRed, K::Edit, u"", 113, 33, 28, 12, cs::Digits | cs::AlignRight},
    {control_id::ColorRedArrows, K::UpDown, u"", 141, 33, 11, 12, 0, control_id::ColorRed},
    {control_id::ColorRedBar, K::TrackBar, u"", 90, 49, 69, 9},
    {-1, K::Label, u"G", 102, 64, 8, 8},
    {control_id::ColorGreen, K::Edit, u"", 113, 62, 28, 12, cs::Digits | cs::AlignRight},
    {control_id::ColorGreenArrows, K::UpDown, u"", 141, 62, 11, 12, 0, control_id::ColorGreen},
    {control_id::ColorGreenBar, K::TrackBar, u"", 90, 78, 69, 9},
    {-1, K::Label, u"B", 102, 93, 8, 8},
    {control_id::ColorBlue, K::Edit, u"", 113, 91, 28, 12, cs::Digits | cs::AlignRight},
    {control_id::ColorBlueArrows, K::UpDown, u"", 141, 91, 11, 12, 0, control_id::ColorBlue},
    {control_id::ColorBlueBar, K::TrackBar, u"", 90, 107, 69, 9},
    {control_id::ColorDefaults, K::Button, u"Цвета по умолчанию", 4, 104, 84, 12, cs::TwoLines},
};

// Rows must stay in increasing id order; gaps are fine, as between 256 and 259. The last field
// turns a control array into a span, which takes its length from the array, so a new control needs
// no count changed, but the array has to keep static storage. The rows marked as pages have an
// empty caption and measure 160 by 116, which leaves 16 units of height within the 160 by 132 tab
// control of template 262. Template 262 carries the caption of the game information although the
// options use the same frame.
constexpr DialogTemplate kTemplates[] = {
    {dialog_id::NewGame, u"Новая игра", 160, 198, kFont, 8, false, kNewGame},
    {dialog_id::Comment, u"Комментарии", 160, 198, kFont, 8, false, kComment},
    {dialog_id::KeyCapture, u"Захват кнопок", 94, 52, kFont, 8, false, kKeyCapture},
    {dialog_id::MoveNumber, u"Номер хода", 115, 49, kFont, 8, false, kMoveNumber},
    {dialog_id::GameSelection, u"Выбор игры", 160, 198, kFont, 8, false, kGameSelection},
    {dialog_id::Tabbed, u"Информация об игре", 160, 198, kFont, 8, false, kTabbed},
    {dialog_id::GameInfoMain, u"", 160, 116, kFont, 8, true, kGameInfoMain},
    {dialog_id::GameInfoDateTime, u"", 160, 116, kFont, 8, true, kGameInfoDateTime},
    {dialog_id::GameInfoOther, u"", 160, 116, kFont, 8, true, kGameInfoOther},
    {dialog_id::SgfText, u"Текст SGF", 160, 198, kFont, 8, false, kSgfText},
    {dialog_id::OptionsView, u"", 160, 116, kFont, 8, true, kOptionsView},
    {dialog_id::OptionsKeys, u"", 160, 116, kFont, 8, true, kOptionsKeys},
    {dialog_id::OptionsModules, u"", 160, 116, kFont, 8, true, kOptionsModules},
    {dialog_id::OptionsColors, u"", 160, 116, kFont, 8, true, kOptionsColors},
};

// Compares each id with the one before it. Because equal ids fail as well, a true result means
// both sorted and free of duplicates: 256 followed by 259 passes, while a second 259 after the
// first would make 259 >= 259 and return false.
constexpr bool SortedById() {
    // Starts at 1 so that i - 1 is a valid index; the 14 rows give 13 comparisons.
    for (std::size_t i = 1; i < std::size(kTemplates); ++i)
        if (kTemplates[i - 1].id >= kTemplates[i].id) return false;
    return true;
}
// Turns a misplaced or repeated row into a build error. Without it the binary search in
// FindDialogTemplate could miss a dialog that is in the table, and the mistake would show only
// when that dialog is opened.
static_assert(SortedById(), "dialog templates must be sorted by id");

}  // namespace

// Scans from the first control to the last, since the arrays follow the layout and not the ids.
// The first match wins, which matters for -1: many labels share it, so in template 263 a search
// for -1 gives just the "Игра" label. For template 259, searching for 2 passes over the label and
// returns the "Отмена" button.
const ControlTemplate* DialogTemplate::Find(int controlId) const {
    // The loop variable has to be a reference: its address is returned and must be that of the
    // array element, not of a copy that ends with the loop.
    for (const ControlTemplate& c : controls)
        if (c.id == controlId) return &c;
    // Callers need to check for this before using the result. Template 259, for one, has no OK
    // button, so searching it for kDialogOk ends here.
    return nullptr;
}

// Finds the first row whose id is not below the wanted one, then checks that it is an exact match.
// For 260 the search stops at 260 and returns that row; for 268 it stops at 269, which differs, so
// the result is null.
const DialogTemplate* FindDialogTemplate(int id) {
    // The comparison takes a row and a plain id, in the order std::lower_bound passes them, so no
    // dummy template has to be built for the key.
    auto it = std::lower_bound(std::begin(kTemplates), std::end(kTemplates), id,
                               [](const DialogTemplate& t, int key) { return t.id < key; });
    // The end test must come first, because the end iterator may not be dereferenced. An id above
    // the last one, such as 272, lands there.
    if (it == std::end(kTemplates) || it->id != id) return nullptr;
    return &*it;
}

// Gives a view of the master table itself, with the length taken from the array. The caller owns
// nothing and need not copy it; the order is the one SortedById has checked.
std::span<const DialogTemplate> DialogTemplates() {
    return kTemplates;
}

}  // namespace kalvano
