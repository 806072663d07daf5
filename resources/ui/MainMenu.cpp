/*
 * Keeps the main menu and the two toolbars as flat constant tables and hands them out as spans
 * over static data. Menu nesting is expressed by the order of the rows, so whoever builds the menu
 * must walk them from first to last and keep track of the open submenus.
 */
#include "resources/ui/MainMenu.h"

#include "resources/ui/CommandIds.h"

namespace kalvano {
namespace {

using K = MenuItem::Kind;

// Every Submenu row needs its own EndSubmenu, or the rows after it end up at the wrong depth.
// Separator and EndSubmenu rows have a null text, so look at the kind before reading it. The
// encoding rows must follow the order of kEncodingChoices: offset 2 is KOI8-R in both, and offset
// 7 gives 33017, which is CmdEncodingLast.
constexpr MenuItem kMenu128[] = {
    {K::Submenu, 0, u"Файл"},
    {K::Command, CmdNewGame, u"Создать..."},
    {K::Command, CmdOpen, u"Открыть"},
    {K::Command, CmdOpenProblem, u"Открыть задачу", true},
    {K::Command, CmdSave, u"Сохранить"},
    {K::Command, CmdSaveAs, u"Сохранить как..."},
    {K::Submenu, 0, u"Кодировка"},
    {K::Command, CmdEncodingFirst + 0, u"Windows-1251"},
    {K::Command, CmdEncodingFirst + 1, u"UTF-8"},
    {K::Command, CmdEncodingFirst + 2, u"KOI8-R"},
    {K::Command, CmdEncodingFirst + 3, u"Latin-1"},
    {K::Command, CmdEncodingFirst + 4, u"GB18030"},
    {K::Command, CmdEncodingFirst + 5, u"Big5"},
    {K::Command, CmdEncodingFirst + 6, u"Shift_JIS"},
    {K::Command, CmdEncodingFirst + 7, u"EUC-KR"},
    {K::EndSubmenu, 0, nullptr},
    {K::Separator, 0, nullptr},
    {K::Command, CmdPass, u"Пас"},
    {K::Submenu, 0, u"Правка"},
    {K::Command, CmdUndo, u"Отменить"},
    {K::Command, CmdRedo, u"Вернуть"},
    {K::Separator, 0, nullptr},
    {K::Command, CmdGameInfo, u"Информация об игре..."},
    {K::Command, CmdSgfText, u"Текст SGF..."},
    {K::Separator, 0, nullptr},
    {K::Command, CmdMainLine, u"Основной вариант", false, true},
    {K::Separator, 0, nullptr},
    {K::Command, CmdBlackToMove, u"Ход Черных"},
    {K::Command, CmdWhiteToMove, u"Ход Белых"},
    {K::Command, CmdDelete, u"Удалить"},
    {K::Separator, 0, nullptr},
    {K::Command, CmdPositionEditor, u"Редактор позиции"},
    {K::Command, CmdToolBlackStone, u"Черный камень+"},
    {K::Command, CmdToolWhiteStone, u"Белый камень+"},
    {K::Command, CmdToolCross, u"Крест"},
    {K::Command, CmdToolSquare, u"Квадрат"},
    {K::Command, CmdToolTriangle, u"Треугольник"},
    {K::Command, CmdToolCircle, u"Круг"},
    {K::Command, CmdToolLetter, u"Буква"},
    {K::Command, CmdToolCapital, u"Буква прописная"},
    {K::Command, CmdToolNumber, u"Число"},
    {K::EndSubmenu, 0, nullptr},
    {K::Submenu, 0, u"Переход"},
    {K::Command, CmdGoStart, u"В начало"},
    {K::Command, CmdBack10, u"Назад на 10"},
    {K::Command, CmdBack, u"Назад"},
    {K::Command, CmdForward, u"Вперед"},
    {K::Command, CmdForward10, u"Вперед на 10"},
    {K::Command, CmdGoEnd, u"В конец"},
    {K::Separator, 0, nullptr},
    {K::Command, CmdGoToMove, u"К ходу номер..."},
    {K::Separator, 0, nullptr},
    {K::Command, CmdVariation, u"Вариант"},
    {K::Command, CmdVariationStart, u"К началу варианта"},
    {K::Separator, 0, nullptr},
    {K::Command, CmdSelectGame, u"Выбрать игру"},
    {K::EndSubmenu, 0, nullptr},
    {K::Command, CmdPlayComputer, u"Игра против компьютера"},
    {K::Command, CmdAnalysis, u"Анализ\tF4"},
    {K::Command, CmdReviewGame, u"Анализ партии"},
    {K::Command, CmdEngineConsole, u"Консоль движка"},
    {K::Separator, 0, nullptr},
    {K::Command, CmdOptions, u"Настройки..."},
    {K::Separator, 0, nullptr},
    {K::Command, CmdAbout, u"О программе..."},
    {K::Command, CmdExit, u"Выход"},
    {K::EndSubmenu, 0, nullptr},
};

// Separators take up a position but no picture, so the two numberings drift apart: CmdGoStart is
// at position 2 but uses picture 1.
constexpr ToolbarButton kToolbar229[] = {
    {CmdDelete, 0},
    {0, -1},
    {CmdGoStart, 1},
    {CmdBack, 2},
    {CmdForward, 3},
    {CmdGoEnd, 4},
    {0, -1},
    {CmdShowTree, 5},
    {CmdVariation, 6},
    {CmdVariationStart, 7},
    {0, -1},
    {CmdShowScore, 8},
    {CmdPositionEditor, 9},
};

// CmdToolCapital has to remain at position 5 with picture 4, matching kLetterButtonPosition and
// kCapitalPicture. A button or separator added before it would shift the position and require the
// constant to change too.
constexpr ToolbarButton kToolbar230[] = {
    {CmdToolCross, 0},
    {CmdToolSquare, 1},
    {CmdToolTriangle, 2},
    {CmdToolCircle, 3},
    {0, -1},
    {CmdToolCapital, 4},
    {CmdToolNumber, 5},
    {0, -1},
    {CmdToolBlackStone, 6},
    {CmdToolWhiteStone, 7},
};

}  // namespace

std::span<const MenuItem> MainMenu() {
    return kMenu128;
}

std::span<const ToolbarButton> ToolbarLayout(int toolbarId) {
    if (toolbarId == kToolbarNavigation) return kToolbar229;
    if (toolbarId == kToolbarMarkup) return kToolbar230;
    // An unknown id yields an empty span, so a loop over the result simply adds no buttons.
    return {};
}

}  // namespace kalvano
