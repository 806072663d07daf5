// Reading a file again in another character set, and what the view says
// after a read that failed, found the record cut or mended it.

#include <string>

#include "game/GameController.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "sgf/SgfFile.h"
#include "text/Charset.h"
#include "text/Text.h"

namespace kalvano {
namespace {

std::u16string Text(int id) {
    return std::u16string(LoadString(id));
}

// The line under "cannot open" saying why.
std::u16string FailureReason(const ReadReport& report) {
    switch (report.failure) {
        case ReadReport::Failure::CannotRead:
            // Without a system text the reason stays empty, and ReportRead then shows the "cannot
            // open" line alone, with no line break after it.
            if (report.systemError.empty()) return {};
            return FormatText(Text(text::kSystemReason), {Utf8ToUtf16(report.systemError)});
        case ReadReport::Failure::NotRegular:
            return Text(text::kNotRegularFile);
        case ReadReport::Failure::NotSgf:
            return Text(text::kNotSgf);
        case ReadReport::Failure::Syntax:
            return FormatText(Text(text::kSyntaxErrorAt), {report.line, report.column});
        case ReadReport::Failure::None:
            break;
    }
    return {};
}

}  // namespace

// Ends both ways of reading, OpenFile and ReopenInCharset. A failed read gives one box and
// returns, so nothing is said about mending then; a successful read with nothing to mend shows no
// box.
void GameController::ReportRead(const ReadReport& report, bool read) {
    if (!read) {
        std::u16string message = Text(text::kCannotOpen);
        const std::u16string reason = FailureReason(report);
        if (!reason.empty()) message += u"\n" + reason;
        platform_.ShowMessage(message, Text(text::kOpenSgfCaption), platform::MessageButtons::Ok,
                              platform::MessageIcon::None);
        return;
    }
    // What was mended in reading, one line each, in one box.
    std::u16string mended;
    if (report.cut) mended = FormatText(Text(text::kRecordCut), {report.line, report.column});
    // Both repairs can happen in one read. The line break goes in only when the cut has already
    // written its line, so a lone message never starts with an empty one.
    if (report.unopened) {
        if (!mended.empty()) mended += u"\n";
        mended += FormatText(Text(text::kFirstNodeUnopened),
                             {report.unopenedLine, report.unopenedColumn});
    }
    if (!mended.empty())
        platform_.ShowMessage(mended, Text(text::kOpenSgfCaption), platform::MessageButtons::Ok,
                              platform::MessageIcon::None);
}

// Reads filePath again with the named set passed to ReadFile. An unknown name, or a game with no
// file behind it, ends it silently.
void GameController::ReopenInCharset(std::string_view name) {
    const auto charset = FindCharset(name);
    if (!charset || filePath.empty()) return;
    // This has to come before the read: answering yes runs Save, which can set filePath to a newly
    // chosen name, and the file read below is then the one just saved.
    if (!AskToSave(text::kOpenCaption)) return;
    ReadReport report;
    ShowBusy(true);
    // The record and its identity are read into locals, so a failed read leaves the game on the
    // board and fileIdentity as they were.
    GameCollection read;
    FileIdentity identity;
    const bool ok = ReadFile(read, Utf16ToUtf8(filePath), &identity, &report, &*charset);
    if (ok) {
        fileIdentity = identity;
        // Clock, engine and editor are stopped only once the read has succeeded, and before the
        // collection is replaced, so that they do not carry on into the new record.
        clock_.Stop();
        StopEngineGame();
        scoreShown = false;
        LeavePositionEditor();
        document.collection = std::move(read);
        document.ForgetReplacedGames();
        document.AdoptCurrentGame(true);
        AfterGameChange();
        statusShowsGame = false;
    }
    ShowBusy(false);
    ReportRead(report, ok);
    Repaint();
}

}  // namespace kalvano
