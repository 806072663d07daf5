/*
 * Keeps an engine analysing the position last given and hands its newest result to the owner.
 * Start asks for the command list, name and version; the handler of the version reply settles undo
 * support and the dialect, then calls Apply. SetPosition may come earlier, since it stores the
 * position before calling Apply, which does nothing until the engine is identified. Apply brings
 * the engine's board to the wanted position and starts the analysis, whose callback fills latest_
 * for TakeUpdate. The mutex guards this state between the caller's thread and the engine's
 * callbacks.
 */
#include "engine/AnalysisSession.h"

#include <algorithm>

#include "engine/GtpText.h"

namespace kalvano {

namespace {

// More undos than this and a replay is as quick.
constexpr std::size_t kMaxUndo = 16;
// Hundredths of a second between the engine's updates.
constexpr int kIntervalCs = 10;

}  // namespace

AnalysisSession::AnalysisSession(EngineProfile profile)
    : engine_(std::make_unique<GtpEngine>(std::move(profile))) {
    engine_->SetLineObserver([this](bool toEngine, std::string_view line) {
        // Analysis lines come ten times a second: the console shows the
        // conversation, not every update.
        if (!toEngine && line.compare(0, 5, "info ") == 0) {
            return;
        }
        console_.Add(toEngine ? "> " : "", line);
    });
}

// Stop must run before the members go: engine_ is declared first and so destroyed last, while its
// callbacks use the mutex, the console and the other fields.
AnalysisSession::~AnalysisSession() {
    Stop();
}

bool AnalysisSession::Start(std::u16string& message) {
    if (!engine_->Start(message)) {
        return false;
    }
    // The commands first: the analysis command and undo depend on them.
    auto commands = std::make_shared<std::string>();
    // The shared string outlives Start: this reply fills it, and the version reply, which comes
    // later because GTP answers in order, reads it.
    engine_->Send("list_commands", [commands](const GtpReply& reply) { *commands = reply.text; });
    engine_->Send("name", [this](const GtpReply& name) {
        std::lock_guard lock(mutex_);
        identity_ = name.text;
    });
    engine_->Send("version", [this, commands](const GtpReply& version) {
        std::lock_guard lock(mutex_);
        identity_ += (identity_.empty() ? "" : " ") + version.text;
        // Matches a whole line of the list only: "undo" is not found in a line "my-undo", as the
        // character before it is no line break.
        auto has = [&](std::string_view command) {
            std::size_t at = 0;
            while ((at = commands->find(command, at)) != std::string::npos) {
                bool starts = at == 0 || (*commands)[at - 1] == '\n';
                std::size_t end = at + command.size();
                bool ends = end == commands->size() || (*commands)[end] == '\n';
                if (starts && ends) return true;
                at = end;
            }
            return false;
        };
        knowsUndo_ = has("undo");
        // An engine that lists both commands is used with kata-analyze. With neither, dialect_
        // stays empty and CannotAnalyse reports it once identified_ is set.
        if (has("kata-analyze")) {
            dialect_ = AnalysisDialect::Kata;
        } else if (has("lz-analyze")) {
            dialect_ = AnalysisDialect::Leela;
        }
        engine_->SetDialect(dialect_);
        identified_ = true;
        Apply();
    });
    return true;
}

void AnalysisSession::Stop() {
    engine_->Stop();
}

void AnalysisSession::SetPosition(const AnalysisPosition& position) {
    std::lock_guard lock(mutex_);
    wanted_ = position;
    Apply();
}

void AnalysisSession::Apply() {
    if (!identified_ || !wanted_ || !dialect_) {
        return;
    }
    const AnalysisPosition& want = *wanted_;
    std::vector<std::string> lines;
    bool stepped = false;
    // Undo steps back through plays only, so a changed board size or komi needs the full setup
    // below.
    if (held_ && held_->boardSize == want.boardSize && held_->komi == want.komi && knowsUndo_) {
        const std::vector<std::string>& have = held_->plays;
        std::size_t common = 0;
        while (common < have.size() && common < want.plays.size() &&
               have[common] == want.plays[common]) {
            ++common;
        }
        // With A B C held and A B D wanted, common is 2, so one "undo" and then D are sent.
        if (have.size() - common <= kMaxUndo) {
            lines.insert(lines.end(), have.size() - common, "undo");
            lines.insert(lines.end(), want.plays.begin() + static_cast<std::ptrdiff_t>(common),
                         want.plays.end());
            stepped = true;
        }
    }
    if (!stepped) {
        if (!held_ || held_->boardSize != want.boardSize) {
            lines.push_back(GtpIntCommand("boardsize", want.boardSize));
        }
        if (!held_ || held_->komi != want.komi) {
            lines.push_back(GtpKomiCommand(want.komi));
        }
        lines.push_back("clear_board");
        lines.insert(lines.end(), want.plays.begin(), want.plays.end());
    }
    // Recorded before the engine has answered, so that a quick next call can already build on it;
    // a refused command clears it again.
    held_ = want;
    // The new number makes callbacks of the previous analysis drop their updates, and clearing
    // latest_ keeps TakeUpdate from returning a result for the old position.
    std::uint64_t generation = ++generation_;
    latest_.reset();
    fresh_ = false;
    for (const std::string& line : lines) {
        // A refused command leaves the engine's board unknown: the next
        // position is set up from clear_board.
        engine_->Send(line, [this](const GtpReply& reply) {
            if (!reply.ok) {
                std::lock_guard lock(mutex_);
                held_.reset();
            }
        });
    }
    engine_->StartAnalysis(want.toMove, want.boardSize, kIntervalCs, true,
                           [this, generation](const AnalysisUpdate& update) {
                               std::lock_guard lock(mutex_);
                               if (generation != generation_) {
                                   return;  // for a position left since
                               }
                               latest_ = update;
                               fresh_ = true;
                           });
}

bool AnalysisSession::TakeUpdate(AnalysisUpdate& update) {
    std::lock_guard lock(mutex_);
    if (!fresh_ || !latest_) {
        return false;
    }
    // Each stored update is handed out once; when there is nothing new, the caller's object is
    // left untouched.
    update = *latest_;
    fresh_ = false;
    return true;
}

std::u16string AnalysisSession::Failure() const {
    return engine_->Failure();
}

bool AnalysisSession::CannotAnalyse() const {
    std::lock_guard lock(mutex_);
    return identified_ && !dialect_;
}

std::string AnalysisSession::Identity() const {
    std::lock_guard lock(mutex_);
    return identity_;
}

void AnalysisSession::SendUserCommand(const std::string& line) {
    engine_->Send(line);
    std::lock_guard lock(mutex_);
    held_.reset();  // the command may have changed the board
    Apply();
}

}  // namespace kalvano
