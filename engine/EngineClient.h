#pragma once

// GNU Go as a child process, reached over a loopback TCP connection that
// the engine opens to us, and the GTP conversation that asks it for moves.
//
// Threads: every operation runs on the UI thread (the thread that lives as
// long as the program: the engine process gets its death signal when the
// thread that started it ends). One reader thread per connection receives
// and frames the replies, flushes what the UI thread could not write at
// once, and queues notifications; it never waits for the UI thread. No
// operation waits for an engine reply: commands are written as they come
// (GTP answers them in order), so nothing can deadlock with a move that is
// being computed, and Stop always ends the reader.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/EngineProcess.h"
#include "model/Engine.h"
#include "model/GameRules.h"
#include "resources/StringIds.h"

namespace kalvano {

// What the engine is started with, taken from the settings by the caller.
struct EngineOptions {
    // The engine program; empty: look for gnugo (FindEngineProgram).
    std::string program;
    // Added after "--mode gtp --gtp-connect 127.0.0.1:PORT --quiet" and the
    // rules ("--japanese-rules" or "--chinese-rules", from the document) (the
    // "GNUGoArgs" setting through SplitEngineArguments).
    std::vector<std::string> extraArguments;
    // A move request without a reply after this long fails with 305 and the
    // time-out error code (the "EngineTimeout" setting).
    std::chrono::milliseconds replyTimeout{std::chrono::seconds(120)};
    // How long Start waits for the engine to connect.
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(10)};
    // Acknowledge every reply piece at once. Off only to measure what GNU
    // Go's small writes cost a client that does nothing about them.
    bool quickAck = true;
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
    // socket does not take at once is written by the reader thread.
    void Send(std::string_view line);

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

    struct Notice {
        std::uint64_t session;
        std::uint64_t reply;  // for code 3: how many replies came before this one
        int code;
        std::u16string text;
        std::chrono::steady_clock::time_point arrived;
    };

    // Sends several command lines with one write where the socket allows.
    void SendLines(const std::string_view* lines, std::size_t count);
    void FindProgram();
    void ReaderLoop(std::uint64_t session);
    // False when the reader must end (an error line was notified).
    bool HandleReply(std::uint64_t session, const std::string& reply);
    void Queue(Notice notice);
    void QueueError(std::uint64_t session, std::u16string text);
    void FailSend(int error);
    // Writes as much of the output buffer as the socket takes; false (with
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
    int socket = -1;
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
    int connectError = 0;     // why socket is -1 after Start
    bool sendFailed = false;  // the session's 304 is out; later sends are dropped

    mutable std::mutex outputMutex;
    std::string output;

    mutable std::mutex noticeMutex;
    std::deque<Notice> notices;
    std::u16string version;
    // Counted on the reader thread: genmove replies seen, complete replies
    // seen; RequestMove records what to expect.
    // Replies come in the order of the commands, so the genmove of the
    // request is answered by the reply with its command's number (or a later
    // one, when the engine said more than it was asked).
    std::uint64_t commandsSent = 0;   // UI thread, under outputMutex
    std::uint64_t genmoveIndex = 0;   // UI thread: the outstanding genmove's number
    std::uint64_t requestSerial = 0;  // UI thread: move requests made
    std::uint64_t repliesSeen = 0;    // reader thread, under noticeMutex
    std::uint64_t expectReplay = 0;   // replies that finish the replay, under noticeMutex
    std::chrono::steady_clock::time_point requestStart, replayDone, moveArrived;
    RequestTiming lastTiming;
};

}  // namespace kalvano
