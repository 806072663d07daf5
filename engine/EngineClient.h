#pragma once

// GNU Go (or another GTP engine) as a child process that speaks GTP over its
// standard input and output, and the conversation that asks it for moves.
//
// Threads: every operation runs on the UI thread (the thread that lives as
// long as the program: the engine process gets its death signal when the
// thread that started it ends). Starting never waits for the engine: the
// process is started and the first command written, and whatever goes wrong
// later arrives as a notification. One reader thread per conversation
// receives and frames the replies, flushes what the UI thread could not write
// at once, and queues notifications; it never waits for the UI thread. No
// operation waits for an engine reply: commands are written as they come
// (GTP answers them in order), so nothing can deadlock with a move that is
// being computed, and Stop always ends the reader.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/ConsoleLog.h"
#include "engine/EngineProcess.h"
#include "model/Engine.h"
#include "model/GameRules.h"
#include "resources/StringIds.h"

namespace kalvano {

// What the engine is started with, taken from the settings by the caller.
struct EngineOptions {
    // The engine's name in messages and VersionText.
    std::string name = "GNU Go";
    // The engine program; empty: look for gnugo (FindEngineProgram).
    std::string program;
    // The arguments that make the program speak GTP on its standard input
    // and output (GNU Go's; another engine's profile gives its own).
    std::vector<std::string> baseArguments{"--mode", "gtp", "--quiet"};
    // GNU Go gets the document's rules ("--japanese-rules" or
    // "--chinese-rules") after baseArguments; other engines do not.
    bool rulesArgument = true;
    // Added after those (the "GNUGoArgs" setting through
    // SplitEngineArguments).
    std::vector<std::string> extraArguments;
    // A move request without a reply after this long fails with the
    // time-out message (the "EngineTimeout" setting).
    std::chrono::milliseconds replyTimeout{std::chrono::seconds(120)};
    // Keep the engine's board in step instead of replaying the whole line
    // for every move request: while the engine holds the previous position a
    // step costs one command (its own move is already there, the player's is
    // one play, a step back one undo). Off for GNU Go: its clear_board also
    // advances the random seed (after the first move of a game), so the
    // replay is what makes a game with "--seed N" come out the same.
    bool incrementalSync = false;
    // The engine takes "undo" (GNU Go does).
    bool canUndo = true;
    // GNU Go's "level" is sent; other engines have no such command.
    bool sendLevel = true;
    bool operator==(const EngineOptions&) const = default;
};

// The options from the settings: "GNUGoArgs" (split at spaces) and
// "EngineTimeout" (seconds).
EngineOptions EngineOptionsFromSettings(std::u16string_view gnuGoArgs, int engineTimeoutSeconds);

// Where the time of the last answered move request went.
struct RequestTiming {
    // From RequestMove to the reply before genmove's: configuration,
    // clear_board and the replay of the line.
    std::chrono::nanoseconds replay{0};
    // From there to the genmove reply: the engine's thinking.
    std::chrono::nanoseconds think{0};
    // From the genmove reply's arrival to its delivery on the UI thread.
    std::chrono::nanoseconds handOver{0};
    std::chrono::nanoseconds Overhead() const { return replay + handOver; }
};

// An engine's reply as it may be shown in a message: at most 40 characters,
// control characters as spaces.
std::u16string ShortReplyText(std::u16string_view text);

class EngineClient final : public Engine {
  public:
    explicit EngineClient(EngineOptions options = {});
    // Stops the engine.
    ~EngineClient() override;
    EngineClient(const EngineClient&) = delete;
    EngineClient& operator=(const EngineClient&) = delete;

    void Attach(GameDocument& document) override;
    void SetNotify(NotifyHandler handler, WakeUp wakeUp) override;
    void DeliverNotifications() override;
    void SetEnabled(bool on) override;
    bool Start() override;
    void Stop() override;
    void Prepare() override;
    void RequestMove(StoneColor colour) override;
    void SetLevel(int level) override;
    // Also ends a running engine started for other rules than the owner's
    // now: its rules are a command-line choice, so the next request starts
    // it anew with the right one.
    void MarkReconfigure() override;
    // The rules argument the running engine was started with (Japanese
    // before any start).
    Rules StartedRules() const { return startedRules; }

    std::u16string VersionText() const override;
    bool Available() const override { return available; }
    bool Enabled() const override { return enabled; }
    bool Connected() const override { return connected; }
    bool Busy() const override { return busy; }
    int MaxLevel() const override { return maxLevel; }
    int Level() const override { return level; }

    // Sends one GTP command line (without its line end; a CR or LF inside it
    // becomes a space, so one call is one command). Never waits: what the
    // pipe does not take at once is written by the reader thread. The next
    // move request then sets the engine's board up anew.
    void Send(std::string_view line);

    // A command the user typed in the engine console: sent like Send, and
    // its reply only shown there (an error reply ends nothing, and nothing
    // in it is taken for a move).
    void SendUserCommand(std::string_view line);
    // The conversation for the engine console: "> " before what was sent.
    const ConsoleLog& Console() const { return console; }

    // Changing the options takes effect at the next Start (the program is
    // looked for again at once).
    void SetOptions(EngineOptions newOptions);
    const EngineOptions& Options() const { return options; }

    // Sees every command line as it is sent (tests check the exact texts).
    void SetCommandObserver(std::function<void(std::string_view line)> observer) {
        commandObserver = std::move(observer);
    }
    // The engine's process id, or -1 when none runs.
    int ProcessId() const { return process.Pid(); }
    RequestTiming LastRequestTiming() const;

  private:
    // What a queued notice holds: a move reply line, or an error text.
    static constexpr int kNotifyError = -1;
    static constexpr int kNotifyMove = 3;

    // The texts of the failures, by string-table id.
    static constexpr int kTextSendFailed = text::kEngineSendFailed;
    static constexpr int kTextReceiveFailed = text::kEngineReceiveFailed;
    static constexpr int kTextConversationEnded = text::kEngineConversationEnded;
    static constexpr int kTextCannotStart = text::kEngineCannotStart;
    static constexpr int kTextNoReply = 4200;
    static constexpr int kTextImpossibleMove = 4201;
    static constexpr int kTextGarbledMove = 4202;
    static constexpr int kTextExitCode = 4203;
    static constexpr int kTextSignal = 4204;
    static constexpr int kTextErrorReply = 4205;

    // "<name>: could not ... (<system's error text>)" and the like.
    std::u16string SystemErrorText(int textId, int error) const;
    // Why the engine's output ended: its exit code or signal when known.
    std::u16string EndedText(pid_t pid) const;

    struct Notice {
        std::uint64_t session;
        std::uint64_t reply;  // for code 3: how many replies came before this one
        int code;
        std::u16string text;
        std::chrono::steady_clock::time_point arrived;
    };

    // Sends several command lines with one write where the pipe allows.
    void SendLines(const std::string_view* lines, std::size_t count);
    void SendOne(std::string_view line) { SendLines(&line, 1); }
    // The commands that bring the engine's board to plays: the difference
    // to what it holds when that is known (plays, or undos then plays), else
    // clear_board and the whole line.
    void SyncCommands(const std::vector<std::string>& plays, std::vector<std::string>& out) const;
    void FindProgram();
    void ReaderLoop(std::uint64_t session);
    // False when the reader must end (an error line was notified).
    bool HandleReply(std::uint64_t session, const std::string& reply);
    void Queue(Notice notice);
    void QueueError(std::uint64_t session, std::u16string text);
    // A pass, a resignation, or a point on the board that is free (UI thread).
    bool IsPlayableReply(std::u16string_view reply) const;
    void FailSend(int error);
    // Writes as much of the output buffer as the pipe takes; false (with
    // errno) on a failure. outputMutex must be held.
    bool FlushLocked(int& error);
    void WakeReader();
    void CloseConnection();

    // The fields of the conversation, as the engine's owner sees them.
    GameDocument* owner = nullptr;
    bool available = false;
    bool enabled = false;
    bool connected = false;
    bool reconfigure = true;
    Rules startedRules = Rules::Japanese;
    EngineProcess process;
    std::thread readerThread;
    std::atomic<bool> busy{false};
    int toEngine = -1;    // the engine's standard input
    int fromEngine = -1;  // the engine's standard output
    int maxLevel = 10;
    int level = 10;

    EngineOptions options;
    std::string program;
    NotifyHandler handler;
    WakeUp wakeUp;
    std::function<void(std::string_view)> commandObserver;

    // Shared with the reader thread.
    std::atomic<bool> engineRunning{false};
    std::atomic<bool> readerEnded{false};  // the conversation broke; only Stop is left to do
    std::atomic<std::uint64_t> session{0};
    std::atomic<std::uint64_t> awaitedGenmove{0};  // genmoveIndex, for the reader's time limit
    std::atomic<std::int64_t> deadlineNs{0};       // steady clock; 0: no request outstanding
    int wakePipe[2] = {-1, -1};
    bool sendFailed = false;  // the session's 304 is out; later sends are dropped

    mutable std::mutex outputMutex;
    std::string output;

    mutable std::mutex noticeMutex;
    std::deque<Notice> notices;
    std::u16string version;
    std::u16string name;  // options.name, for the reader thread's messages
    // Counted on the reader thread: genmove replies seen, complete replies
    // seen; RequestMove records what to expect.
    // Replies come in the order of the commands, so the genmove of the
    // request is answered by the reply with its command's number (or a later
    // one, when the engine said more than it was asked).
    std::uint64_t commandsSent = 0;       // UI thread, under outputMutex
    std::uint64_t genmoveIndex = 0;       // UI thread: the outstanding genmove's number
    std::uint64_t requestSerial = 0;      // UI thread: move requests made
    std::uint64_t repliesSeen = 0;        // reader thread, under noticeMutex
    std::uint64_t expectReplay = 0;       // replies that finish the replay, under noticeMutex
    std::set<std::uint64_t> userReplies;  // the numbers of typed commands, under noticeMutex
    ConsoleLog console;
    std::chrono::steady_clock::time_point requestStart, replayDone, moveArrived;
    // UI thread: the plays the engine's board holds after its clear_board,
    // while known; the line and colour of the outstanding request.
    std::vector<std::string> engineLine;
    bool engineLineKnown = false;
    std::vector<std::string> requestLine;
    StoneColor requestColour = StoneColor::Black;
    RequestTiming lastTiming;
};

}  // namespace kalvano
