/*
 * Joins the game document to the board view, the playing engine, the clock, live analysis and
 * whole-game review. Input arrives as method calls, timer ticks, posted messages and engine
 * events; moves and graph jumps then go through AfterPositionChange, which settles the game's end,
 * the count, the analysis position and the graph before it repaints. Scene and State copy out what
 * a paint needs. Analysis and review share one timer, so each stops it only while the other is
 * idle. A review runs on its own thread, and its results reach the document only after that thread
 * is joined.
 */
#include "game/GameController.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/AnalysisSession.h"
#include "engine/GtpText.h"
#include "engine/Review.h"
#include "game/SceneMarkup.h"
#include "model/GameNode.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/ui/CommandIds.h"
#include "settings/EngineProfiles.h"
#include "settings/Settings.h"
#include "text/Text.h"

namespace kalvano {

// What one review shares with its worker thread. Only the atomics may be touched from both sides
// while it runs: the worker reads plan and writes results and failure, so this thread looks at
// those three only after the join.
struct GameController::ReviewJob {
    ReviewPlan plan;
    std::vector<PositionReview> results;
    std::u16string failure;
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};
    std::atomic<int> total{0};
    std::atomic<bool> finished{false};
    std::thread worker;
};
namespace {

// The bindings' defaults: the cursor keys and Enter on back, forward, the
// next variation, the start of the variation and the comment.
std::array<int, KeyBindings::kActionCount> DefaultKeyBindings() {
    const KeyBindings defaults;
    std::array<int, KeyBindings::kActionCount> keys{};
    for (int i = 0; i < KeyBindings::kActionCount; ++i) keys[i] = defaults.Code(i);
    return keys;
}

std::u16string Text(int id) {
    return std::u16string(LoadString(id));
}

// The margin in tenths, rounded: a 32-bit score such as 0.7 must not print
// as 0.6.
long long Tenths(float score) {
    // 0.7f widens to about 0.69999999, and ten times that rounds to 7 where truncation would give
    // 6.
    return std::llround(std::fabs(static_cast<double>(score)) * 10.0);
}

// "W+6.5", "B+6.0", "Draw": what SetResult writes for this score.
std::u16string ResultTextFor(float score) {
    // A positive score is White's. 6.5 becomes 65 tenths, split into 6 and 5; -6 becomes 60 tenths
    // for Black. A margin under 0.05 rounds to no tenths and is a draw.
    const long long tenths = Tenths(score);
    if (tenths == 0) return u"Draw";
    return std::u16string(score > 0 ? u"W+" : u"B+") +
           FormatIntDotIntU16(static_cast<int>(tenths / 10), static_cast<int>(tenths % 10));
}

}  // namespace

// clock_ is bound to fields of document, so document must be constructed before it and stay in
// place as long as the clock is used.
GameController::GameController(platform::Platform& platform, ControllerHost& host)
    : keyBindings(DefaultKeyBindings()),
      platform_(platform),
      host_(host),
      clock_(ClockState::Of(document), platform.Clock()) {}

// Cancel is set before the join so that the worker ends after the positions in hand instead of the
// whole record. The join cannot be left out: the worker uses the job's memory, and destroying a
// std::thread that is still joinable terminates the program.
GameController::~GameController() {
    if (review_) {
        review_->cancel = true;
        review_->worker.join();
    }
    Destroy();
    platform_.CancelPosted(this);
    if (busyCursorShown_) platform_.SetBusyCursor(false);
}

// When the settings cannot be read, the switches, colours and key bindings keep the values they
// were constructed with, no hot keys are grabbed and the engine is enabled. The clock timer starts
// in both cases, once a second.
void GameController::Create() {
    document.Init();
    StartupSettings settings;
    std::vector<int> hotKeys;
    if (ReadStartupSettings(settings)) {
        showCoordinates = settings.showCoordinates;
        showClock = settings.showClock;
        treeShown = settings.showTree;
        if (settings.level) document.GetEngine().SetLevel(*settings.level);
        document.GetEngine().SetEnabled(settings.gnuGoEnable);
        document.blackName = u"Black player";
        document.whiteName = u"White player";
        document.NewGame(settings.boardSize, settings.komi, 0, settings.timeSystem,
                         settings.mainTime, settings.byoYomiTime, settings.byoYomiCount);
        for (int i = 0; i < KeyBindings::kActionCount; ++i) keyBindings[i] = settings.keys.Code(i);
        colors_ = settings.colors;
        hotKeys = settings.keys.HotKeyCodes();
    } else {
        document.GetEngine().SetEnabled(true);
    }
    platform_.GrabKeys(hotKeys);
    platform_.StartTimer(this, kTimerClock, 1000);
    created_ = true;
}

void GameController::Destroy() {
    // An explicit call may come before the destructor's own; the flag turns the second one into
    // nothing.
    if (!created_) return;
    created_ = false;
    platform_.GrabKeys({});
    platform_.StopTimer(this, kTimerClock);
}

// Takes a snapshot by value, so later changes to the document do not reach a scene already handed
// out. commentLength limits the comment in UTF-16 units.
BoardScene GameController::Scene(std::size_t commentLength) const {
    BoardScene scene;
    const Board& board = document.board;
    scene.size = board.size;
    scene.display = board.display;
    scene.markup = board.markup;
    scene.lastMove = board.lastMove;
    scene.sideToMove = board.sideToMove;
    AddNodeMarkup(scene, document);
    std::vector<VariationPoint> points;
    if (document.VariationPoints(points) && points.size() > 1)
        for (const VariationPoint& p : points) scene.variations.push_back({p.col, p.row});
    // The root has no parent, so its count stays 0.
    if (const GameNode* current = document.collection.Current(); current && current->Parent())
        scene.variationCount = current->Parent()->ChildCount();
    scene.moveNumber = document.MoveNumber();
    scene.capturedWhite = board.capturedWhite;
    scene.capturedBlack = board.capturedBlack;
    scene.countByArea = board.countByArea;
    scene.whiteName = document.whiteName;
    scene.blackName = document.blackName;
    scene.komi = board.komi;
    scene.resultText = document.ResultText();
    scene.atFirstNode = document.IsAtRoot();
    scene.currentIsPass = document.lastWasPass && !document.IsAtRoot();
    scene.lastMoveByEngine = document.lastMoveByEngine;
    // Of a long comment only what can show is copied: a comment of a hundred
    // megabytes costs a paint what a short one does.
    if (const GameNode* node = document.collection.Current()) {
        std::u16string_view comment = node->GetValueView(PropertyId::C);
        if (comment.size() > commentLength) {
            comment = comment.substr(0, commentLength);
            // The cut may fall inside a surrogate pair. A high surrogate left at the end is
            // dropped, so the copy can be one unit shorter than commentLength.
            if (!comment.empty() && comment.back() >= 0xD800 && comment.back() <= 0xDBFF)
                comment.remove_suffix(1);
        }
        scene.comment = comment;
    }
    scene.analysis = analysisScene_;
    if (review_) {
        scene.analysis.reviewDone = review_->done;
        // A total of 0 means no review to the drawing code, so a review that has not got a count,
        // or has nothing to analyse, still reports 1.
        scene.analysis.reviewTotal = std::max(1, review_->total.load());
        scene.analysis.reviewCancelled = review_->cancel;
    }
    scene.analysis.blackWinrates = graph_;
    scene.analysis.graphMove = document.MoveNumber();
    // The engine's territory in place of the program's count.
    if (scoreShown && !analysisScene_.blackOwnership.empty()) {
        scene.analysis.showOwnership = true;
        // Codes 9 to 16 are cleared in the scene's copy only; the document's board keeps them, and
        // they show again once there is no ownership to draw.
        for (std::int32_t& code : scene.display)
            if (code >= 9 && code <= 16) code = 0;
    }
    scene.timeSystem = document.timeSystem;
    scene.whiteTime = document.whiteTime;
    scene.blackTime = document.blackTime;
    scene.whiteInOvertime = document.whiteInOvertime;
    scene.blackInOvertime = document.blackInOvertime;
    scene.whitePeriodsLeft = document.whitePeriodsLeft;
    scene.blackPeriodsLeft = document.blackPeriodsLeft;
    return scene;
}

ViewState GameController::State() const {
    ViewState state;
    state.showCoordinates = showCoordinates;
    state.showVariants = showVariants;
    state.scoreShown = scoreShown;
    state.statusShowsGame = statusShowsGame;
    state.showClock = showClock;
    state.engineThinking = engineThinking;
    state.positionMode = positionMode;
    state.treeShown = treeShown;
    state.counting = counting;
    state.score = score;
    return state;
}

void GameController::SetThinking(bool on) {
    engineThinking = on;
    host_.ThinkingChanged(on);
}

// A running game clock sets statusShowsGame before the last test, so one tick does not refresh the
// status twice. Tick gets false because no move was made: in overtime this can use up a period but
// not earn a new one.
void GameController::OnClockTimer() {
    if (document.clockRunning) {
        const StoneColor loser = clock_.Tick(false);
        statusShowsGame = true;
        host_.RefreshStatus(true);
        if (loser != StoneColor::Empty) TimeOut(loser);
    }
    if (!statusShowsGame && showClock) host_.RefreshStatus(false);
}

// Play mode and the clock go off before the message is shown, so a clock tick or engine request
// handled while it is open finds nothing to do. The result is written after the message, for the
// opponent of the player who ran out.
void GameController::TimeOut(StoneColor loser) {
    playMode = false;
    SetThinking(false);
    clock_.Stop();
    document.GetEngine().Stop();
    const int winnerText = loser == StoneColor::White ? text::kBlackPlayers : text::kWhitePlayers;
    platform_.ShowMessage(Text(winnerText) + Text(text::kWinOnTime), Text(text::kGameEndCaption),
                          platform::MessageButtons::Ok, platform::MessageIcon::None);
    document.SetResult(-2, Opposite(loser));
}

void GameController::OnTimer(int timerId) {
    if (timerId == kTimerClock) OnClockTimer();
    if (timerId == kTimerAnalysis) OnAnalysisTimer();
}

// ---- Live analysis ---------------------------------------------------------------

std::optional<EngineProfile> GameController::AnalysisProfile() {
    // The settings are read again on each call, so a changed choice counts from the next use. If
    // the chosen engine is not in the list, the first one listed stands in; only an empty list
    // gives no profile.
    EngineProfileSettings profiles;
    ReadEngineProfiles(profiles);
    const StoredEngineProfile* stored = FindEngineProfile(profiles, profiles.analysisEngine);
    if (stored == nullptr && !profiles.engines.empty()) stored = &profiles.engines.front();
    if (stored == nullptr) return std::nullopt;
    return ProfileFromCommandLine(Utf16ToUtf8(stored->name), Utf16ToUtf8(stored->commandLine));
}

// Starts a review, or cancels the one running. A cancelled review stays in review_ until its
// worker has finished, so a new one cannot start beside it.
void GameController::ToggleReview() {
    if (review_) {
        CancelReview();
        return;
    }
    std::optional<EngineProfile> profile = AnalysisProfile();
    if (!profile) {
        platform_.ShowMessage(std::u16string(LoadString(4213)), Text(411),
                              platform::MessageButtons::Ok, platform::MessageIcon::Error);
        return;
    }
    // The visits and the processes, the last choice offered again.
    ReviewChoice choice = ReadReviewChoice();
    if (dialogs_ != nullptr) {
        // Dismissing the dialog returns before anything is stored or planned. An accepted choice
        // is brought into range first, so the stored values are the ones used.
        if (!dialogs_->Review(choice)) return;
        choice.visits = std::clamp(choice.visits, 1, kMaxReviewVisits);
        choice.jobs = std::clamp(choice.jobs, 1, ReviewJobsLimit());
        WriteReviewChoice(choice);
    }
    auto job = std::make_unique<ReviewJob>();
    // Planning is given the live document, so the move number is noted first and the user is
    // brought back to it afterwards.
    const int moveNumber = document.MoveNumber();
    job->plan = PlanReview(document);
    document.GoToMove(moveNumber);
    std::vector<int> wanted = PositionsToAnalyse(job->plan);
    job->total = static_cast<int>(wanted.size());
    ReviewOptions options;
    options.visits = choice.visits;
    options.jobs = choice.jobs;
    // The worker keeps a plain pointer to the job. Moving the unique_ptr into review_ leaves the
    // job at the same address, and both FinishReview and the destructor join the worker before the
    // job is freed.
    ReviewJob* raw = job.get();
    // The plan's plays are copies; its node pointers are used only back on
    // this thread, after checking that the nodes are still on the main line.
    job->worker = std::thread([raw, wanted, profile = *profile, options] {
        raw->results = AnalysePositions(
            raw->plan, wanted, profile, options, &raw->cancel,
            [raw](int done, int) { raw->done = done; }, raw->failure);
        // This is set last, when results and failure are complete, because PollReview takes it as
        // the sign to finish.
        raw->finished = true;
    });
    review_ = std::move(job);
    platform_.StartTimer(this, kTimerAnalysis, 100);
    Repaint();
}

void GameController::CancelReview() {
    if (!review_ || review_->cancel) return;
    review_->cancel = true;  // the workers end after their positions in hand
    Repaint();
}

// Called from the analysis timer. Until the worker is done, each tick repaints so that the
// progress counter moves.
void GameController::PollReview() {
    if (!review_) return;
    if (review_->finished) {
        FinishReview();
        return;
    }
    Repaint();
}

void GameController::FinishReview() {
    // Taking the job out of review_ first makes the repaint and the timer test below see no review
    // running.
    std::unique_ptr<ReviewJob> job = std::move(review_);
    job->worker.join();
    if (!analysis_) platform_.StopTimer(this, kTimerAnalysis);
    // Only the nodes still on the main line get their results.
    std::vector<const GameNode*> line;
    // FirstChild follows the main line, whichever variation the user has selected.
    for (const GameNode* node = document.collection.Root(); node; node = node->FirstChild())
        line.push_back(node);
    ReviewPlan& plan = job->plan;
    // The plan's node pointers are only compared here, not followed, since the user may have cut
    // nodes or opened another record meanwhile. The first position must be the present root and
    // every other one must still be on the line; a single missing node drops the whole review.
    bool intact =
        !plan.positions.empty() && !line.empty() && plan.positions.front().node == line.front();
    for (const ReviewPosition& position : plan.positions)
        if (std::find(line.begin(), line.end(), position.node) == line.end()) intact = false;
    int written = 0;
    if (intact) written = ApplyReview(plan, job->results);
    if (written > 0) {
        document.collection.CurrentGame()->modified = true;
        // The root is still the same node, so without this mark RefreshGraph would return early
        // and keep the old curve.
        graphDirty_ = true;
    }
    RefreshGraph();
    Repaint();
    if (!job->failure.empty())
        platform_.ShowMessage(job->failure, Text(411), platform::MessageButtons::Ok,
                              platform::MessageIcon::Error);
}

// Rebuilds the graph only for another root or after a change marked by graphDirty_, so stepping
// through a record does not walk its whole main line each time.
void GameController::RefreshGraph() {
    const GameNode* root = document.collection.Root();
    if (root == graphRoot_ && !graphDirty_) return;
    graphRoot_ = root;
    graphDirty_ = false;
    graph_.clear();
    if (root == nullptr) return;
    bool any = false;
    for (const std::optional<double>& w : ReviewedBlackWinrates(*root)) {
        graph_.push_back(w ? static_cast<float>(*w) : -1.0f);
        any = any || w.has_value();
    }
    // Unknown, 0.55, unknown becomes -1, 0.55, -1; a line with no known value at all becomes
    // empty, which the view takes as no review.
    if (!any) graph_.clear();
}

void GameController::GoToGraphMove(int move) {
    document.GoToMove(move);
    AfterPositionChange();
}

void GameController::ToggleAnalysis() {
    if (analysis_) {
        StopAnalysis({});
        return;
    }
    std::optional<EngineProfile> profile = AnalysisProfile();
    if (!profile) {
        platform_.ShowMessage(std::u16string(LoadString(4213)), Text(411),
                              platform::MessageButtons::Ok, platform::MessageIcon::Error);
        return;
    }
    // The session is kept in a local until it has started, so after a failed start analysis_ is
    // still empty and the next toggle tries again.
    auto session = std::make_unique<AnalysisSession>(*profile);
    std::u16string message;
    if (!session->Start(message)) {
        platform_.ShowMessage(message, Text(411), platform::MessageButtons::Ok,
                              platform::MessageIcon::Error);
        return;
    }
    analysis_ = std::move(session);
    analysisScene_ = {};
    analysisScene_.on = true;
    // The name must be in place before SendAnalysisPosition, which resets the scene and carries
    // over only this text.
    analysisScene_.engine = Utf8ToUtf16(profile->name);
    SendAnalysisPosition();
    platform_.StartTimer(this, kTimerAnalysis, 100);
    Repaint();
}

void GameController::AnalysisEngineChanged() {
    if (!analysis_) return;
    const std::optional<EngineProfile> chosen = AnalysisProfile();
    // An unchanged profile leaves the running session and its search alone.
    if (chosen && *chosen == analysis_->Engine().Profile()) return;
    StopAnalysis({});
    // None left to analyse with: ToggleAnalysis says so.
    ToggleAnalysis();
}

// message is read after the session and the scene are gone, so it must not refer to text held in
// either of them. The timer keeps running while a review still needs it.
void GameController::StopAnalysis(const std::u16string& message) {
    if (!review_) platform_.StopTimer(this, kTimerAnalysis);
    analysis_.reset();
    analysisScene_ = {};
    Repaint();
    if (!message.empty())
        platform_.ShowMessage(message, Text(411), platform::MessageButtons::Ok,
                              platform::MessageIcon::Error);
}

// Gives the engine the whole way to the current position: the commands of each node from the root
// along the selected children, the current node included. It does nothing while analysis is off,
// so callers need not ask first.
void GameController::SendAnalysisPosition() {
    if (!analysis_) return;
    AnalysisPosition position;
    position.boardSize = document.board.size;
    position.komi = document.board.komi;
    position.toMove = document.board.sideToMove;
    const GameNode* current = document.collection.Current();
    for (const GameNode* node = document.collection.Root(); node != nullptr;
         node = node->SelectedChild()) {
        AppendNodeCommands(*node, position.boardSize, position.plays);
        if (node == current) break;
    }
    analysis_->SetPosition(position);
    // What was shown belongs to the position left.
    const std::u16string engine = analysisScene_.engine;
    analysisScene_ = {};
    analysisScene_.on = true;
    analysisScene_.engine = engine;
}

void GameController::OnAnalysisTimer() {
    // The review is polled first because it can run without live analysis, in which case the rest
    // of this handler is skipped.
    PollReview();
    if (!analysis_) return;
    std::u16string failure = analysis_->Failure();
    // A failure or refusal is handled before updates, since either one ends the session.
    if (!failure.empty()) {
        StopAnalysis(failure);
        return;
    }
    if (analysis_->CannotAnalyse()) {
        StopAnalysis(FormatText(LoadString(4206), {analysisScene_.engine}));
        return;
    }
    AnalysisUpdate update;
    if (!analysis_->TakeUpdate(update)) return;
    const int n = document.board.size;
    SceneAnalysis& scene = analysisScene_;
    scene.candidates.clear();
    // The moves the engine looked at seriously: at most 50, each with a
    // tenth of the most visits or more.
    constexpr std::size_t kMaxShown = 50;
    int most = 0;
    for (const AnalysisCandidate& c : update.candidates) most = std::max(most, c.visits);
    for (const AnalysisCandidate& c : update.candidates) {
        if (scene.candidates.size() >= kMaxShown) break;
        // With 400 visits as the most, 40 are enough and 39 are not. The first candidate is kept
        // whatever its visits, so a non-empty update leaves at least one on the board.
        if (!scene.candidates.empty() && c.visits * 10 < most) continue;
        scene.candidates.push_back({c.point, c.winrate, c.lead, c.visits, c.pvPoints});
    }
    scene.winrate = update.winrate;
    scene.lead = update.lead;
    scene.visits = update.visits;
    scene.blackOwnership.clear();
    // Ownership of another size than the board is left out, so the grid is either complete or
    // empty. The engine's values are for the side to move: with White to move, 0.8 is stored as
    // -0.8 for Black.
    if (static_cast<int>(update.ownership.size()) == n * n) {
        const float sign = document.board.sideToMove == StoneColor::Black ? 1.0f : -1.0f;
        scene.blackOwnership.resize(update.ownership.size());
        for (std::size_t i = 0; i < update.ownership.size(); ++i)
            scene.blackOwnership[i] = sign * update.ownership[i];
    }
    // The list was just rebuilt, so the old index may name another move; the remembered point is
    // looked up again.
    HoverPoint(hover_);
}

bool GameController::CandidateAt(Point point) const {
    return std::any_of(analysisScene_.candidates.begin(), analysisScene_.candidates.end(),
                       [point](const SceneCandidate& c) { return c.point == point; });
}

void GameController::HoverPoint(std::optional<Point> point) {
    hover_ = point;
    int hovered = -1;
    if (point) {
        for (std::size_t i = 0; i < analysisScene_.candidates.size(); ++i)
            if (analysisScene_.candidates[i].point == *point) hovered = static_cast<int>(i);
    }
    const bool changed = hovered != analysisScene_.hovered;
    analysisScene_.hovered = hovered;
    if (analysis_ && (changed || point == hover_)) Repaint();
}

void GameController::OnPostedMessage(const platform::PostedMessage& message) {
    if (message.message == platform::kMsgEngineMoveRequest)
        OnEngineMoveRequest();
    else if (message.message == platform::kMsgKeyDown)
        OnKeyDown(static_cast<int>(message.value));
}

void GameController::PostToFrame(int message, std::int64_t value) {
    if (mainFrame_) platform_.Post(mainFrame_, {message, value});
}

void GameController::PostEngineRequest() {
    platform_.Post(this, {platform::kMsgEngineMoveRequest, 0});
}

void GameController::ShowBusy(bool on) {
    // The platform hears only of changes, and the destructor relies on this flag to know whether
    // the cursor must be put back.
    if (on == busyCursorShown_) return;
    busyCursorShown_ = on;
    platform_.SetBusyCursor(on);
}

void GameController::LeavePositionEditor() {
    if (positionMode) PostToFrame(platform::kMsgCommand, CmdPositionEditor);
}

void GameController::AfterGameChange() {
    host_.BoardSizeChanged();
    showVariants = document.ShowVariationMarks();
    counting = false;
    // 0 stands for no end announced. Without the reset, a new record ending at the same move
    // number as the last one would end without its message.
    announcedEnd_ = 0;
    // Another record: its own graph, and the analysis of its position.
    graphDirty_ = true;
    RefreshGraph();
    SendAnalysisPosition();
}

// Ends the game against the engine at once: the engine's pending move is
// dropped.
void GameController::StopEngineGame() {
    // An engine request already posted cannot be called back here; OnEngineMoveRequest finds
    // playMode off and ignores it.
    playMode = false;
    document.GetEngine().Stop();
    SetThinking(false);
}

// Plays for the side to move; row and column -1 mean a pass, which skips the legality test. An
// illegal point is refused before the engine is touched, so a slip does not cost its pending
// answer. LeaveCounting comes first, so even a refused move ends the count.
bool GameController::PlayMove(int row, int col, bool checkKo, bool byEngine) {
    LeaveCounting();
    const StoneColor mover = document.board.sideToMove;
    const bool pass = row == -1 && col == -1;
    if (!pass && !document.board.IsLegal(row, col, mover, checkKo)) {
        platform_.Beep();
        Repaint();
        return false;
    }
    // The user moved while the engine was thinking about the old position:
    // its answer would be played for the wrong side, so it is dropped.
    if (!byEngine && document.GetEngine().Busy()) {
        document.GetEngine().Stop();
        SetThinking(false);
    }
    {
        // The move and the time left written into it are one step to undo.
        GameDocument::ChangeGroup change(document);
        if (!document.PlayMove(row, col, mover, byEngine)) {
            platform_.Beep();
            Repaint();
            return false;
        }
        // This comes before the charge below: when the move ends the game, the clock is stopped
        // here and the block is skipped.
        AfterPositionChange();
        // Only a move at the end of the main line costs time; trying out variations is free.
        if (document.clockRunning && document.IsAtEnd() && document.IsOnMainLine()) {
            // whiteClockRunning still names the player who just moved, so that player is charged.
            // RecordTimeLeft has to follow the charge and the switch to the opponent has to come
            // after both, or the wrong time would be written or the wrong side billed.
            const StoneColor loser = clock_.Tick(true);
            document.RecordTimeLeft();
            clock_.whiteClockRunning = document.board.sideToMove == StoneColor::White;
            Repaint();
            if (loser != StoneColor::Empty) TimeOut(loser);
        }
    }
    // The request is posted behind the input already waiting, and the
    // request handler looks at playMode again, so a tap or key between two
    // engine moves still stops the game.
    if (playMode && !whiteHuman && document.board.sideToMove == StoneColor::White) {
        PostEngineRequest();
        return true;
    }
    if (!blackHuman && document.board.sideToMove == StoneColor::Black) PostEngineRequest();
    return true;
}

// Brings everything that depends on the position up to date. The end of the game is settled before
// the count because it turns counting on, and the score is computed before the repaint that shows
// it.
void GameController::AfterPositionChange() {
    // A game without an end (a new one, or one cut back) may end again.
    if (document.endMoveNumber == 0) announcedEnd_ = 0;
    const bool mayRecordEnd = document.MayRecordEnd();
    bool announce = false;
    if (mayRecordEnd || document.GameOverByPasses()) {
        clock_.Stop();
        StopEngineGame();
        scoreShown = true;
        counting = true;
        if (mayRecordEnd) {
            document.RecordEndHere();
            // Once per game end: coming back to the end later counts again
            // without the message.
            if (announcedEnd_ != document.endMoveNumber) {
                // An end at move 200 sets this to 200; coming back there finds the same number and
                // stays silent, while a new end at move 210 is announced.
                announcedEnd_ = document.endMoveNumber;
                announce = true;
            }
        }
    }
    if (scoreShown) score = document.CountScore(counting || document.GameOverByPasses());
    SendAnalysisPosition();
    RefreshGraph();
    // The message box sits over the board: the count it speaks of must be
    // on the screen behind it, not the position before.
    Repaint();
    if (announce) {
        platform_.ShowMessage(Text(text::kCountingHelp), Text(text::kGameEndCaption),
                              platform::MessageButtons::Ok, platform::MessageIcon::Information);
    }
}

// Writes the count into the record only at the game's end and only if the text would differ.
// SetResult takes the margin without its sign and the winner apart: -3.5 goes in as 3.5 for Black.
void GameController::WriteCountResult() {
    if (document.IsAtGameEnd() && document.ResultText() != ResultTextFor(score))
        document.SetResult(std::fabs(score), score > 0 ? StoneColor::White : StoneColor::Black);
}

// Closes the count, telling the user and recording the result if it differs from the one in the
// record. It uses the position and score of the count, so it must run before either changes;
// PlayMove and SetScoreShown call it first for that reason.
void GameController::LeaveCounting() {
    if (!counting) return;
    const std::u16string result = ResultTextFor(score);
    if (document.IsAtGameEnd() && document.ResultText() != result) {
        const long long tenths = Tenths(score);
        std::u16string text;
        if (tenths == 0) {
            text = Text(text::kDraw);
        } else {
            text = FormatText(LoadString(text::kWinsBy),
                              {Text(score > 0 ? text::kWhitePlayers : text::kBlackPlayers),
                               static_cast<int>(tenths / 10), tenths % 10 != 0 ? u".5" : u""});
        }
        platform_.ShowMessage(text, Text(text::kResultCaption), platform::MessageButtons::Ok,
                              platform::MessageIcon::Information);
        document.SetResult(std::fabs(score), score > 0 ? StoneColor::White : StoneColor::Black);
    }
    counting = false;
}

void GameController::ToggleScore() {
    statusShowsGame = true;
    SetScoreShown(!scoreShown);
    Repaint();
}

void GameController::SetScoreShown(bool on) {
    LeaveCounting();
    scoreShown = on;
    if (!scoreShown) {
        document.ShowCurrentNode();
    } else {
        // Right after two passes the display is the count itself.
        counting = document.GameOverByPasses();
        score = document.CountScore(counting);
    }
}

void GameController::SetPositionMode(bool on) {
    positionMode = on;
    statusShowsGame = true;
    Repaint();
}

// The engine takes whichever side is to move: both sides are first set to human, then that one is
// cleared.
void GameController::SetPlayMode(bool on) {
    statusShowsGame = true;
    playMode = on;
    blackHuman = whiteHuman = true;
    if (on) {
        // This runs before the side to move is read, so a change it makes to the game is taken
        // into account.
        if (beforeEngineGame_) beforeEngineGame_();
        if (document.board.sideToMove == StoneColor::White)
            whiteHuman = false;
        else
            blackHuman = false;
        PostEngineRequest();
    } else {
        document.GetEngine().Stop();
        SetThinking(false);
    }
    Repaint();
}

void GameController::SetTreeShown(bool on) {
    statusShowsGame = true;
    treeShown = on;
    WriteShowTree(on);
    Repaint();
}

void GameController::SetShowCoordinates(bool on) {
    showCoordinates = on;
    WriteShowCoordinates(on);
    Repaint();
}

void GameController::OnEngineMoveRequest() {
    if (!playMode) return;
    Engine& engine = document.GetEngine();
    // One request at a time: a second one would be answered twice.
    if (engine.Busy()) return;
    SetThinking(true);
    engine.RequestMove(document.board.sideToMove);
}

// Empty text, or text ending in a space where the version would follow, counts as not known yet.
bool GameController::VersionKnown(const Engine& engine) {
    const std::u16string text = engine.VersionText();
    return !text.empty() && text.back() != u' ';
}

// Replaces the provisional player name once the engine's version is known. Only names still equal
// to the provisional one change, so a name edited meanwhile is kept. Clearing it at the end makes
// later calls return at once.
void GameController::CompleteEngineName() {
    Engine& engine = document.GetEngine();
    if (provisionalEngineName_.empty() || !VersionKnown(engine)) return;
    const std::u16string name = EnginePlayerName(engine.VersionText(), engineNameLevel_);
    GameNode* root = document.collection.Root();
    for (const PropertyId id : {PropertyId::PB, PropertyId::PW}) {
        if (root && root->GetValue(id) == provisionalEngineName_) root->SetValue(id, name);
    }
    if (document.blackName == provisionalEngineName_) document.blackName = name;
    if (document.whiteName == provisionalEngineName_) document.whiteName = name;
    provisionalEngineName_.clear();
}

void GameController::OnEngineEvent(const EngineEvent& event) {
    Engine& engine = document.GetEngine();
    CompleteEngineName();
    switch (event.kind) {
        case EngineEvent::Kind::Move:
        case EngineEvent::Kind::Pass:
        case EngineEvent::Kind::Resign:
        case EngineEvent::Kind::Unreadable:
            SetThinking(false);
            // An answer that arrives after its request was dropped finds the engine not busy and
            // is not played.
            if (!engine.Busy()) return;
            platform_.Beep();
            // An answer that names no point is an illegal move: refused like
            // one. A resignation is played as a pass, which leaves the end
            // of the game to the user.
            if (event.kind == EngineEvent::Kind::Unreadable) {
                platform_.Beep();
                Repaint();
                return;
            }
            if (event.kind == EngineEvent::Kind::Move)
                PlayMove(event.point.row, event.point.col, false, true);
            else
                PlayMove(-1, -1, false, true);
            Repaint();
            return;
        case EngineEvent::Kind::Error:
            // Both modes go off before the message is shown, so no new engine request is accepted
            // while it is open.
            playMode = false;
            problemMode = false;
            engine.Stop();
            SetThinking(false);
            platform_.ShowMessage(event.message, Text(text::kEngineErrorCaption),
                                  platform::MessageButtons::Ok, platform::MessageIcon::Error);
            return;
    }
}

}  // namespace kalvano
