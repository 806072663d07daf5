#pragma once

// Live analysis of the position on the board by one engine: the engine is
// told each new position (with undo and play while it holds the previous
// one and knows undo, else clear_board and the whole line) and analyses it
// until the next. The user-interface thread never waits here: starting,
// learning the engine's commands and every command are asynchronous, the
// analysis lines are parsed on the engine's reader thread, and the owner
// takes the newest update when it repaints (at most ten times a second).

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/AnalysisInfo.h"
#include "engine/ConsoleLog.h"
#include "engine/GtpEngine.h"

namespace kalvano {

struct AnalysisPosition {
    int boardSize = 19;
    double komi = 6.5;
    StoneColor toMove = StoneColor::Black;
    std::vector<std::string> plays;  // after clear_board (see AppendNodeCommands)
    bool operator==(const AnalysisPosition&) const = default;
};

class AnalysisSession {
  public:
    // The console keeps this many lines.
    static constexpr std::size_t kConsoleLines = ConsoleLog::kLines;

    explicit AnalysisSession(EngineProfile profile);
    ~AnalysisSession();
    AnalysisSession(const AnalysisSession&) = delete;
    AnalysisSession& operator=(const AnalysisSession&) = delete;

    // Starts the engine (waits only for the exec); false with the message.
    bool Start(std::u16string& message);
    void Stop();

    // The position to analyse from now on.
    void SetPosition(const AnalysisPosition& position);

    // The newest update for the current position since the last call.
    bool TakeUpdate(AnalysisUpdate& update);
    // Why the engine stopped, once it has; empty while it runs.
    std::u16string Failure() const;
    // The engine answered its commands and has neither kata-analyze nor
    // lz-analyze.
    bool CannotAnalyse() const;
    // The engine's name and version once it has told them ("" before).
    std::string Identity() const;
    // The console: the conversation so far ("> " before what we sent), and
    // a line the user typed (sent as is; the analysis restarts after it).
    std::vector<std::string> ConsoleLines() const { return console_.All(); }
    const ConsoleLog& Console() const { return console_; }
    void SendUserCommand(const std::string& line);

    GtpEngine& Engine() { return *engine_; }

  private:
    void Apply();  // mutex_ held
    std::unique_ptr<GtpEngine> engine_;
    mutable std::mutex mutex_;
    bool identified_ = false;
    bool knowsUndo_ = false;
    std::optional<AnalysisDialect> dialect_;
    std::string identity_;
    std::optional<AnalysisPosition> wanted_;
    std::optional<AnalysisPosition> held_;  // what the engine's board shows, when known
    std::uint64_t generation_ = 0;
    std::optional<AnalysisUpdate> latest_;
    bool fresh_ = false;
    ConsoleLog console_;
};

}  // namespace kalvano
