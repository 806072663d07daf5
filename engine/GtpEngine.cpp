/*
 * Runs a GTP engine as a child process and pairs its replies with commands purely by order.
 * Enqueue writes a command or leaves it in output_ and queues a Pending; the reader thread flushes
 * the rest, cuts incoming bytes into lines and feeds them to HandleLine, which answers the front
 * of pending_. mutex_ guards this shared state and is released before handlers run, since they may
 * take other locks or send again. Start must succeed before commands are accepted, and a dialect
 * must be known before an analysis. The first failure refuses further commands until the next
 * Start.
 */
#include "engine/GtpEngine.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "resources/Strings.h"
#include "text/Text.h"

namespace kalvano {

namespace {

// The texts of the failures (caption 411), shared with the game engine.
constexpr int kTextSendFailed = 304;
constexpr int kTextReceiveFailed = 305;
constexpr int kTextEnded = 306;
constexpr int kTextCannotStart = 409;
// Filled with the engine's name and the wait in whole seconds.
constexpr int kTextNoReply = 4200;
constexpr int kTextExitCode = 4203;
// Filled with the engine's name, the signal number and its description.
constexpr int kTextSignal = 4204;

// The GNU strerror_r may return a static string and leave buffer untouched, so its return value is
// used and not the buffer.
std::u16string SystemText(int error) {
    char buffer[256];
    return Utf8ToUtf16(strerror_r(error, buffer, sizeof buffer));
}

// "/opt/katago" gives "katago"; a path without a slash comes back whole.
std::string BaseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Compares only the start of each argument, so "-t4" counts as "-t".
bool HasArgument(const std::vector<std::string>& arguments, std::string_view prefix) {
    return std::any_of(arguments.begin(), arguments.end(), [&](const std::string& a) {
        return a.compare(0, prefix.size(), prefix) == 0;
    });
}

}  // namespace

// Splits by hand in one pass. Quotes only switch the splitting off and are dropped themselves, so
// a"b c"d becomes the single word "ab cd".
std::optional<EngineProfile> ProfileFromCommandLine(std::string name,
                                                    std::string_view commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            // A quote opens a word even with nothing inside it, so "" yields an empty argument
            // instead of vanishing.
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) {
                words.push_back(std::move(word));
                // A moved-from string has unspecified contents; clearing it makes it a valid empty
                // start for the next word.
                word.clear();
            }
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    // The last word has no space after it to push it out of the loop.
    if (inWord) {
        words.push_back(std::move(word));
    }
    if (words.empty() || words[0].empty()) {
        return std::nullopt;
    }
    EngineProfile profile;
    profile.program = words[0];
    // A bare program name is looked for on PATH, as a shell would (but no
    // shell runs it).
    if (profile.program.find('/') == std::string::npos) {
        // Without PATH, or without a match in it, the bare name stays as the program.
        if (const char* path = std::getenv("PATH")) {
            std::string_view rest(path);
            while (!rest.empty()) {
                std::string_view dir = rest.substr(0, rest.find(':'));
                // Drops the entry and its colon; min covers the last entry, which has none. With
                // "/a:/b", 3 characters go first, then min(2, 3) = 2, and rest is empty.
                rest.remove_prefix(std::min(rest.size(), dir.size() + 1));
                std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + words[0];
                // Empty PATH entries are skipped, so the current directory is not searched through
                // them.
                if (!dir.empty() && IsExecutableFile(candidate)) {
                    profile.program = candidate;
                    break;
                }
            }
        }
    }
    profile.arguments.assign(words.begin() + 1, words.end());
    // The default name comes from the resolved program, without its directory.
    profile.name = name.empty() ? BaseName(profile.program) : std::move(name);
    return profile;
}

std::string ProfileCommandLine(const EngineProfile& profile) {
    // An empty word is quoted too, otherwise it would be lost when the line is split again.
    auto quote = [](const std::string& word) {
        return word.empty() || word.find_first_of(" \t") != std::string::npos ? "\"" + word + "\""
                                                                              : word;
    };
    std::string line = quote(profile.program);
    for (const std::string& a : profile.arguments) {
        line += ' ';
        line += quote(a);
    }
    return line;
}

// Recognises the engine by its file name alone, so a directory called "katago" does not count.
// Other programs get their profile back unchanged.
EngineProfile SingleThreadProfile(const EngineProfile& profile) {
    EngineProfile single = profile;
    std::string base = BaseName(profile.program);
    if (base.find("leelaz") != std::string::npos) {
        if (!HasArgument(profile.arguments, "-t") && !HasArgument(profile.arguments, "--threads")) {
            single.arguments.insert(single.arguments.end(), {"-t", "1"});
        }
    } else if (base.find("katago") != std::string::npos) {
        if (!HasArgument(profile.arguments, "-override-config")) {
            single.arguments.insert(single.arguments.end(),
                                    {"-override-config", "numSearchThreads=1"});
        }
    }
    return single;
}

// name16_ is made from profile_.name, not from the parameter, which has been moved from by then;
// this relies on profile_ being declared before name16_.
GtpEngine::GtpEngine(EngineProfile profile)
    : profile_(std::move(profile)), name16_(Utf8ToUtf16(profile_.name)) {}

// The reader uses this object's members, and destroying a joinable std::thread would terminate the
// program, so the thread must be joined first.
GtpEngine::~GtpEngine() {
    Stop();
}

// Also serves as a restart: the old conversation is stopped, then its failure and leftover output
// are cleared so that Enqueue accepts commands again.
bool GtpEngine::Start(std::u16string& message) {
    Stop();
    {
        std::lock_guard lock(mutex_);
        failure_.clear();
        output_.clear();
        pending_.clear();
        state_ = State::Idle;
    }
    int error = 0;
    if (!process_.Spawn(profile_.program, profile_.arguments, error, toEngine_, fromEngine_) ||
        pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Spawn reports through error; if that is still 0, it was pipe2 that failed and errno
        // holds the reason.
        if (error == 0) {
            error = errno;
        }
        // The engine may already be running when pipe2 fails, so it is killed here as well.
        process_.Kill();
        for (int* fd : {&toEngine_, &fromEngine_, &wake_[0], &wake_[1]}) {
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
        }
        message = FormatText(LoadString(kTextCannotStart), {name16_, SystemText(error)});
        return false;
    }
    // Set before the thread starts, because ReaderLoop returns as soon as it sees running_ false.
    running_ = true;
    reader_ = std::thread(&GtpEngine::ReaderLoop, this);
    return true;
}

// The order matters: running_ is cleared and the reader woken so that it leaves poll, then it is
// joined, and only then are the descriptors closed that it was using. Must not be called from a
// handler on the reader thread, which would be joining itself.
void GtpEngine::Stop() {
    bool wasRunning = running_.exchange(false);
    Wake();
    process_.Kill();
    if (reader_.joinable()) {
        reader_.join();
    }
    for (int* fd : {&toEngine_, &fromEngine_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
    // Taken out under the lock and answered after it, since a handler may call Send or Failure,
    // which lock mutex_ again.
    std::deque<Pending> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(pending_);
        output_.clear();
        state_ = State::Idle;
        // An earlier failure keeps its own message. The text is stored directly and not through
        // Fail, so a deliberate stop does not call the failure handler.
        if (wasRunning && failure_.empty()) {
            failure_ = FormatText(LoadString(kTextEnded), {name16_});
        }
    }
    for (Pending& p : left) {
        if (p.done) {
            p.done(GtpReply{});
        }
    }
}

// The pipe is non-blocking, and a failed write because it is full does no harm: the bytes already
// in it wake the reader.
void GtpEngine::Wake() {
    if (wake_[1] >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = write(wake_[1], &byte, 1);
    }
}

std::u16string GtpEngine::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

// Writes straight away only when nothing is waiting, otherwise appends, so commands leave in the
// order they were queued. Runs on the caller's thread, and so does the observer for outgoing
// lines.
void GtpEngine::Enqueue(std::string_view line, Pending pending) {
    std::string text(line);
    // A line break inside would make two commands out of one, and the extra reply would shift the
    // pairing of all later ones.
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    if (lineObserver_) {
        lineObserver_(true, text);
    }
    bool failed;
    bool writeFailed = false;
    {
        std::lock_guard lock(mutex_);
        // Checked under the lock, so a command is either queued before Stop or ReaderLoop empties
        // pending_, and answered there, or refused here.
        failed = !failure_.empty() || !running_;
        if (!failed) {
            bool idle = output_.empty();
            output_ += text;
            output_ += '\n';
            if (idle && !FlushLocked()) {
                failed = writeFailed = true;
            } else {
                // Queued under the same lock as the write, so the reader cannot handle the reply
                // before its Pending exists.
                pending_.push_back(std::move(pending));
            }
        }
    }
    if (failed) {
        if (writeFailed) {
            // Called after the lock is released, because Fail locks mutex_ itself.
            Fail(FormatText(LoadString(kTextSendFailed), {name16_, SystemText(EPIPE)}));
        }
        // A command that never went out is answered as failed at once.
        if (pending.done) {
            pending.done(GtpReply{});
        }
        return;
    }
    // The reader may be asleep in poll without watching toEngine_; waking it makes it look at
    // output_ again.
    Wake();
}

// The caller holds mutex_. True means no error, not that everything went out: of 10 bytes with 6
// taken and the pipe then full, 4 stay in output_ for the reader to send. False means the pipe is
// broken.
bool GtpEngine::FlushLocked() {
    while (!output_.empty()) {
        ssize_t n = write(toEngine_, output_.data(), output_.size());
        if (n > 0) {
            output_.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        } else {
            return false;
        }
    }
    return true;
}

void GtpEngine::Send(std::string_view line, ReplyHandler done) {
    Pending pending;
    pending.done = std::move(done);
    Enqueue(line, std::move(pending));
}

// Must not run on the reader thread: the reply is delivered by that thread, so the wait could only
// time out.
GtpReply GtpEngine::Command(std::string_view line, std::chrono::milliseconds timeout) {
    struct Waiter {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        GtpReply reply;
    };
    // Shared with the callback, so that the callback never touches a waiter that has gone out of
    // scope.
    auto waiter = std::make_shared<Waiter>();
    Send(line, [waiter](const GtpReply& reply) {
        std::lock_guard lock(waiter->mutex);
        waiter->reply = reply;
        waiter->done = true;
        waiter->cv.notify_all();
    });
    std::unique_lock lock(waiter->mutex);
    if (!waiter->cv.wait_for(lock, timeout, [&] { return waiter->done; })) {
        // Stop answers the pending command on this thread, and that callback locks waiter->mutex;
        // keeping it locked would deadlock.
        lock.unlock();
        auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
        Fail(FormatText(LoadString(kTextNoReply),
                        {name16_, static_cast<int>(std::max<std::int64_t>(1, seconds))}));
        // Comes after Fail, so the missing reply stays the recorded reason. The conversation
        // cannot go on, as a late reply would be taken for the next command's.
        Stop();
        return {};
    }
    return waiter->reply;
}

// Each command is sent only if the one before succeeded, so version.ok stands for all three.
bool GtpEngine::Identify(std::chrono::milliseconds timeout, std::u16string& message) {
    GtpReply list = Command("list_commands", timeout);
    GtpReply name = list.ok ? Command("name", timeout) : GtpReply{};
    GtpReply version = name.ok ? Command("version", timeout) : GtpReply{};
    if (!version.ok) {
        message = Failure();
        // No recorded failure means the engine is alive but answered with "?".
        if (message.empty()) {
            message = FormatText(LoadString(kTextReceiveFailed), {name16_, SystemText(EPROTO)});
        }
        return false;
    }
    commands_.clear();
    std::size_t start = 0;
    // Handles the last line without a newline too: for "name\nversion" start goes 0, 5, 13, and 13
    // is past the size of 12.
    while (start <= list.text.size()) {
        std::size_t end = list.text.find('\n', start);
        if (end == std::string::npos) {
            end = list.text.size();
        }
        std::string command = list.text.substr(start, end - start);
        while (!command.empty() && command.back() == ' ') {
            command.pop_back();
        }
        if (!command.empty()) {
            commands_.insert(command);
        }
        start = end + 1;
    }
    engineName_ = name.text;
    engineVersion_ = version.text;
    if (Knows("kata-analyze")) {
        dialect_ = AnalysisDialect::Kata;
    } else if (Knows("lz-analyze")) {
        dialect_ = AnalysisDialect::Leela;
    } else {
        dialect_.reset();
    }
    return true;
}

// Does not wait for the engine's answer, so true does not mean that it accepted the command. No
// done handler is set, and after a refusal handler is simply not called.
bool GtpEngine::StartAnalysis(StoneColor side, int boardSize, int intervalCs, bool ownership,
                              AnalysisHandler handler) {
    if (!dialect_) {
        return false;
    }
    std::string line = *dialect_ == AnalysisDialect::Kata ? "kata-analyze " : "lz-analyze ";
    line += side == StoneColor::White ? "W " : "B ";
    // An interval of zero or less becomes 1.
    line += std::to_string(std::max(1, intervalCs));
    if (ownership && *dialect_ == AnalysisDialect::Kata) {
        line += " ownership true";
    }
    Pending pending;
    pending.analysis = true;
    pending.handler = std::move(handler);
    pending.dialect = *dialect_;
    pending.boardSize = boardSize;
    Enqueue(line, std::move(pending));
    return true;
}

// Blocks the caller while the reader thread fills Latest. Like Command, it must not run on the
// reader thread.
std::optional<AnalysisUpdate> GtpEngine::AnalyseFor(StoneColor side, int boardSize, int visits,
                                                    std::chrono::milliseconds limit,
                                                    std::u16string& message) {
    struct Latest {
        std::mutex mutex;
        std::condition_variable cv;
        std::optional<AnalysisUpdate> update;
        std::chrono::steady_clock::time_point at;
        int updates = 0;
        bool answered = false;  // the analysis command's reply came
        bool accepted = false;
    };
    // Shared because analysing_ may keep the handler, and with it Latest, after this call has
    // returned.
    auto latest = std::make_shared<Latest>();
    if (!dialect_) {
        message = FormatText(LoadString(kTextReceiveFailed), {name16_, SystemText(ENOSYS)});
        return std::nullopt;
    }
    std::string line = *dialect_ == AnalysisDialect::Kata ? "kata-analyze " : "lz-analyze ";
    line += side == StoneColor::White ? "W 1" : "B 1";
    Pending pending;
    pending.analysis = true;
    pending.dialect = *dialect_;
    pending.boardSize = boardSize;
    pending.done = [latest](const GtpReply& reply) {
        std::lock_guard lock(latest->mutex);
        latest->answered = true;
        latest->accepted = reply.ok;
        latest->cv.notify_all();
    };
    pending.handler = [latest](const AnalysisUpdate& update) {
        std::lock_guard lock(latest->mutex);
        latest->update = update;
        latest->at = std::chrono::steady_clock::now();
        ++latest->updates;
        latest->cv.notify_all();
    };
    Enqueue(line, std::move(pending));
    // An engine with its own visit limit stops searching below ours: a
    // second without a new update ends the wait as well.
    constexpr auto kQuiet = std::chrono::seconds(1);
    auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<AnalysisUpdate> result;
    {
        std::unique_lock lock(latest->mutex);
        while (true) {
            auto now = std::chrono::steady_clock::now();
            // The root counts one visit of its own beside its candidates'.
            if (latest->update && latest->update->visits + 1 >= visits) {
                break;
            }
            if (now >= deadline || !running_ || !Failure().empty() ||
                (latest->answered && !latest->accepted)) {
                break;
            }
            // Counts only from the first update on, so a slow start may use the whole limit.
            if (latest->update && now - latest->at >= kQuiet) {
                break;
            }
            // A failure after the analysis was accepted does not notify cv, so the loop looks at
            // running_ and Failure() again at least every 50 ms or so.
            auto wakeAt = std::min(deadline, now + std::chrono::milliseconds(50));
            latest->cv.wait_until(lock, wakeAt);
        }
        result = latest->update;
        // The lock is released before Stop, which joins the reader and answers the pending command
        // here; both may need latest->mutex.
        if (!latest->answered && Failure().empty()) {
            // Not even the analysis command was answered: the engine is stuck.
            lock.unlock();
            auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
            Fail(FormatText(LoadString(kTextNoReply),
                            {name16_, static_cast<int>(std::max<std::int64_t>(1, seconds))}));
            Stop();
            message = Failure();
            return std::nullopt;
        }
    }
    // Any command ends the analysis; its reply says the engine is still in
    // step with us.
    GtpReply stop = Command("name", std::chrono::seconds(30));
    // An analysis that was refused or brought no update leaves result empty even when the engine
    // still answers.
    if (!stop.ok || !result) {
        message = Failure();
        if (message.empty()) {
            message = FormatText(
                LoadString(kTextNoReply),
                {name16_, static_cast<int>(
                              std::chrono::duration_cast<std::chrono::seconds>(limit).count())});
        }
        return std::nullopt;
    }
    return result;
}

// Keeps only the first failure, since later ones are usually its consequences. The handler runs
// without the lock, on whichever thread found the failure.
void GtpEngine::Fail(std::u16string message) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        if (failure_.empty()) {
            failure_ = message;
            first = true;
        }
    }
    if (first && failureHandler_) {
        failureHandler_(message);
    }
}

void GtpEngine::ReaderLoop() {
    std::string line;
    bool dropping = false;  // the rest of an over-long line
    char buffer[65536];
    pid_t pid = process_.Pid();
    // Output can end shortly before the process can be seen to have exited, so its exit is looked
    // for up to 500 times, 4 ms apart, about 2 seconds, before the general text is used.
    auto ended = [&] {
        for (int i = 0; i < 500; ++i) {
            bool signalled = false;
            int code = 0;
            if (EngineProcess::PeekExit(pid, signalled, code)) {
                if (signalled) {
                    const char* what = sigdescr_np(code);
                    return FormatText(LoadString(kTextSignal),
                                      {name16_, code, Utf8ToUtf16(what ? what : "?")});
                }
                return FormatText(LoadString(kTextExitCode), {name16_, code});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return FormatText(LoadString(kTextEnded), {name16_});
    };
    // Fail goes first: once failure_ is set Enqueue refuses new commands, so the swap below
    // catches all that were queued.
    auto failAll = [&](std::u16string message) {
        Fail(std::move(message));
        running_ = false;
        std::deque<Pending> left;
        {
            std::lock_guard lock(mutex_);
            left.swap(pending_);
            state_ = State::Idle;
        }
        for (Pending& p : left) {
            if (p.done) {
                p.done(GtpReply{});
            }
        }
    };
    while (running_) {
        bool wantWrite;
        {
            std::lock_guard lock(mutex_);
            wantWrite = !output_.empty();
        }
        // poll ignores a negative descriptor. toEngine_ is watched only while there is output,
        // because a writable pipe would otherwise end every poll at once and keep the loop
        // spinning.
        pollfd fds[3] = {{fromEngine_, POLLIN, 0},
                         {wake_[0], POLLIN, 0},
                         {wantWrite ? toEngine_ : -1, POLLOUT, 0}};
        // There is no time limit, so Stop and Enqueue depend on the wake pipe to be noticed.
        int ready = poll(fds, 3, -1);
        if (!running_) {
            return;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            failAll(FormatText(LoadString(kTextReceiveFailed), {name16_, SystemText(errno)}));
            return;
        }
        if (fds[1].revents != 0) {
            char drain[64];
            // Empties the non-blocking pipe until read fails; bytes left behind would make the
            // next poll return immediately.
            while (read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[2].revents & (POLLOUT | POLLERR)) {
            bool ok;
            {
                std::lock_guard lock(mutex_);
                // POLLERR on the writing end means that the engine's reading end is closed.
                ok = (fds[2].revents & POLLERR) == 0 && FlushLocked();
            }
            if (!ok) {
                failAll(FormatText(LoadString(kTextSendFailed), {name16_, SystemText(EPIPE)}));
                return;
            }
        }
        // POLLHUP can come without POLLIN; reading then returns 0, which leads to the exit message
        // below.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = read(fromEngine_, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                    continue;
                }
                failAll(FormatText(LoadString(kTextReceiveFailed), {name16_, SystemText(errno)}));
                return;
            }
            if (n == 0) {
                failAll(ended());
                return;
            }
            std::string_view bytes(buffer, static_cast<std::size_t>(n));
            // A read may end anywhere, so line carries the unfinished part over: "= Leela Ze"
            // waits there until "ro\n" completes it.
            while (!bytes.empty()) {
                std::size_t newline = bytes.find('\n');
                std::string_view piece = bytes.substr(0, newline);
                if (!dropping) {
                    // From here the bytes are skipped up to the next newline, and HandleLine hears
                    // nothing of that line.
                    if (line.size() + piece.size() > kMaxLine) {
                        dropping = true;
                        line.clear();
                    } else {
                        line.append(piece);
                    }
                }
                if (newline == std::string_view::npos) {
                    break;
                }
                bytes.remove_prefix(newline + 1);
                if (!dropping) {
                    // Turns a "\r\n" blank line into an empty one, which HandleLine needs to see
                    // the end of a reply.
                    if (!line.empty() && line.back() == '\r') {
                        line.pop_back();
                    }
                    HandleLine(line);
                }
                dropping = false;
                line.clear();
            }
        }
    }
}

// A state machine on the reader thread. An ordinary reply goes from Idle to InReply and is
// answered at its blank line; an accepted analysis is answered at its first line, since its blank
// line comes only when the analysis ends.
void GtpEngine::HandleLine(std::string_view line) {
    if (lineObserver_ && !line.empty()) {
        lineObserver_(false, line);
    }
    ReplyHandler done;
    GtpReply finished;
    AnalysisHandler analysisHandler;
    std::optional<AnalysisUpdate> update;
    {
        std::unique_lock lock(mutex_);
        if (state_ == State::Analysing) {
            if (line.empty()) {
                state_ = State::Idle;  // the analysis ended
                return;
            }
            if (line.compare(0, 5, "info ") == 0) {
                AnalysisDialect dialect = analysing_.dialect;
                int size = analysing_.boardSize;
                analysisHandler = analysing_.handler;
                // The handler and settings were copied under the lock, so parsing and the handler
                // do not hold up threads that are sending.
                lock.unlock();
                // Parsed here, on the reader thread; a malformed line is skipped.
                update = ParseAnalysisLine(line, dialect, size);
                if (update && analysisHandler) {
                    analysisHandler(*update);
                }
                return;
            }
            if (line[0] != '=' && line[0] != '?') {
                return;  // other words of the engine while it analyses
            }
            // Falls through to the Idle branch below, which reads this same line as the start of
            // the next reply.
            state_ = State::Idle;  // a reply without the blank line first
        }
        if (state_ == State::Idle) {
            if (line.empty() || (line[0] != '=' && line[0] != '?')) {
                return;  // not a reply: the engine's chatter
            }
            // Skips the mark, an optional number and one space: for "=12 KataGo" words goes 1, 3,
            // 4 and the text is "KataGo". The number is not compared with anything.
            std::size_t words = 1;
            while (words < line.size() && line[words] >= '0' && line[words] <= '9') {
                ++words;
            }
            if (words < line.size() && line[words] == ' ') {
                ++words;
            }
            reply_ = GtpReply{line[0] == '=', std::string(line.substr(words))};
            // Decided at the first line. A command queued before the blank line would otherwise be
            // answered by a reply that is not its own.
            unasked_ = pending_.empty();
            if (unasked_) {
                state_ = State::InReply;  // read up to its end and drop it
                return;
            }
            // A refused analysis takes the other branch and is finished like any ordinary reply.
            if (pending_.front().analysis && reply_.ok) {
                analysing_ = std::move(pending_.front());
                pending_.pop_front();
                state_ = State::Analysing;
                // Copied, not moved, because analysing_ stays in use for the info lines that
                // follow.
                done = analysing_.done;
                finished = reply_;
            } else {
                state_ = State::InReply;
                return;
            }
        } else if (state_ == State::InReply) {
            if (!line.empty()) {
                reply_.text += '\n';
                reply_.text += line;
                return;
            }
            state_ = State::Idle;
            finished = std::move(reply_);
            if (unasked_ || pending_.empty()) {
                return;
            }
            done = std::move(pending_.front().done);
            pending_.pop_front();
        }
    }
    // mutex_ is free by now, so the handler may send the next command.
    if (done) {
        done(finished);
    }
}

}  // namespace kalvano
