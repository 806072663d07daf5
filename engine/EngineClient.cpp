/*
 * Runs the conversation with a GTP engine in a child process and turns its replies into events for
 * the handler. RequestMove has Prepare start and configure the engine, collects the plays up to
 * the current node, lets SyncCommands choose between a difference and a full replay, and sends the
 * result with the genmove in one SendLines call. Commands and replies are counted from zero in
 * each conversation, which ties a reply to its genmove. Results pass through the notices queue to
 * DeliverNotifications, which drops those of an older session or request. Start and Stop both
 * advance session, so anything queued earlier is stale.
 */
#include "engine/EngineClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include "engine/GtpText.h"
#include "model/GameCollection.h"
#include "model/GameDocument.h"
#include "resources/Strings.h"
#include "text/Text.h"

namespace kalvano {

namespace {

std::u16string SystemText(int error) {
    // strerror_r in its GNU form: the text may not be in the buffer.
    char buffer[256];
    return Utf8ToUtf16(strerror_r(error, buffer, sizeof buffer));
}

}  // namespace

std::u16string EngineClient::SystemErrorText(int textId, int error) const {
    // A time-out while receiving gets its own message with the limit in seconds; a limit under one
    // second, such as 500 ms, is shown as 1.
    if (error == ETIMEDOUT && textId == kTextReceiveFailed) {
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options.replyTimeout);
        return FormatText(LoadString(kTextNoReply),
                          {name, static_cast<int>(std::max<std::int64_t>(1, seconds.count()))});
    }
    return FormatText(LoadString(textId), {name, SystemText(error)});
}

std::u16string EngineClient::EndedText(pid_t pid) const {
    // The output may end a moment before the process does (up to 2 s on a
    // loaded machine; this runs on the reader thread).
    for (int i = 0; i < 500; ++i) {
        bool signalled = false;
        int code = 0;
        if (EngineProcess::PeekExit(pid, signalled, code)) {
            // sigdescr_np gives null for a signal number it does not know, and the message then
            // shows "?".
            if (signalled) {
                return FormatText(
                    LoadString(kTextSignal),
                    {name, code, Utf8ToUtf16(sigdescr_np(code) ? sigdescr_np(code) : "?")});
            }
            return FormatText(LoadString(kTextExitCode), {name, code});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return FormatText(LoadString(kTextConversationEnded), {name});
}

EngineOptions EngineOptionsFromSettings(std::u16string_view gnuGoArgs, int engineTimeoutSeconds) {
    EngineOptions options;
    options.extraArguments = SplitEngineArguments(gnuGoArgs);
    // Zero or a negative number leaves the default limit of EngineOptions in place.
    if (engineTimeoutSeconds > 0) {
        options.replyTimeout = std::chrono::seconds(engineTimeoutSeconds);
    }
    return options;
}

// Members are initialised in the order of their declaration: options comes before name in the
// class, so name is made from the options already moved in.
EngineClient::EngineClient(EngineOptions engineOptions)
    : options(std::move(engineOptions)), name(Utf8ToUtf16(options.name)) {}

// Stop joins the reader thread; destroying a std::thread that is still joinable would end the
// program.
EngineClient::~EngineClient() {
    Stop();
}

void EngineClient::Attach(GameDocument& document) {
    owner = &document;
    FindProgram();
}

void EngineClient::FindProgram() {
    program = options.program.empty() ? FindEngineProgram() : options.program;
    available = IsExecutableFile(program);
    // A missing program switches the engine off, but finding one later does not switch it on
    // again: that takes a call of SetEnabled.
    if (!available) {
        enabled = false;
    }
}

void EngineClient::SetOptions(EngineOptions newOptions) {
    // The reader thread uses name in its messages, so it must have ended before options and name
    // are replaced.
    Stop();
    options = std::move(newOptions);
    name = Utf8ToUtf16(options.name);
    if (owner != nullptr) {
        FindProgram();
    }
}

void EngineClient::SetNotify(NotifyHandler newHandler, WakeUp newWakeUp) {
    handler = std::move(newHandler);
    // Queue copies wakeUp under this mutex, possibly on the reader thread. The handler needs no
    // lock, as DeliverNotifications calls it on the UI thread.
    std::lock_guard lock(noticeMutex);
    wakeUp = std::move(newWakeUp);
}

void EngineClient::SetEnabled(bool on) {
    if (!available) {
        enabled = false;
        return;
    }
    // Switching off ends a running engine, while switching on starts nothing: Prepare does that at
    // the next request.
    if (enabled && !on) {
        Stop();
    }
    enabled = on;
}

bool EngineClient::Start() {
    // Ends an earlier conversation first, so no reader is running while the counters and buffers
    // below are reset.
    Stop();
    connected = false;
    busy = false;
    reconfigure = true;
    std::uint64_t mySession = ++session;
    sendFailed = false;
    {
        std::lock_guard lock(outputMutex);
        // commandsSent and repliesSeen must start from zero together, because a reply is matched
        // to its command by position.
        commandsSent = 0;
        output.clear();
    }
    genmoveIndex = 0;
    {
        std::lock_guard lock(noticeMutex);
        repliesSeen = 0;
        expectReplay = 0;
        userReplies.clear();
    }
    awaitedGenmove = 0;

    if (program.empty()) {
        FindProgram();
    }
    std::vector<std::string> arguments = options.baseArguments;
    // Remembered even when no rules argument is passed, since MarkReconfigure compares it with the
    // document's rules.
    startedRules = owner ? owner->rules : Rules::Japanese;
    if (options.rulesArgument) {
        arguments.push_back(GnuGoRulesArgument(startedRules));
    }
    arguments.insert(arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
    int error = 0;
    // Spawn waits only for the exec itself (a missing or unusable program
    // fails here); everything after it is the reader's to report.
    if (!process.Spawn(program, arguments, error, toEngine, fromEngine) ||
        pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without an error from Spawn, it was pipe2 that failed. Its errno is saved before Kill
        // and CloseConnection, whose system calls could change it.
        if (error == 0) {
            error = errno;
        }
        process.Kill();
        CloseConnection();
        QueueError(mySession, FormatText(LoadString(kTextCannotStart),
                                         {name, SystemText(error != 0 ? error : ENOENT)}));
        return false;
    }
    // These flags are set before the thread exists, so the reader cannot find the values of the
    // last conversation.
    engineRunning = true;
    readerEnded = false;
    connected = true;
    readerThread = std::thread(&EngineClient::ReaderLoop, this, mySession);
    // This is command number 0, so the first line sent after it has number 1.
    SendOne("0 version");
    return true;
}

void EngineClient::Stop() {
    ++session;  // whatever is still queued belongs to the conversation ending here
    engineRunning = false;
    WakeReader();
    // The order matters from here: the reader is woken and the engine killed so that the join can
    // finish. The descriptors are closed only after the join, as a closed number could be reused
    // while the reader still held it.
    process.Kill();
    if (readerThread.joinable()) {
        readerThread.join();
    }
    CloseConnection();
    {
        std::lock_guard lock(noticeMutex);
        // Cleared after the join, because the reader could add notices until then.
        notices.clear();
    }
    deadlineNs = 0;
    busy = false;
    connected = false;
    reconfigure = true;
    engineLineKnown = false;
}

// Each descriptor becomes -1 once closed, so a second call closes nothing twice. No reader may be
// running, as it would lose its descriptors.
void EngineClient::CloseConnection() {
    for (int* fd : {&toEngine, &fromEngine}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
    for (int& fd : wakePipe) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
    std::lock_guard lock(outputMutex);
    output.clear();
}

void EngineClient::WakeReader() {
    if (wakePipe[1] >= 0) {
        char byte = 1;
        // The result may be ignored: the pipe does not block, and when it is full a wake-up is
        // already waiting in it.
        [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
    }
}

void EngineClient::Send(std::string_view line) {
    engineLineKnown = false;  // the command may change the engine's board
    SendLines(&line, 1);
}

void EngineClient::SendUserCommand(std::string_view line) {
    if (!connected || sendFailed) return;
    {
        // Only this thread counts the commands: the typed one's reply is
        // known before it can come.
        std::lock_guard lock(noticeMutex);
        // commandsSent is the zero-based number the next command will get: after three commands,
        // the typed one is number 3.
        userReplies.insert(commandsSent);
    }
    Send(line);
}

void EngineClient::SendLines(const std::string_view* lines, std::size_t count) {
    if (commandObserver) {
        for (std::size_t i = 0; i < count; ++i) {
            commandObserver(lines[i]);
        }
    }
    if (!connected || sendFailed || count == 0) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        console.Add("> ", lines[i]);
    }
    if (toEngine < 0) {
        FailSend(ENOTCONN);
        return;
    }
    int error = 0;
    bool ok = true;
    bool left = false;
    {
        std::lock_guard lock(outputMutex);
        commandsSent += count;
        // Bytes still waiting must go out first, so a direct write is tried only when the buffer
        // was empty; otherwise the new lines queue behind them.
        bool idle = output.empty();
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t start = output.size();
            AppendUtf16ToAnsi(output, AsciiToUtf16(lines[i]));
            // The line breaks are replaced after the conversion and before the real line end is
            // added. One left inside would make two commands of one, and each later reply would be
            // matched to the wrong number.
            for (std::size_t j = start; j < output.size(); ++j) {
                if (output[j] == '\r' || output[j] == '\n') {
                    output[j] = ' ';
                }
            }
            output += "\r\n";
        }
        if (idle) {
            ok = FlushLocked(error);
        }
        left = !output.empty();
    }
    // Done outside outputMutex, as a failure may queue a notice and call the owner's wakeUp.
    if (!ok) {
        FailSend(error);
    } else if (left) {
        WakeReader();
    }
}

// True means that nothing failed, not that the buffer is empty: when the pipe is full the rest
// stays in output, and SendLines checks for it.
bool EngineClient::FlushLocked(int& error) {
    while (!output.empty()) {
        // SIGPIPE is ignored once an engine is started (EngineProcess), so
        // an engine that has gone gives EPIPE here.
        ssize_t n = ::write(toEngine, output.data(), output.size());
        if (n > 0) {
            // A write may take only part of the buffer; the loop goes on with what remains.
            output.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        } else {
            error = n < 0 ? errno : EPIPE;
            return false;
        }
    }
    return true;
}

void EngineClient::FailSend(int error) {
    sendFailed = true;
    // An engine that has gone closes its output too: the reader reports
    // that, with the exit code, as the one message of the conversation.
    if (error == EPIPE && !readerEnded) {
        WakeReader();
        return;
    }
    QueueError(session, SystemErrorText(kTextSendFailed, error));
}

void EngineClient::MarkReconfigure() {
    reconfigure = true;
    if (connected && owner && owner->rules != startedRules) Stop();
}

void EngineClient::Prepare() {
    if (connected && (readerEnded || sendFailed)) {
        Stop();  // a broken conversation is not resumed: the engine starts anew
    }
    if (!connected && !Start()) {
        return;
    }
    // Board size, komi and level are sent once per conversation, and again only after
    // MarkReconfigure.
    if (!reconfigure || owner == nullptr) {
        return;
    }
    const Board& board = owner->board;
    SendOne(GtpIntCommand("boardsize", board.size));
    SendOne(GtpKomiCommand(board.komi));
    if (board.handicap > 1) {
        SendOne(GtpIntCommand("fixed_handicap", board.handicap));
    }
    if (options.sendLevel) {
        SendOne(GtpIntCommand("level", level));
    }
    engineLineKnown = false;  // boardsize clears the board
    reconfigure = false;
}

void EngineClient::RequestMove(StoneColor colour) {
    Prepare();
    if (!connected || owner == nullptr) {
        return;
    }
    auto start = std::chrono::steady_clock::now();
    int size = owner->board.size;
    std::vector<std::string> plays;
    const GameNode* current = owner->collection.Current();
    // Follows the selected variation from the root and stops after the current node, so later
    // moves of the line are not sent.
    for (const GameNode* node = owner->collection.Root(); node != nullptr;
         node = node->SelectedChild()) {
        AppendNodeCommands(*node, size, plays);
        if (node == current) {
            break;
        }
    }
    if (busy) {
        // The outstanding genmove will still be played on the engine's
        // board, and its reply dropped: what the board holds is not known.
        engineLineKnown = false;
    }
    std::vector<std::string> lines;
    SyncCommands(plays, lines);
    requestLine = std::move(plays);
    requestColour = colour;
    engineLineKnown = false;  // until the genmove reply tells what was played
    // Everything is recorded before the first line goes out: the replies may
    // come back before Send returns.
    {
        std::lock_guard lock(outputMutex);
        // The number the genmove will get. After version, boardsize, komi and level, commandsSent
        // is 4; with clear_board and two plays in lines the genmove is number 7, so seven replies
        // come before it.
        genmoveIndex = commandsSent + lines.size();
    }
    ++requestSerial;
    awaitedGenmove = genmoveIndex;
    {
        std::lock_guard lock(noticeMutex);
        requestStart = start;
        expectReplay = genmoveIndex;
        // The zero time marks the replay as unfinished; DeliverNotifications then uses the arrival
        // of the move instead.
        replayDone = {};
    }
    deadlineNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     (std::chrono::steady_clock::now() + options.replyTimeout).time_since_epoch())
                     .count();
    busy = true;
    lines.emplace_back(colour == StoneColor::White ? "3 genmove white" : "3 genmove black");
    std::vector<std::string_view> views(lines.begin(), lines.end());
    SendLines(views.data(), views.size());
    // SendLines wakes the reader only when output is left over, so it is woken here in any case,
    // after the new deadline has been stored.
    WakeReader();
}

void EngineClient::SyncCommands(const std::vector<std::string>& plays,
                                std::vector<std::string>& out) const {
    // More undos than this and a replay is as quick.
    constexpr std::size_t kMaxUndo = 16;
    if (engineLineKnown && options.incrementalSync) {
        std::size_t common = 0;
        while (common < engineLine.size() && common < plays.size() &&
               engineLine[common] == plays[common]) {
            ++common;
        }
        std::size_t back = engineLine.size() - common;
        // Plays that only extend the held line need no undo, so they are sent even to an engine
        // without it. With 16 plays to take back undo is still used, with 17 the line is replayed.
        if (back == 0 || (options.canUndo && back <= kMaxUndo)) {
            out.insert(out.end(), back, "undo");
            out.insert(out.end(), plays.begin() + static_cast<std::ptrdiff_t>(common), plays.end());
            return;
        }
    }
    out.emplace_back("clear_board");
    out.insert(out.end(), plays.begin(), plays.end());
}

void EngineClient::SetLevel(int newLevel) {
    // Kept even while no engine runs: Prepare sends it when the next conversation is configured.
    level = newLevel;
    if (connected && options.sendLevel) {
        SendOne(GtpIntCommand("level", level));
    }
}

std::u16string EngineClient::VersionText() const {
    std::lock_guard lock(noticeMutex);
    return name + u" " + version;
}

RequestTiming EngineClient::LastRequestTiming() const {
    std::lock_guard lock(noticeMutex);
    return lastTiming;
}

void EngineClient::Queue(Notice notice) {
    // wakeUp is copied and called after the lock is released, so a callback that takes
    // noticeMutex, for example through DeliverNotifications, does not deadlock.
    WakeUp wake;
    {
        std::lock_guard lock(noticeMutex);
        notices.push_back(std::move(notice));
        wake = wakeUp;
    }
    if (wake) {
        wake();
    }
}

void EngineClient::QueueError(std::uint64_t noticeSession, std::u16string text) {
    // The reply number 0 has no meaning here: DeliverNotifications handles errors before it looks
    // at the number.
    Queue({noticeSession, 0, kNotifyError, std::move(text), std::chrono::steady_clock::now()});
}

bool EngineClient::IsPlayableReply(std::u16string_view reply) const {
    if (owner == nullptr) {
        return true;
    }
    const Board& board = owner->board;
    std::optional<Point> point = ParseMoveReply(reply, board.size);
    if (!point) {
        return false;
    }
    return *point == kPass || board.ColorAt(point->row, point->col) == StoneColor::Empty;
}

void EngineClient::DeliverNotifications() {
    while (true) {
        // One notice is taken per round and the lock released before the handler runs, because the
        // handler may stop the engine or request a move, and both lock noticeMutex.
        Notice notice;
        {
            std::lock_guard lock(noticeMutex);
            if (notices.empty()) {
                return;
            }
            notice = std::move(notices.front());
            notices.pop_front();
        }
        // The session may also change inside this loop, when a handler stops or restarts the
        // engine.
        if (notice.session != session) {
            continue;
        }
        if (notice.code != kNotifyMove) {
            engineLineKnown = false;
            if (handler) {
                handler({EngineEvent::Kind::Error, kPass, notice.text});
            }
            continue;
        }
        // If a request with genmove number 7 was replaced by one with number 12, the reply
        // numbered 7 is dropped here.
        if (!busy || notice.reply < genmoveIndex) {
            engineLineKnown = false;  // its move is on the engine's board all the same
            continue;                 // the answer to a request that is no longer outstanding
        }
        {
            std::lock_guard lock(noticeMutex);
            auto done =
                replayDone == std::chrono::steady_clock::time_point{} ? notice.arrived : replayDone;
            lastTiming.replay = done - requestStart;
            lastTiming.think = notice.arrived - done;
            lastTiming.handOver = std::chrono::steady_clock::now() - notice.arrived;
        }
        if (!IsPlayableReply(notice.text)) {
            // Off the board or on a stone: the game cannot go on with it.
            busy = false;
            engineLineKnown = false;
            // Cuts the two characters of the reply's start and the spaces after them: "=3 D4"
            // gives "D4" for the message.
            std::u16string_view vertex = std::u16string_view(notice.text).substr(2);
            while (!vertex.empty() && vertex.front() == u' ') {
                vertex.remove_prefix(1);
            }
            if (handler) {
                handler(
                    {EngineEvent::Kind::Error, kPass,
                     FormatText(LoadString(kTextImpossibleMove), {name, ShortReplyText(vertex)})});
            }
            continue;
        }
        // The engine played its move on its own board (a resignation plays
        // nothing there).
        engineLine = std::move(requestLine);
        std::optional<Point> point =
            owner != nullptr ? ParseMoveReply(notice.text, owner->board.size) : std::nullopt;
        if (point && !IsResignReply(notice.text)) {
            std::string vertex = point->IsPass() ? "pass" : GtpVertex(*point, owner->board.size);
            // SyncCommands compares these texts with the plays of the next request, so the
            // spelling must match theirs exactly, or the engine's own move would be undone and
            // played again.
            engineLine.push_back(requestColour == StoneColor::White ? "2 play white " + vertex
                                                                    : "1 play black " + vertex);
        }
        engineLineKnown = point.has_value();
        // Noted before the handler runs, since it may stop the engine or request another move;
        // clearing busy after that would hide the new request.
        std::uint64_t mySession = session;
        std::uint64_t myRequest = requestSerial;
        if (handler) {
            handler(MoveEventOf(notice.text, owner ? owner->board.size : 19));
        }
        if (session == mySession && requestSerial == myRequest) {
            busy = false;  // unless the handler asked for the next move already
        }
    }
}

}  // namespace kalvano
