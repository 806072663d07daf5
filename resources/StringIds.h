#pragma once

// The string table's ids by name (resources/StringTable.cpp holds the
// texts). A command's text has the command's own id (resources/ui/
// CommandIds.h); the key-action, key-name and colour-label lists are
// named by their first entry.

namespace kalvano::text {

inline constexpr int kProgramTitle = 128;       // "Kalvano"
inline constexpr int kEngineRunningMark = 129;  // " (работает)" in the About box

// The information line, results and the game end.
inline constexpr int kKomiLine = 267;        // "Коми=%i%s"
inline constexpr int kScore = 268;           // "Счёт"
inline constexpr int kWhiteShort = 270;      // "Б"
inline constexpr int kBlackShort = 271;      // "Ч"
inline constexpr int kMarkDeadGroups = 272;  // "  Пометьте мертвые группы"
inline constexpr int kEngineMovePass = 273;  // "Ход компьютера: Пас"
inline constexpr int kEngineMove = 274;      // "Ход компьютера: %C%i"
inline constexpr int kPass = 275;            // "Пас"
inline constexpr int kBlackPlayers = 276;    // "Черные"
inline constexpr int kWinsBy = 278;          // "%s выиграли %i%s"
inline constexpr int kWhitePlayers = 279;    // "Белые"
inline constexpr int kWinOnTime = 280;       // " выиграли по времени."
inline constexpr int kGameEndCaption = 281;  // "Конец игры."
inline constexpr int kCountingHelp = 282;    // "Подсчет результата. ..."
inline constexpr int kNewGameCaption = 283;  // "Новая"
inline constexpr int kSaveChangesQuestion = 284;  // "Данные изменились.\nСохранить?"
inline constexpr int kOpenCaption = 285;     // "Открыть"
inline constexpr int kOpenFilters = 286;     // the open dialog's file types
inline constexpr int kOpenSgfCaption = 287;  // "Открытие SGF"
inline constexpr int kCannotOpen = 288;  // "Невозможно открыть или разобрать файл"
inline constexpr int kSaveFilters = 289;      // the save dialog's file types
inline constexpr int kSaveSgfCaption = 290;   // "Сохранение SGF"
inline constexpr int kCannotSave = 291;       // "Невозможно сохранить файл"
inline constexpr int kDeletionCaption = 292;  // "Удаление"
inline constexpr int kDeleteMoveAndResult = 293;
inline constexpr int kDeleteAllAndResult = 294;
inline constexpr int kDeleteAll = 295;
inline constexpr int kResultCaption = 296;  // "Результат игры."
inline constexpr int kDraw = 297;           // "Ничья."

// The About box and the game information pages.
inline constexpr int kVersionPrefix = 299;  // "вер. "
inline constexpr int kAboutModules = 300;
inline constexpr int kInfoPageMain = 301;
inline constexpr int kInfoPageDateTime = 302;
inline constexpr int kInfoPageOther = 303;

// The engine's transport errors (shown with kEngineErrorCaption).
inline constexpr int kEngineSendFailed = 304;
inline constexpr int kEngineReceiveFailed = 305;
inline constexpr int kEngineConversationEnded = 306;

// Key actions and key names.
inline constexpr int kUnknownKey = 308;       // "Неизвестно"
inline constexpr int kFirstKeyAction = 309;   // "В начало"; the others are 340..358
inline constexpr int kSecondKeyAction = 340;  // "Назад 10"
inline constexpr int kFirstKeyName = 359;     // "Нет" .. "Кнопка 5" (359..369)

// The exit and hand-over questions; the new-game dialog's lists.
inline constexpr int kExitCaption = 370;  // "Выход"
inline constexpr int kSaveChangesOnExit = 371;  // "Данные изменились.\nСохранить?"
inline constexpr int kHandOverCaption = 372;      // "Открыть"
inline constexpr int kComputerName = 373;         // "Компьютер"
inline constexpr int kFirstTimeSystemName = 374;  // "Нет" .. "Канадское" (374..377)
inline constexpr int kFirstComputerPlaysName = 378;  // "Не играет" .. "Обоими" (378..381)
inline constexpr int kStonesFor = 382;  // "камень за|камня за|камней за"
inline constexpr int kPeriods = 383;    // "период|периода|периодов"

// The options pages and the colour labels.
inline constexpr int kOptionsPageView = 384;
inline constexpr int kOptionsPageKeys = 386;
inline constexpr int kOptionsPageModules = 387;
inline constexpr int kOptionsPageColors = 388;
inline constexpr int kFirstColorLabel = 389;  // "Статусбар" .. "Дерево" (389..408)

// The engine's start failure and the caption of every engine error.
inline constexpr int kEngineCannotStart = 409;
inline constexpr int kEngineErrorCaption = 411;

// The recovery question and the UTF-8 question on save.
inline constexpr int kRecoveryQuestion = 412;
inline constexpr int kRecoveryCaption = 413;
inline constexpr int kSaveAsUtf8Question = 414;  // "%s" is the record's character set

// After opening a record: cut short, or why it could not be opened (each a
// line under kCannotOpen).
inline constexpr int kRecordCut = 460;     // "... до строки %i, столбца %i ..."
inline constexpr int kSystemReason = 461;  // "Причина: %s"
inline constexpr int kNotSgf = 462;
inline constexpr int kSyntaxErrorAt = 463;  // "... строка %i, столбец %i."
inline constexpr int kNotRegularFile = 464;
// Read leniently: a game's first node had no ";" ("... строка %i, столбец %i ...").
inline constexpr int kFirstNodeUnopened = 4550;

// The new-game dialog's rules and the engine as a player.
inline constexpr int kFirstRulesName = 2001;    // "Японские", "Китайские"
inline constexpr int kEnginePlayerName = 2003;  // "%s, уровень %i"

// The desktop window, the About box, the options and the count.
inline constexpr int kOptionsCaption = 2004;  // "Настройки"
inline constexpr int kEngineNotFound = 2005;  // "GNU Go не найден"
inline constexpr int kLicence = 2006;
inline constexpr int kDocumentation = 2007;
inline constexpr int kGnuGoHomePage = 2008;
inline constexpr int kCanadianPeriod = 2009;  // "Период"
inline constexpr int kSizeMenu = 2010;        // "Масштаб"
inline constexpr int kFillScreen = 2011;      // "По размеру экрана"
inline constexpr int kAboutCaption = 2012;    // "О программе"
inline constexpr int kProgramVersion = 2013;  // "Kalvano, версия %s"
inline constexpr int kLanguage = 2014;        // "Язык"
inline constexpr int kFirstLanguageName = 2015;  // "Русский", "English", "Как в системе"
inline constexpr int kLanguageNextStart = 2018;
inline constexpr int kByTerritory = 2019;  // "по территории"
inline constexpr int kByArea = 2020;       // "по площади"
inline constexpr int kDevelopers = 2021;   // "Команда разработчиков"
inline constexpr int kFirstCredit = 2022;  // five lines, 2022..2026

// The position around the board: move, turn, prisoners, alternatives.
inline constexpr int kMoveNumberText = 4400;   // "Ход %i"
inline constexpr int kBlackToMoveText = 4401;  // "очередь Черных"
inline constexpr int kWhiteToMoveText = 4402;  // "очередь Белых"
inline constexpr int kPrisonersText = 4403;  // "Пленные: у Черных %i, у Белых %i"
inline constexpr int kPrisonersShortText = 4404;  // "у Ч %i, у Б %i"
inline constexpr int kVariationsOne = 4405;  // "%i вариант"; 4406 and 4407 the other plural forms

// Before a save over a file that is not the one read from its path.
inline constexpr int kFileChangedQuestion = 4300;  // "Файл изменился на диске ..."
inline constexpr int kFileReplacedQuestion = 4301;  // "На месте файла теперь другой файл ..."
inline constexpr int kFileNowLinkQuestion = 4302;  // "Файл заменён ссылкой ..."
inline constexpr int kForeignLinkQuestion = 4303;  // "... ссылка другого пользователя ..."
inline constexpr int kRecoveryQuestionWithPath = 4304;  // the recovery question naming the file
inline constexpr int kTextTooLongNote = 4305;           // under a text too long to edit in a field

// A toolbar button's tooltip has its command's id plus this offset.
inline constexpr int kTooltipOffset = 1000;
constexpr int TooltipOf(int commandId) {
    return commandId + kTooltipOffset;
}

// The engine console and the engines page of the options.
inline constexpr int kConsoleCommandHint = 4230;
inline constexpr int kConsoleEngineStopped = 4231;
// The page's five buttons, "Добавить..." to "Для игры".
inline constexpr int kEnginesPageButtons = 4232;
inline constexpr int kEngineNamePrompt = 4237;
inline constexpr int kEngineCommandPrompt = 4238;
inline constexpr int kEngineForAnalysisMark = 4239;
inline constexpr int kEngineForPlayMark = 4240;
inline constexpr int kEngineNeedsNameAndProgram = 4241;
inline constexpr int kEnginePlaysFromNextStart = 4242;
inline constexpr int kEngineChecking = 4243;
inline constexpr int kEngineCannotAnalyse = 4244;
inline constexpr int kEngineConsoleTitle = 4245;

// The whole-game review's dialog and its Cancel in the window; the console's
// engine choice; the play engine's change.
inline constexpr int kReviewTitle = 4500;
inline constexpr int kReviewVisitsLabel = 4501;
inline constexpr int kReviewJobsLabel = 4502;
inline constexpr int kDialogOkText = 4503;
inline constexpr int kDialogCancelText = 4504;
inline constexpr int kConsoleEngineLabel = 4505;
inline constexpr int kConsoleNoEngine = 4506;
inline constexpr int kEnginePlaysFromNextGame = 4507;

}  // namespace kalvano::text
