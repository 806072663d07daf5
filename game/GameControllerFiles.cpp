#include <ctime>

#include "game/GameController.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "settings/Settings.h"
#include "sgf/SgfFile.h"
#include "text/Charset.h"
#include "text/Text.h"

// New games, opening and saving files, and the unsaved-changes question.

namespace kalvano {
namespace {

std::u16string Text(int id) {
    return std::u16string(LoadString(id));
}

}  // namespace

bool GameController::AskToSave(int captionId) {
    if (!document.collection.IsModified()) return true;
    const platform::MessageAnswer answer =
        platform_.ShowMessage(Text(text::kSaveChangesQuestion), Text(captionId),
                              platform::MessageButtons::YesNo, platform::MessageIcon::Question);
    // A save that fails or is cancelled keeps the game: nothing is lost.
    return answer != platform::MessageAnswer::Yes || Save();
}

std::u16string GameController::TodayText() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return SgfDateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void GameController::NewGame() {
    clock_.Stop();
    problemMode = false;
    StopEngineGame();
    scoreShown = false;
    LeavePositionEditor();
    if (!AskToSave(text::kNewGameCaption)) return;
    NewGameValues values;
    ReadNewGameSettings(values);
    if (!dialogs_ || !dialogs_->NewGame(document, values)) return;

    blackHuman = values.blackHuman;
    whiteHuman = values.whiteHuman;
    if ((!blackHuman || !whiteHuman) && beforeEngineGame_) beforeEngineGame_();
    // A colour the engine plays goes by the engine's name and level; the
    // names typed for people stay in the settings for the next game.
    Engine& player = document.GetEngine();
    const bool engineGame = player.Enabled();
    const std::u16string engineName = EnginePlayerName(player.VersionText(), values.level);
    document.blackName = engineGame && !blackHuman ? engineName : values.blackName;
    document.whiteName = engineGame && !whiteHuman ? engineName : values.whiteName;
    // An engine that has not run yet has not said its version: the name is
    // completed when it answers.
    provisionalEngineName_.clear();
    if (engineGame && (!blackHuman || !whiteHuman) && !VersionKnown(player))
        provisionalEngineName_ = engineName;
    engineNameLevel_ = values.level;
    document.rules = values.rules == 1 ? Rules::Chinese : Rules::Japanese;
    document.startDate = TodayText();
    document.NewGame(values.boardSize, values.komi, values.handicap, values.timeSystem,
                     values.mainTime, values.byoYomiTime, values.byoYomiCount);
    document.startDate.clear();
    AfterGameChange();
    Engine& engine = document.GetEngine();
    engine.SetLevel(values.level);
    statusShowsGame = false;
    filePath.clear();
    fileIdentity = FileIdentity{};
    documentPath_.clear();

    WriteNewGameSettings(values);

    const bool whiteToMove = document.board.sideToMove == StoneColor::White;
    if (values.timeSystem != 0) clock_.Start(whiteToMove);
    if (engine.Enabled()) {
        playMode = !(blackHuman && whiteHuman);
        if ((!whiteHuman && whiteToMove) || (!blackHuman && !whiteToMove)) {
            statusShowsGame = true;
            PostEngineRequest();
        }
    } else {
        playMode = false;
    }
    Repaint();
}

bool GameController::Save() {
    return SaveTo(documentPath_.empty());
}

bool GameController::SaveAs() {
    return SaveTo(true);
}

bool GameController::SaveTo(bool askForName) {
    // Saved from the count, the record gets the count's result beside its
    // territory marks, and the count stays on screen.
    if (counting) WriteCountResult();
    if (!counting) scoreShown = false;
    LeavePositionEditor();
    std::u16string chosen = documentPath_;
    if (askForName) {
        platform::FileDialogRequest request;
        request.filters = platform::ParseFilterList(LoadString(text::kSaveFilters));
        request.defaultExtension = u"sgf";
        request.preset = filePath.empty() ? u"*.sgf" : filePath;
        request.confirmOverwrite = true;
        std::optional<std::u16string> answer = platform_.AskSaveFile(request);
        if (!answer) {
            Repaint();
            return false;
        }
        chosen = *answer;
    }
    // Without a name asked for, in place: the file the record came from,
    // which it replaces as a whole (written aside, then renamed over it);
    // one changed on disk since is still asked about. The file read is
    // known only under the name it was read from.
    const FileIdentity read = chosen == filePath ? fileIdentity : FileIdentity{};
    filePath = chosen;
    fileIdentity = read;
    // Characters the record's set lacks would come back as "?": offer
    // UTF-8, which the first root's CA makes the next read use.
    if (!IsUtf8Charset(document.collection.encoding) && !CanWriteLosslessly(document.collection)) {
        const platform::MessageAnswer answer = platform_.ShowMessage(
            FormatText(Text(text::kSaveAsUtf8Question),
                       {AsciiToUtf16(document.collection.encoding)}),
            Text(text::kSaveSgfCaption), platform::MessageButtons::YesNoCancel,
            platform::MessageIcon::Question);
        if (answer == platform::MessageAnswer::Cancel) {
            Repaint();
            return false;
        }
        if (answer == platform::MessageAnswer::Yes) document.ConvertToCharset("UTF-8");
    }
    if (!MaySaveOver(filePath, read)) {
        Repaint();
        return false;
    }
    ShowBusy(true);
    const bool written = WriteFile(document.collection, Utf16ToUtf8(filePath), &fileIdentity);
    ShowBusy(false);
    if (written) {
        documentPath_ = filePath;
        document.NoteSaved();
    } else {
        platform_.ShowMessage(Text(text::kCannotSave), Text(text::kSaveSgfCaption),
                              platform::MessageButtons::Ok, platform::MessageIcon::None);
    }
    Repaint();
    return written;
}

bool GameController::MaySaveOver(const std::u16string& path, const FileIdentity& read) {
    const std::u16string question = SaveQuestion(CheckBeforeSave(Utf16ToUtf8(path), read), path);
    return question.empty() ||
           platform_.ShowMessage(question, Text(text::kSaveSgfCaption),
                                 platform::MessageButtons::YesNoDefaultNo,
                                 platform::MessageIcon::Warning) == platform::MessageAnswer::Yes;
}

void GameController::OpenFile(const std::u16string& path, bool ask, bool problem) {
    if (ask) {
        clock_.Stop();
        // The engine's answer must not land in the game opened next.
        StopEngineGame();
        scoreShown = false;
        LeavePositionEditor();
        filePath = path;
        // A save made here under a new name is where the dialog starts.
        if (!AskToSave(text::kOpenCaption)) return;
        platform::FileDialogRequest request;
        request.filters = platform::ParseFilterList(LoadString(text::kOpenFilters));
        request.defaultExtension = u"sgf";
        request.preset = filePath.empty() ? u"*.sgf" : filePath;
        request.mustExist = true;
        std::optional<std::u16string> chosen = platform_.AskOpenFile(request);
        if (!chosen) return;
        filePath = *chosen;
    } else {
        clock_.Stop();
        StopEngineGame();
        filePath = path;
    }
    problemMode = problem;
    ShowBusy(true);
    ReadReport report;
    const bool read = ReadFile(document.collection, Utf16ToUtf8(filePath), &fileIdentity, &report);
    ShowBusy(false);
    if (read) {
        documentPath_ = filePath;
        document.ForgetReplacedGames();
        document.AdoptCurrentGame(true);
        AfterGameChange();
    }
    ReportRead(report, read);
    if (!read) {
        fileIdentity = FileIdentity{};
        // The game on the board stays as it was.
        host_.BoardSizeChanged();
        showVariants = document.ShowVariationMarks();
    }
    statusShowsGame = false;
    ShowBusy(false);
    Repaint();
}

}  // namespace kalvano
