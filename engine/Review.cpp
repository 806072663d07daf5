/*
 * Reviews a game's main line in four steps: PlanReview lists the positions and the commands that
 * set them up, PositionsToAnalyse picks those still needed, AnalysePositions runs engines over
 * them in threads, and ApplyReview writes the results into the nodes. Plan and results share one
 * index, where 0 is the root and k is the position after the k-th move. Engine win rates are for
 * the side to move, review lines for the side that just moved, hence the repeated 1 - x. The plan
 * holds bare node pointers, so the record's nodes must outlive it.
 */
#include "engine/Review.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <thread>

#include "engine/GtpText.h"
#include "model/GameCollection.h"
#include "model/GameDocument.h"
#include "model/GameNode.h"
#include "model/SgfPoint.h"
#include "resources/Strings.h"
#include "text/Text.h"

namespace kalvano {

namespace {

// ReviewLine writes these texts and ParseReviewLine looks for exactly the same ones. Changing
// either makes lines in existing records unreadable, and their nodes would be analysed again.
constexpr std::u16string_view kLinePrefix = u"Анализ: ";
constexpr std::u16string_view kLeadPrefix = u", счёт ";
constexpr int kTextCannotAnalyse = 4206;
// The engine's best line is added up to this many moves.
constexpr std::size_t kVariationMoves = 20;
// Win rate lost by a move that is marked bad (BM) or doubtful (DO).
constexpr double kBadMove = 0.10;
constexpr double kDoubtfulMove = 0.05;

// One decimal, whatever the locale.
std::u16string Fixed1(double value, bool sign) {
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // A small negative value such as -0.04 rounds to -0.0; dropping its sign here lets the signed
    // form come out as +0.0.
    if (text == "-0.0") {
        text = "0.0";
    }
    if (sign && !text.empty() && text[0] != '-') {
        text.insert(text.begin(), '+');
    }
    return AsciiToUtf16(text);
}

// Takes the run of sign, point and digit characters at pos, then requires that all of it forms one
// number, so 1-2 fails. pos moves past the run even on failure.
bool ReadDecimal(std::u16string_view text, std::size_t& pos, double& value) {
    std::string ascii;
    while (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-' || text[pos] == u'.' ||
                                 (text[pos] >= u'0' && text[pos] <= u'9'))) {
        ascii.push_back(static_cast<char>(text[pos++]));
    }
    // std::from_chars accepts a leading minus but no plus, and ReviewLine writes leads as +2.5.
    if (!ascii.empty() && ascii[0] == '+') {
        ascii.erase(0, 1);
    }
    auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return !ascii.empty() && ec == std::errc() && ptr == ascii.data() + ascii.size();
}

// Meant for nodes that hold a move: one without B counts as White's, so callers check HasMove
// first or take nodes from plan positions after the root.
StoneColor MoverOf(const GameNode& node) {
    if (node.FindProperty(PropertyId::B) >= 0) {
        return StoneColor::Black;
    }
    return StoneColor::White;
}

StoneColor Opponent(StoneColor colour) {
    return colour == StoneColor::Black ? StoneColor::White : StoneColor::Black;
}

}  // namespace

std::u16string ReviewLine(StoneColor mover, double winrate, std::optional<double> lead) {
    std::u16string line(kLinePrefix);
    line += mover == StoneColor::Black ? u"Ч " : u"Б ";
    line += Fixed1(winrate * 100.0, false);
    line += u"%";
    if (lead) {
        line += kLeadPrefix;
        line += Fixed1(*lead, true);
    }
    return line;
}

// Reads back what ReviewLine writes, to the precision of one decimal: 0.4532 is written as 45.3%
// and returns as 0.453. winrate and lead may already be changed when the result is false, so use
// them only on true.
bool ParseReviewLine(std::u16string_view line, double& winrate, std::optional<double>& lead) {
    if (line.substr(0, kLinePrefix.size()) != kLinePrefix) {
        return false;
    }
    std::size_t pos = kLinePrefix.size();
    if (pos + 2 > line.size() || (line[pos] != u'Ч' && line[pos] != u'Б') ||
        line[pos + 1] != u' ') {
        return false;
    }
    pos += 2;
    double percent = 0;
    if (!ReadDecimal(line, pos, percent) || pos >= line.size() || line[pos] != u'%' ||
        percent < 0 || percent > 100) {
        return false;
    }
    ++pos;
    winrate = percent / 100.0;
    lead.reset();
    // pos is at most line.size() here, since the percent sign was found just before it, so substr
    // cannot throw. The lead part is optional.
    if (line.substr(pos, kLeadPrefix.size()) == kLeadPrefix) {
        pos += kLeadPrefix.size();
        double value = 0;
        if (!ReadDecimal(line, pos, value)) {
            return false;
        }
        lead = value;
    }
    // Text after the last part makes the line an ordinary comment line, not a review line.
    return pos == line.size();
}

// The first line that parses wins. A CR before the line break is dropped first, as ParseReviewLine
// accepts nothing after the last number.
std::optional<std::u16string> FindReviewLine(const GameNode& node) {
    std::u16string comment = node.GetValue(PropertyId::C);
    std::size_t start = 0;
    while (start <= comment.size()) {
        std::size_t end = comment.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = comment.size();
        }
        std::u16string line = comment.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
        }
        double winrate;
        std::optional<double> lead;
        if (ParseReviewLine(line, winrate, lead)) {
            return line;
        }
        start = end + 1;
    }
    return std::nullopt;
}

ReviewPlan PlanReview(GameDocument& document) {
    ReviewPlan plan;
    // Size, komi and side to move are read from the board, so it has to stand at the root first.
    document.GoToMove(0);
    plan.boardSize = document.board.size;
    plan.komi = document.board.komi;
    GameNode* root = document.collection.Root();
    // Grows along the whole line and is copied into each position, so an earlier position's
    // commands are a prefix of a later one's. AnalysePositions relies on that to send just the
    // difference.
    std::vector<std::string> plays;
    ReviewPosition first;
    first.node = root;
    first.toMove = document.board.sideToMove;
    AppendNodeCommands(*root, plan.boardSize, plays);
    first.plays = plays;
    plan.positions.push_back(std::move(first));
    for (GameNode* node = root->FirstChild(); node != nullptr; node = node->FirstChild()) {
        AppendNodeCommands(*node, plan.boardSize, plays);
        if (!node->HasMove()) {
            // Setup or comment only: its stones belong to the next position.
            plan.positions.back().plays = plays;
            continue;
        }
        ReviewPosition position;
        position.node = node;
        position.toMove = Opponent(MoverOf(*node));
        position.plays = plays;
        if (auto line = FindReviewLine(*node)) {
            double winrate;
            std::optional<double> lead;
            if (ParseReviewLine(*line, winrate, lead)) {
                // The line holds the mover's rate and the opponent is now to move: 45.3% in the
                // comment becomes 0.547 here.
                position.knownWinrate = 1.0 - winrate;
            }
        }
        plan.positions.push_back(std::move(position));
    }
    document.GoToMove(0);
    return plan;
}

// A move is judged against the position before it, so that one is needed too, even if its own rate
// is known. With positions 0 to 4 and rates known for 1 and 2, the result is 2, 3, 4. The list is
// ascending and free of duplicates.
std::vector<int> PositionsToAnalyse(const ReviewPlan& plan) {
    std::vector<int> wanted;
    for (std::size_t k = 1; k < plan.positions.size(); ++k) {
        if (plan.positions[k].knownWinrate) {
            continue;
        }
        int before = static_cast<int>(k) - 1;
        if (wanted.empty() || wanted.back() != before) {
            wanted.push_back(before);
        }
        wanted.push_back(static_cast<int>(k));
    }
    return wanted;
}

// The caller must pass failure in empty, since a text already there is kept and no message gets
// stored. A worker that fails ends alone: the others go on, and the results it had finished stay
// valid.
std::vector<PositionReview> AnalysePositions(
    const ReviewPlan& plan, const std::vector<int>& positions, const EngineProfile& profile,
    const ReviewOptions& options, const std::atomic<bool>* cancel,
    const std::function<void(int, int)>& progress, std::u16string& failure) {
    std::vector<PositionReview> results(plan.positions.size());
    const int total = static_cast<int>(positions.size());
    // The inner max keeps the upper bound at 1 or more when there are no positions; std::clamp
    // requires bounds in order.
    const int jobs = std::clamp(options.jobs, 1, std::max(1, total));
    std::mutex mutex;
    int finished = 0;
    auto fail = [&](std::u16string message) {
        std::lock_guard lock(mutex);
        if (failure.empty()) {
            failure = std::move(message);
        }
    };
    auto cancelled = [&] { return cancel != nullptr && cancel->load(); };

    auto work = [&](int first, int last) {
        // Started on this thread: the engine ends with it.
        GtpEngine engine(SingleThreadProfile(profile));
        std::u16string message;
        if (!engine.Start(message) || !engine.Identify(options.replyTimeout, message)) {
            fail(message);
            return;
        }
        if (!engine.Dialect()) {
            fail(FormatText(LoadString(kTextCannotAnalyse), {Utf8ToUtf16(profile.name)}));
            return;
        }
        auto command = [&](const std::string& line) {
            GtpReply reply = engine.Command(line, options.replyTimeout);
            if (!reply.ok) {
                std::u16string why = engine.Failure();
                fail(why.empty() ? Utf8ToUtf16(profile.name + ": " + line + ": " + reply.text)
                                 : why);
            }
            return reply.ok;
        };
        if (!command(GtpIntCommand("boardsize", plan.boardSize)) ||
            !command(GtpKomiCommand(plan.komi))) {
            return;
        }
        int held = -1;  // the position the engine's board shows
        for (int i = first; i < last; ++i) {
            if (cancelled()) {
                return;
            }
            int index = positions[static_cast<std::size_t>(i)];
            const ReviewPosition& position = plan.positions[static_cast<std::size_t>(index)];
            std::size_t from = 0;
            // If the board holds position 2 after 5 commands and position 3 has 6, just the sixth
            // is sent. Going on is possible because plays only grow; the first position of a
            // worker starts from a cleared board.
            if (held >= 0 && held < index &&
                plan.positions[static_cast<std::size_t>(held)].plays.size() <=
                    position.plays.size()) {
                from = plan.positions[static_cast<std::size_t>(held)].plays.size();
            } else if (!command("clear_board")) {
                return;
            }
            // Sent at once; the replies are read in order, the last one waited for.
            bool ok = true;
            for (std::size_t p = from; p < position.plays.size() && ok; ++p) {
                ok = command(position.plays[p]);
            }
            if (!ok) {
                return;
            }
            held = index;
            auto update = engine.AnalyseFor(position.toMove, plan.boardSize, options.visits,
                                            options.positionLimit, message);
            if (!update) {
                fail(message);
                return;
            }
            // Written without the lock: each index occurs once in positions, so no two workers
            // touch the same element.
            PositionReview& result = results[static_cast<std::size_t>(index)];
            result.winrate = update->winrate;
            result.lead = update->lead;
            result.visits = update->visits;
            if (!update->candidates.empty()) {
                result.bestLine = update->candidates.front().pvPoints;
            }
            result.done = true;
            int now;
            {
                std::lock_guard lock(mutex);
                // The count is copied under the lock but reported after it is released, so
                // progress calls can overlap and arrive out of order.
                now = ++finished;
            }
            if (progress) {
                progress(now, total);
            }
        }
    };

    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) {
        // Gives adjoining ranges that cover everything: 10 positions for 3 jobs split into 0-3,
        // 3-6 and 6-10, the end excluded.
        int first = total * j / jobs;
        int last = total * (j + 1) / jobs;
        threads.emplace_back(work, first, last);
    }
    // The workers use this function's locals by reference, so all of them must end before it
    // returns.
    for (std::thread& t : threads) {
        t.join();
    }
    return results;
}

int ApplyReview(const ReviewPlan& plan, const std::vector<PositionReview>& results) {
    int written = 0;
    const int size = plan.boardSize;
    for (std::size_t k = 1; k < plan.positions.size() && k < results.size(); ++k) {
        const ReviewPosition& position = plan.positions[k];
        GameNode* node = position.node;
        // Looking at the node again, besides the plan, keeps a second call with the same plan from
        // adding a second line.
        if (position.knownWinrate || FindReviewLine(*node) || !results[k].done) {
            continue;
        }
        const PositionReview& after = results[k];
        const PositionReview& before = results[k - 1];
        StoneColor mover = MoverOf(*node);
        // After the move the opponent is to move, so both figures are turned round: 0.547 with
        // lead -2.5 becomes 0.453 with lead +2.5 for the mover.
        double moverWinrate = 1.0 - after.winrate;
        std::optional<double> moverLead;
        if (after.lead) {
            moverLead = -*after.lead;
        }
        std::u16string comment = node->GetValue(PropertyId::C);
        while (!comment.empty() && (comment.back() == u'\n' || comment.back() == u'\r')) {
            comment.pop_back();
        }
        if (!comment.empty()) {
            comment += u'\n';
        }
        comment += ReviewLine(mover, moverWinrate, moverLead);
        node->SetValue(PropertyId::C, comment);

        std::optional<double> winBefore;
        // When one colour plays twice in a row, the earlier rate belongs to the other side, so no
        // loss is worked out and no mark set.
        if (plan.positions[k - 1].toMove == mover) {
            if (before.done) {
                winBefore = before.winrate;
            } else if (plan.positions[k - 1].knownWinrate) {
                winBefore = plan.positions[k - 1].knownWinrate;
            }
        }
        if (winBefore) {
            // From 0.56 down to 0.453 is a loss of 0.107 and gives BM; from 0.55 it is 0.097 and
            // gives DO. A gain is negative and gives neither.
            double loss = *winBefore - moverWinrate;
            if (loss >= kBadMove) {
                node->SetValue(PropertyId::BM, u"1");
            } else if (loss >= kDoubtfulMove) {
                node->SetValue(PropertyId::DO, u"");
            }
        }

        // The engine's line where the game went another way.
        GameNode* parent = node->Parent();
        const std::vector<Point>& best = before.bestLine;
        std::optional<Point> played = ParseSgfMove(
            node->GetValue(mover == StoneColor::Black ? PropertyId::B : PropertyId::W), size);
        // The variation needs a result from this run, as a known rate brings no moves with it. An
        // existing child with the same move blocks it, so the engine's move is not added twice.
        // The parent can be a setup node after the previous position's own node.
        if (before.done && parent != nullptr && !best.empty() && played && best[0] != *played &&
            plan.positions[k - 1].toMove == mover &&
            parent->FindChildWithMove(best[0].row, best[0].col, mover) == nullptr) {
            GameNode* at = parent;
            StoneColor colour = mover;
            for (std::size_t m = 0; m < best.size() && m < kVariationMoves; ++m) {
                GameNode* child = at->AddChild();
                child->SetValue(colour == StoneColor::Black ? PropertyId::B : PropertyId::W,
                                best[m].IsPass() ? std::u16string() : SgfPointText(best[m]));
                child->SetModified(true);
                if (m == 0) {
                    // No turning round here: the position before has the mover to move, so its
                    // figures are already the mover's.
                    child->SetValue(PropertyId::C, ReviewLine(mover, before.winrate, before.lead));
                }
                at = child;
                colour = Opponent(colour);
            }
            // Leaves the parent's selection on the game's move, whatever adding a child did to it.
            parent->SetSelectedChild(node);
        }
        node->SetModified(true);
        ++written;
    }
    return written;
}

// Nodes without a move get no entry, as in PlanReview, so an index here means the same position as
// in the plan.
std::vector<std::optional<double>> ReviewedBlackWinrates(const GameNode& root) {
    std::vector<std::optional<double>> winrates{std::nullopt};
    for (const GameNode* node = root.FirstChild(); node != nullptr; node = node->FirstChild()) {
        if (!node->HasMove()) {
            continue;
        }
        std::optional<double> black;
        if (auto line = FindReviewLine(*node)) {
            double winrate;
            std::optional<double> lead;
            if (ParseReviewLine(*line, winrate, lead)) {
                black = MoverOf(*node) == StoneColor::Black ? winrate : 1.0 - winrate;
            }
        }
        winrates.push_back(black);
    }
    return winrates;
}

}  // namespace kalvano
