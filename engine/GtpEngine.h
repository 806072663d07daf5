#pragma once

// Any engine that speaks GTP over its standard input and output: the
// conversation for analysis (kata-analyze, lz-analyze), the engine's
// commands learned with list_commands, and every line said both ways for the
// engine console.
//
// Threads: one reader thread per running engine reads and frames the
// replies, flushes what a caller could not write at once, parses the
// analysis lines and calls the handlers. Send and StartAnalysis never wait
// (the UI thread may call them); Command waits for its reply with a time
// limit and is for worker threads and command-line tools only.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/AnalysisInfo.h"
#include "engine/EngineProcess.h"
#include "model/StoneColor.h"

namespace kalvano {

// An engine as the user set it up: a name, a program and its arguments.
struct EngineProfile {
    std::string name;
    std::string program;
    std::vector<std::string> arguments;
    friend bool operator==(const EngineProfile&, const EngineProfile&) = default;
};

// "PROGRAM ARGS…" split at spaces; double quotes keep spaces inside one
// argument ("\"/opt/my engine/katago\" gtp"). Never given to a shell. Empty
// when there is no program or a quote is left open.
std::optional<EngineProfile> ProfileFromCommandLine(std::string name, std::string_view commandLine);
// The profile's program and arguments as one line that reads back the same.
std::string ProfileCommandLine(const EngineProfile& profile);

// The arguments for a review job that must stay on one core: Leela Zero's
// "-t 1", KataGo's numSearchThreads=1, added when the profile has none.
EngineProfile SingleThreadProfile(const EngineProfile& profile);

struct GtpReply {
    bool ok = false;   // "=" (false for "?" and for a failed conversation)
    std::string text;  // after "=ID " or "?ID ", lines joined with '\n'
};

class GtpEngine {
  public:
    using ReplyHandler = std::function<void(const GtpReply&)>;
    using AnalysisHandler = std::function<void(const AnalysisUpdate&)>;
    // Every line as it goes (toEngine) or comes; empty lines are not told.
    using LineObserver = std::function<void(bool toEngine, std::string_view line)>;
    // The conversation broke: the message says why, in words.
    using FailureHandler = std::function<void(const std::u16string& message)>;

    // A line from the engine longer than this is dropped (a flood of output
    // never grows memory without bound).
    static constexpr std::size_t kMaxLine = 1 << 20;

    explicit GtpEngine(EngineProfile profile);
    ~GtpEngine();  // Stop
    GtpEngine(const GtpEngine&) = delete;
    GtpEngine& operator=(const GtpEngine&) = delete;

    // Set before Start; they run on the reader thread and must not wait for
    // the thread that owns the engine.
    void SetLineObserver(LineObserver observer) { lineObserver_ = std::move(observer); }
    void SetFailureHandler(FailureHandler handler) { failureHandler_ = std::move(handler); }

    // Starts the program. Waits only for the exec itself; false with the
    // message ("NAME не запустился: …") when the program cannot run. The
    // engine's death signal follows the calling thread.
    bool Start(std::u16string& message);
    // Kills the engine; pending replies are answered as failed. Safe at any
    // time.
    void Stop();
    bool Running() const { return running_; }

    // Sends one command line (CR and LF inside become spaces). The reply
    // reaches done on the reader thread (failed when the conversation ends
    // first). Never waits.
    void Send(std::string_view line, ReplyHandler done = {});
    // Sends the command and waits for its reply; a reply later than timeout
    // ends the conversation (the engine is stopped, the failure told).
    GtpReply Command(std::string_view line, std::chrono::milliseconds timeout);

    // list_commands, name and version, then the analysis dialect: the
    // engine's own words, false (with the message) when it fails.
    bool Identify(std::chrono::milliseconds timeout, std::u16string& message);
    bool Knows(std::string_view command) const { return commands_.count(std::string(command)); }
    // kata-analyze when the engine knows it, else lz-analyze, else none.
    std::optional<AnalysisDialect> Dialect() const { return dialect_; }
    // For an owner that learned the commands with its own list_commands.
    void SetDialect(std::optional<AnalysisDialect> dialect) { dialect_ = dialect; }
    const std::string& EngineName() const { return engineName_; }
    const std::string& EngineVersion() const { return engineVersion_; }
    const EngineProfile& Profile() const { return profile_; }

    // Starts the analysis of the position the engine holds, side to move
    // given, every intervalCs hundredths of a second; updates reach handler
    // on the reader thread, malformed lines skipped. The next command ends
    // it. False when the engine has no analysis command.
    bool StartAnalysis(StoneColor side, int boardSize, int intervalCs, bool ownership,
                       AnalysisHandler handler);

    // Analyses the position the engine holds until the candidates have at
    // least visits visits (or the engine stops searching, or limit passes),
    // and returns the last update; empty with the message on a failure.
    std::optional<AnalysisUpdate> AnalyseFor(StoneColor side, int boardSize, int visits,
                                             std::chrono::milliseconds limit,
                                             std::u16string& message);

    // The failure that ended the conversation; empty while it goes on.
    std::u16string Failure() const;
    pid_t ProcessId() const { return process_.Pid(); }

  private:
    struct Pending {
        ReplyHandler done;
        bool analysis = false;
        AnalysisHandler handler;
        AnalysisDialect dialect = AnalysisDialect::Kata;
        int boardSize = 19;
    };
    void ReaderLoop();
    void HandleLine(std::string_view line);
    void Fail(std::u16string message);
    bool FlushLocked();
    void Wake();
    void Enqueue(std::string_view line, Pending pending);

    EngineProfile profile_;
    std::u16string name16_;
    EngineProcess process_;
    std::thread reader_;
    std::atomic<bool> running_{false};
    int toEngine_ = -1;
    int fromEngine_ = -1;
    int wake_[2] = {-1, -1};
    LineObserver lineObserver_;
    FailureHandler failureHandler_;

    mutable std::mutex mutex_;  // everything below
    std::string output_;
    std::deque<Pending> pending_;
    std::u16string failure_;
    // The reply being read: the command it answers is pending_.front().
    enum class State { Idle, InReply, Analysing } state_ = State::Idle;
    GtpReply reply_;
    bool unasked_ = false;  // the reply being read answers no command of ours
    Pending analysing_;

    std::set<std::string> commands_;
    std::optional<AnalysisDialect> dialect_;
    std::string engineName_;
    std::string engineVersion_;
};

}  // namespace kalvano
