#include "engine/EngineClient.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "engine/EngineSocket.h"
#include "engine/GtpText.h"
#include "model/GameCollection.h"
#include "model/GameDocument.h"
#include "resources/Strings.h"
#include "text/Text.h"

namespace kalvano {

namespace {

std::u16string ErrorText(int id, int error) {
    return FormatText(LoadString(id), {error});
}

}  // namespace

EngineOptions EngineOptionsFromSettings(std::u16string_view gnuGoArgs, int engineTimeoutSeconds) {
    EngineOptions options;
    options.extraArguments = SplitEngineArguments(gnuGoArgs);
    if (engineTimeoutSeconds > 0) {
        options.replyTimeout = std::chrono::seconds(engineTimeoutSeconds);
    }
    return options;
}

EngineClient::EngineClient(EngineOptions engineOptions) : options(std::move(engineOptions)) {}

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
    if (!available) {
        enabled = false;
    }
}

void EngineClient::SetOptions(EngineOptions newOptions) {
    options = std::move(newOptions);
    if (owner != nullptr) {
        FindProgram();
    }
}

void EngineClient::SetNotify(NotifyHandler newHandler, WakeUp newWakeUp) {
    handler = std::move(newHandler);
    std::lock_guard lock(noticeMutex);
    wakeUp = std::move(newWakeUp);
}

void EngineClient::SetEnabled(bool on) {
    if (!available) {
        enabled = false;
        return;
    }
    if (enabled && !on) {
        Stop();
    }
    enabled = on;
}

bool EngineClient::Start() {
    Stop();
    connected = false;
    busy = false;
    reconfigure = true;
    std::uint64_t mySession = ++session;
    sendFailed = false;
    connectError = 0;
    {
        std::lock_guard lock(outputMutex);
        commandsSent = 0;
        output.clear();
    }
    genmoveIndex = 0;
    {
        std::lock_guard lock(noticeMutex);
        repliesSeen = 0;
        expectReplay = 0;
    }
    awaitedGenmove = 0;

    if (program.empty()) {
        FindProgram();
    }
    std::string path = program;
    EngineListener listener;
    int error = 0;
    bool listening = listener.Open(error);
    std::vector<std::string> arguments = {"--mode", "gtp", "--gtp-connect",
                                          "127.0.0.1:" + std::to_string(listener.Port()),
                                          "--quiet"};
    startedRules = owner ? owner->rules : Rules::Japanese;
    arguments.push_back(GnuGoRulesArgument(startedRules));
    arguments.insert(arguments.end(), options.extraArguments.begin(), options.extraArguments.end());
    if (!listening) {
        // Without a port to give the engine there is nothing to start; the
        // failure shows at the first command, as a failed connection does.
        connectError = error;
    } else if (!process.Spawn(path, arguments, error)) {
        QueueError(mySession, std::u16string(LoadString(kTextCannotStart)));
        return false;
    } else {
        socket = listener.AcceptOne(
            process.Pid(), options.connectTimeout, [this] { return process.HasExited(); }, error);
        if (socket < 0) {
            connectError = error;
            process.Kill();
        }
    }

    if (socket >= 0) {
        int on = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            connectError = errno;
            close(socket);
            socket = -1;
            process.Kill();
        }
    }
    engineRunning = true;
    readerEnded = false;
    connected = true;
    if (socket >= 0) {
        readerThread = std::thread(&EngineClient::ReaderLoop, this, mySession);
    }
    Send("0 version");
    return true;
}

void EngineClient::Stop() {
    ++session;  // whatever is still queued belongs to the conversation ending here
    engineRunning = false;
    WakeReader();
    process.Kill();
    if (readerThread.joinable()) {
        readerThread.join();
    }
    CloseConnection();
    {
        std::lock_guard lock(noticeMutex);
        notices.clear();
    }
    deadlineNs = 0;
    busy = false;
    connected = false;
    reconfigure = true;
}

void EngineClient::CloseConnection() {
    if (socket >= 0) {
        shutdown(socket, SHUT_RD);
        close(socket);
        socket = -1;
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
        [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
    }
}

void EngineClient::Send(std::string_view line) {
    SendLines(&line, 1);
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
    if (socket < 0) {
        FailSend(connectError != 0 ? connectError : ENOTCONN);
        return;
    }
    int error = 0;
    bool ok = true;
    bool left = false;
    {
        std::lock_guard lock(outputMutex);
        commandsSent += count;
        bool idle = output.empty();
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t start = output.size();
            AppendUtf16ToAnsi(output, AsciiToUtf16(lines[i]));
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
    if (!ok) {
        FailSend(error);
    } else if (left) {
        WakeReader();
    }
}

bool EngineClient::FlushLocked(int& error) {
    while (!output.empty()) {
        ssize_t n = ::send(socket, output.data(), output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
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
    QueueError(session, ErrorText(kTextSendFailed, error));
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
    if (!reconfigure || owner == nullptr) {
        return;
    }
    const Board& board = owner->board;
    Send(GtpIntCommand("boardsize", board.size));
    Send(GtpKomiCommand(board.komi));
    if (board.handicap > 1) {
        Send(GtpIntCommand("fixed_handicap", board.handicap));
    }
    Send(GtpIntCommand("level", level));
    reconfigure = false;
}

void EngineClient::RequestMove(StoneColor colour) {
    Prepare();
    if (!connected || owner == nullptr) {
        return;
    }
    auto start = std::chrono::steady_clock::now();
    int size = owner->board.size;
    std::vector<std::string> lines;
    lines.emplace_back("clear_board");
    const GameNode* current = owner->collection.Current();
    for (const GameNode* node = owner->collection.Root(); node != nullptr;
         node = node->SelectedChild()) {
        AppendNodeCommands(*node, size, lines);
        if (node == current) {
            break;
        }
    }
    // Everything is recorded before the first line goes out: the replies may
    // come back before Send returns.
    {
        std::lock_guard lock(outputMutex);
        genmoveIndex = commandsSent + lines.size();
    }
    ++requestSerial;
    awaitedGenmove = genmoveIndex;
    {
        std::lock_guard lock(noticeMutex);
        requestStart = start;
        expectReplay = genmoveIndex;
        replayDone = {};
    }
    deadlineNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     (std::chrono::steady_clock::now() + options.replyTimeout).time_since_epoch())
                     .count();
    busy = true;
    lines.emplace_back(colour == StoneColor::White ? "3 genmove white" : "3 genmove black");
    std::vector<std::string_view> views(lines.begin(), lines.end());
    SendLines(views.data(), views.size());
    WakeReader();
}

void EngineClient::SetLevel(int newLevel) {
    level = newLevel;
    if (connected) {
        Send(GtpIntCommand("level", level));
    }
}

std::u16string EngineClient::VersionText() const {
    std::lock_guard lock(noticeMutex);
    return u"GNU Go " + version;
}

RequestTiming EngineClient::LastRequestTiming() const {
    std::lock_guard lock(noticeMutex);
    return lastTiming;
}

void EngineClient::Queue(Notice notice) {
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
    Queue({noticeSession, 0, kNotifyError, std::move(text), std::chrono::steady_clock::now()});
}

void EngineClient::DeliverNotifications() {
    while (true) {
        Notice notice;
        {
            std::lock_guard lock(noticeMutex);
            if (notices.empty()) {
                return;
            }
            notice = std::move(notices.front());
            notices.pop_front();
        }
        if (notice.session != session) {
            continue;
        }
        if (notice.code != kNotifyMove) {
            if (handler) {
                handler({EngineEvent::Kind::Error, kPass, notice.text});
            }
            continue;
        }
        if (!busy || notice.reply < genmoveIndex) {
            continue;  // the answer to a request that is no longer outstanding
        }
        {
            std::lock_guard lock(noticeMutex);
            auto done =
                replayDone == std::chrono::steady_clock::time_point{} ? notice.arrived : replayDone;
            lastTiming.replay = done - requestStart;
            lastTiming.think = notice.arrived - done;
            lastTiming.handOver = std::chrono::steady_clock::now() - notice.arrived;
        }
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
