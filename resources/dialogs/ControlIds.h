#pragma once

// The ids of the dialog controls, shared by the templates
// (resources/dialogs/DialogTemplates.cpp) and the dialogs that find their
// controls by them. The numbers are the templates' own; OK and Cancel are
// kDialogOk and kDialogCancel (DialogTemplates.h).

namespace kalvano::control_id {

// The new game.
inline constexpr int NewGameWhiteName = 1007;
inline constexpr int NewGameBlackName = 1006;
inline constexpr int NewGameBoardSize = 1038;
inline constexpr int NewGameHandicapLabel = 1050;
inline constexpr int NewGameHandicap = 1001;
inline constexpr int NewGameKomi = 1002;
inline constexpr int NewGameTimeSystem = 1031;
inline constexpr int NewGameMainTimeLabel = 1040;
inline constexpr int NewGameMainTime = 1035;
inline constexpr int NewGamePeriodCountArrows = 1039;
inline constexpr int NewGamePeriodCount = 1034;
inline constexpr int NewGamePeriodCountLabel = 1041;
inline constexpr int NewGamePeriodTimeLabel = 1042;
inline constexpr int NewGamePeriodTime = 1036;
inline constexpr int NewGameComputerGroup = 1043;
inline constexpr int NewGameComputerPlays = 1037;
inline constexpr int NewGameLevelLabel = 1044;
inline constexpr int NewGameLevel = 1003;
inline constexpr int NewGameRulesLabel = 1051;
inline constexpr int NewGameRules = 1009;

// The comment.
inline constexpr int CommentText = 1004;

// The move number.
inline constexpr int MoveNumberEdit = 1027;
inline constexpr int MoveNumberArrows = 1029;

// The game choice.
inline constexpr int GameList = 1030;

// The tabbed frame of the game information and the options.
inline constexpr int TabControl = 1052;

// The game information: the main page.
inline constexpr int InfoGameName = 1062;
inline constexpr int InfoWhiteName = 1063;
inline constexpr int InfoWhiteRank = 1064;
inline constexpr int InfoWhiteTeam = 1065;
inline constexpr int InfoBlackName = 1066;
inline constexpr int InfoBlackRank = 1058;
inline constexpr int InfoBlackTeam = 1059;
inline constexpr int InfoKomi = 1005;
inline constexpr int InfoResult = 1061;

// The game information: date and time.
inline constexpr int InfoDate = 1067;
inline constexpr int InfoRound = 1070;
inline constexpr int InfoTime = 1068;
inline constexpr int InfoOvertime = 1033;
inline constexpr int InfoPlace = 1069;
inline constexpr int InfoEvent = 1071;

// The game information: the other texts.
inline constexpr int InfoAuthor = 1053;
inline constexpr int InfoSource = 1054;
inline constexpr int InfoCopyright = 1055;
inline constexpr int InfoAnnotation = 1056;
inline constexpr int InfoGameComment = 1057;

// The SGF text.
inline constexpr int SgfTextEdit = 1004;

// The options: the view page.
inline constexpr int ViewCoordinates = 1072;
inline constexpr int ViewVariants = 1073;
inline constexpr int ViewClock = 1074;
inline constexpr int ViewScore = 1075;
inline constexpr int ViewTree = 1076;
inline constexpr int ViewLanguageLabel = 1077;
inline constexpr int ViewLanguage = 1078;

// The options: the keys page.
inline constexpr int KeysActionList = 1020;
inline constexpr int KeysKeyName = 1024;
inline constexpr int KeysCapture = 1021;
inline constexpr int KeysRelease = 1022;
inline constexpr int KeysReleaseAll = 1023;

// The options: the modules page.
inline constexpr int ModuleList = 1079;

// The options: the colours page.
inline constexpr int ColorList = 1081;
inline constexpr int ColorPreview = 1090;
inline constexpr int ColorRed = 1053;
inline constexpr int ColorRedArrows = 1087;
inline constexpr int ColorRedBar = 1091;
inline constexpr int ColorGreen = 1084;
inline constexpr int ColorGreenArrows = 1088;
inline constexpr int ColorGreenBar = 1092;
inline constexpr int ColorBlue = 1085;
inline constexpr int ColorBlueArrows = 1089;
inline constexpr int ColorBlueBar = 1093;
inline constexpr int ColorDefaults = 1083;

}  // namespace kalvano::control_id
