#pragma once

// Command identifiers shared by menu items, toolbar buttons and key actions.

namespace kalvano {

enum CommandId : int {
    CmdNewGame = 57600,
    CmdOpen = 57601,
    CmdOpenProblem = 32837,
    CmdSave = 57603,
    CmdSaveAs = 57604,
    CmdUndo = 57643,
    CmdRedo = 57644,
    CmdPass = 32802,
    CmdGameInfo = 32824,
    CmdSgfText = 32829,
    CmdMainLine = 32838,
    CmdBlackToMove = 32831,
    CmdWhiteToMove = 32832,
    CmdDelete = 32803,
    CmdPositionEditor = 32800,
    CmdToolBlackStone = 32810,
    CmdToolWhiteStone = 32811,
    CmdToolCross = 32805,
    CmdToolSquare = 32806,
    CmdToolTriangle = 32807,
    CmdToolCircle = 32812,
    CmdToolLetter = 32808,
    CmdToolCapital = 32816,
    CmdToolNumber = 32809,
    CmdGoStart = 32786,
    CmdBack10 = 32787,
    CmdBack = 32788,
    CmdForward = 32789,
    CmdForward10 = 32790,
    CmdGoEnd = 32791,
    CmdGoToMove = 32794,
    CmdVariation = 32792,
    CmdVariationStart = 32793,
    CmdSelectGame = 32819,
    CmdPlayComputer = 32799,
    CmdOptions = 32836,
    CmdAbout = 57664,
    CmdExit = 57665,
    CmdShowScore = 32801,
    CmdShowTree = 32814,
    // Live analysis by the analysis engine (after the encodings' range).
    CmdAnalysis = 33020,
    CmdReviewGame = 33021,
    CmdEngineConsole = 33022,
    // The zoom submenu of the desktop program.
    CmdZoom100 = 33001,
    CmdZoom200 = 33002,
    CmdZoom300 = 33003,
    // "Файл" -> "Кодировка": reading the file again in one of the sets of
    // EncodingChoices(), in their order.
    CmdEncodingFirst = 33010,
    CmdEncodingLast = 33017,
};

}  // namespace kalvano
