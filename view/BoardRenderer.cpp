/*
 * Composes the whole board view in one 16-bit back buffer, writing pixels directly where no font
 * is needed and using short-lived painters over the same memory where there is text. ComputeLayout
 * fixes the rectangles, picture sizes and font sizes that the other methods read, so it has to run
 * before Paint and after a change of size. The box methods stack the review row, the graph and the
 * comment under the information line, each starting from the one above, and drawing uses these
 * same boxes. The free text functions take their measuring as a function and touch no renderer
 * state.
 */
#include "view/BoardRenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

#include "model/Board.h"
#include "platform/QtText.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "text/Charset.h"
#include "view/Raster.h"
#include "view/StatusText.h"
#include "view/TextFormat.h"

namespace kalvano {
namespace {

// Scheme colours keep red in the low byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor ToQColor(std::uint32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Works for negative values as well: -3.5 leaves -0.5, which is not zero either.
bool HasHalf(double value) {
    return value - std::trunc(value) != 0.0;
}

// The whole part of a value a file may make as large as it likes (a komi or
// a recorded time of 1e30): converting that straight to an integer is
// undefined and showed a negative number; it saturates instead.
long long WholePart(double value) {
    constexpr double kLimit = 9007199254740992.0;  // 2^53: every integer below is exact
    // Written as a negated comparison so that a value that is not a number, for which every
    // comparison is false, returns here instead of reaching the cast.
    if (!(value > -kLimit)) return -static_cast<long long>(kLimit);
    if (!(value < kLimit)) return static_cast<long long>(kLimit);
    return static_cast<long long>(value);
}

// Top-left text placement, as the status strip and labels place text.
void TextAt(QPainter& painter, int x, int y, const std::u16string& text) {
    // Qt places text by its baseline, so the ascent is added to turn the wanted top edge into one.
    QFontMetrics metrics(painter.font());
    painter.drawText(QPoint(x, y + metrics.ascent()), platform::ToQString(text));
}

}  // namespace

// Splits seconds into minute and second texts. 75.4 gives 1 whole minute and trunc(15.4 + 0.5) =
// 15 seconds, so "01" and "15". The widen value is the extra room, in layout pixels, that a third
// minute digit needs.
ClockText ClockTextFor(double t) {
    // The negated test also turns a value that is not a number into zero.
    if (!(t >= 0.0)) t = 0.0;  // a spent clock shows 00:00, not a minus sign
    const double m = t * 0.016666666666666666;
    ClockText text;
    const long long wholeMinutes = WholePart(m);
    // Two digits up to 99 minutes, three up to 999; beyond that the field shows a filler of the
    // same three characters, so it never needs more room than three.
    if (m < 100) {
        text.minutes = IntText(wholeMinutes, 2);
    } else if (m < 1000) {
        text.minutes = IntText(wholeMinutes, 3);
        text.widen = 6;
    } else {
        text.minutes = u"###";
        text.widen = 6;
    }
    // Always 0 to 60 while the minutes are exact; a time so large that they
    // are not ("###" anyway) must not print a 19-digit remainder.
    const double seconds = std::trunc(t - static_cast<double>(wholeMinutes) * 60 + 0.5);
    text.seconds =
        IntText(seconds >= 0.0 && seconds <= 60.0 ? static_cast<long long>(seconds) : 0, 2);
    return text;
}

// The first matching case wins: the running analysis unless a count is shown, then komi with
// result or score, then the engine's move, then a pass. Any other position gives an empty line.
std::u16string InformationLine(const BoardScene& scene, const ViewState& state) {
    if (scene.analysis.on && !state.counting) {
        const SceneAnalysis& a = scene.analysis;
        // With no visits there is no win rate to show yet, so the line only names the engine.
        if (a.visits == 0) return FormatText(LoadString(4210), {std::u16string(a.engine)});
        const std::u16string side(LoadString(scene.sideToMove == StoneColor::Black ? 271 : 270));
        const std::u16string percent =
            (QString::number(a.winrate * 100.0, 'f', 1) + "%").toStdU16String();
        std::u16string line =
            FormatText(LoadString(4211), {side, percent, static_cast<long long>(a.visits)});
        // The lead is optional and follows the win rate when present; the format gives it a sign
        // in both directions.
        if (a.lead)
            line += FormatText(LoadString(4212),
                               {QString::asprintf("%+.1f", *a.lead).toStdU16String()});
        return line;
    }
    if (scene.atFirstNode || state.counting) {
        const long long komiWhole = WholePart(scene.komi);
        const std::u16string komi =
            FormatText(LoadString(text::kKomiLine),
                       {komiWhole, std::u16string(HasHalf(scene.komi) ? u".5" : u"")});
        if (scene.atFirstNode) {
            std::u16string line = scene.resultText;
            if (!line.empty()) line += u"  ";
            return line + komi;
        }
        // A positive score is White's, and the sign is replaced by the side's name. -7.5 has the
        // whole part -7, printed as Black's short name, "+7" and ".5".
        const long long scoreWhole = WholePart(state.score);
        // The count says how it was made: by area or by territory.
        std::u16string line = FormatText(
            u"%s %s+%i%s %s  %s",
            {std::u16string(LoadString(text::kScore)),
             std::u16string(LoadString(state.score > 0 ? text::kWhiteShort : text::kBlackShort)),
             scoreWhole < 0 ? -scoreWhole : scoreWhole,
             std::u16string(HasHalf(state.score) ? u".5" : u""),
             std::u16string(LoadString(scene.countByArea ? text::kByArea : text::kByTerritory)),
             komi});
        return line + std::u16string(LoadString(text::kMarkDeadGroups));
    }
    if (scene.lastMoveByEngine) {
        // Tested before the coordinates are built, because a pass has no point to name.
        if (scene.currentIsPass || scene.lastMove.IsPass())
            return std::u16string(LoadString(text::kEngineMovePass));
        char16_t letter =
            static_cast<char16_t>(u'A' + scene.lastMove.col + (scene.lastMove.col > 7 ? 1 : 0));
        return FormatText(LoadString(text::kEngineMove),
                          {letter, static_cast<long long>(scene.size - scene.lastMove.row)});
    }
    if (scene.currentIsPass) return std::u16string(LoadString(text::kPass));
    return {};
}

// Gives each name half of the strip, or lets them share the room freely when both fit whole; only
// names that do not fit are shortened.
NameBoxes LayOutNames(const Rect& status, bool showClock, const std::u16string& whiteName,
                      const std::u16string& blackName,
                      const std::function<int(const std::u16string&)>& measure, int unit) {
    const int L = status.left, T = status.top, R = status.right;
    const int u = std::max(unit, 1);
    // Keeps the right end free: 28 layout pixels hold the two buttons, 64 the time of day as well,
    // whose text starts at 61.
    const int limit = showClock ? R - 64 * u : R - 28 * u;
    const int mid = L + (limit - L) / 2;
    NameBoxes boxes;
    // The 12 layout pixels before each box leave room for the stone marker that DrawName puts 8 to
    // its left. With a strip from 0 to 400, the clock shown and a unit of 1, limit is 336, mid is
    // 168, and the boxes are 12 to 168 and 180 to 336.
    boxes.white = {L + 12 * u, T, mid, status.bottom};
    boxes.black = {mid + 12 * u, T, limit, status.bottom};
    boxes.whiteText = whiteName;
    boxes.blackText = blackName;
    // A name is measured only as far as could ever fit the status strip
    // (every character is at least half a pixel wide), so that a name of a
    // million characters costs what a short one does.
    const std::size_t most = 2 * static_cast<std::size_t>(std::max(R - L, 0)) + 8;
    auto width = [&](const std::u16string& name) {
        return name.size() <= most ? measure(name) : std::numeric_limits<int>::max() / 4;
    };
    const int wW = width(whiteName), wB = width(blackName);
    // Compares the names' sum with both halves together, so a long name may borrow from a short
    // one. With the halves of 156 above, widths of 200 and 90 make 294, less than 312: white takes
    // 12 to 212 and black starts at 228, with 108 left for its 90.
    if (wW + wB + 4 * u < 2 * (mid - (L + 12 * u))) {
        boxes.white.right = boxes.white.left + wW;
        boxes.black.left = boxes.white.left + wW + 16 * u;
        return boxes;
    }
    auto shorten = [&](const std::u16string& name, int room) {
        if (width(name) <= room) return name;
        // The longest prefix that, followed by "...", fits, found by halving
        // (a longer prefix is never narrower); when even "..." alone is too
        // wide, "..." is shown clipped to the box.
        auto prefix = [&name](std::size_t k) {
            // A character outside the basic plane is two code units: never
            // keep the first half alone, which would show as a box.
            if (k > 0 && name[k - 1] >= 0xD800 && name[k - 1] <= 0xDBFF) --k;
            return name.substr(0, k) + u"...";
        };
        // The search keeps fits as a length that fits, or 0, and tooWide as one that does not or
        // lies past the longest candidate. It ends when the two are neighbours.
        std::size_t fits = 0, tooWide = std::min(name.size(), most) + 1;
        while (tooWide - fits > 1) {
            const std::size_t k = fits + (tooWide - fits) / 2;
            if (measure(prefix(k)) <= room)
                fits = k;
            else
                tooWide = k;
        }
        return prefix(fits);
    };
    // Each name is held against its own half, so one that fits there stays whole even when the
    // other is cut.
    boxes.whiteText = shorten(whiteName, boxes.white.Width());
    boxes.blackText = shorten(blackName, boxes.black.Width());
    return boxes;
}

// An upper bound on the characters worth looking at, not a measured length: a width of 200 and 3
// lines give 4 × 402 = 1608. Negative arguments count as zero.
std::size_t CommentShownLength(int width, int lines) {
    // Each line takes at most 2 × width + 1 characters (every character is
    // at least half a pixel wide, and a line break or a space ends it); one
    // line more decides where the last shown one breaks.
    return (static_cast<std::size_t>(std::max(lines, 0)) + 1) *
           (2 * static_cast<std::size_t>(std::max(width, 0)) + 2);
}

// Returns a view into the comment, so the caller's string has to outlive the result.
std::u16string_view CommentShownPart(std::u16string_view comment, int width, int lines) {
    const std::size_t most = CommentShownLength(width, lines);
    if (comment.size() <= most) return comment;
    std::size_t length = most;
    // If the cut would fall inside a surrogate pair, its first half is dropped too.
    if (comment[length - 1] >= 0xD800 && comment[length - 1] <= 0xDBFF) --length;
    return comment.substr(0, length);
}

// Breaks each paragraph greedily at spaces and stops as soon as maxLines lines exist, so the cost
// follows the lines wanted rather than the length of the text.
std::vector<std::u16string> BreakIntoLines(std::u16string_view text, int width,
                                           const std::function<int(const std::u16string&)>& measure,
                                           std::size_t maxLines) {
    std::vector<std::u16string> lines;
    // No piece longer than this can fit (every character is at least half
    // a pixel wide): it is not measured whole.
    const std::size_t most = 2 * static_cast<std::size_t>(std::max(width, 0)) + 2;
    std::size_t start = 0;
    while (start <= text.size() && lines.size() < maxLines) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string paragraph(text.substr(start, end - start));
        // Text with CR LF line ends would otherwise keep the CR at the end of each paragraph.
        if (!paragraph.empty() && paragraph.back() == u'\r') paragraph.pop_back();
        std::u16string line;
        // A word that starts a line; one wider than the box is broken where
        // it must be, wherever in the paragraph it comes: each piece the
        // longest that fits (found by halving), at least one character, and
        // never half of a character outside the basic plane.
        auto startLine = [&](std::u16string_view word) {
            line.clear();
            if (word.size() <= most && measure(std::u16string(word)) <= width) {
                line = word;
                return;
            }
            while (!word.empty() && lines.size() < maxLines) {
                // Where a piece may end: past both halves of a pair.
                auto cut = [&word](std::size_t k) {
                    return k < word.size() && word[k - 1] >= 0xD800 && word[k - 1] <= 0xDBFF ? k + 1
                                                                                             : k;
                };
                // Starting from one whole character guarantees progress: even in a box narrower
                // than any character each round takes something off the word.
                std::size_t fits = cut(1), tooWide = std::min(word.size(), most) + 1;
                for (;;) {
                    const std::size_t k = cut(fits + (tooWide - fits) / 2);
                    // When only one pair is left between the bounds, cut moves k onto the upper
                    // one. Stopping here keeps the search from repeating that step for ever.
                    if (k <= fits || k >= tooWide) break;
                    if (measure(std::u16string(word.substr(0, k))) <= width)
                        fits = k;
                    else
                        tooWide = k;
                }
                // The last piece is not pushed but becomes the current line, so that following
                // words can still join it.
                if (fits >= word.size()) {
                    line = word;
                    return;
                }
                lines.emplace_back(word.substr(0, fits));
                word.remove_prefix(fits);
            }
        };
        std::size_t i = 0;
        bool any = false;
        while (i < paragraph.size() && lines.size() < maxLines) {
            // Splits at every single space. A second space in a row gives an empty word, which
            // puts its space back when the line has room.
            std::size_t wordEnd = paragraph.find(u' ', i);
            if (wordEnd == std::u16string::npos) wordEnd = paragraph.size();
            std::u16string word = paragraph.substr(i, wordEnd - i);
            if (line.empty()) {
                startLine(word);
            } else if (line.size() + 1 + word.size() <= most &&
                       measure(line + u" " + word) <= width) {
                line += u" " + word;
            } else {
                lines.push_back(line);
                startLine(word);
            }
            any = true;
            i = wordEnd + 1;
        }
        // A blank line between paragraphs is kept as an empty line, but the empty rest after a
        // final line break adds none.
        if (any || !paragraph.empty() || end < text.size()) lines.push_back(line);
        if (end >= text.size()) break;
        start = end + 1;
    }
    // A long word may have filled the last allowed line just before its paragraph pushed one more,
    // so there can be one too many here. Blank lines at the end are then dropped, and a text of
    // line breaks alone gives no lines.
    if (lines.size() > maxLines) lines.resize(maxLines);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Picks the window of lines on screen; only its last line can differ from the input, through the
// ellipsis.
std::vector<std::u16string> VisibleCommentLines(
    const std::vector<std::u16string>& lines, int scroll, int visible, int width,
    const std::function<int(const std::u16string&)>& measure) {
    const int count = static_cast<int>(lines.size());
    visible = std::max(visible, 0);
    const int first = std::clamp(scroll, 0, std::max(0, count - visible));
    std::vector<std::u16string> shown;
    for (int k = 0; k < visible && first + k < count; ++k) {
        std::u16string text = lines[static_cast<std::size_t>(first + k)];
        // Only the bottom line gets the ellipsis, and only when more text follows. Characters are
        // taken off its end until both fit, or until nothing but the ellipsis is left.
        if (k == visible - 1 && first + k + 1 < count) {
            while (!text.empty() && measure(text + u"…") > width) text.pop_back();
            text += u"…";
        }
        shown.push_back(std::move(text));
    }
    return shown;
}

// Adding 36, half of 72, rounds to the nearest pixel: at 96 dots per inch the label font gets (672
// + 36) / 72 = 9 pixels and the status font (768 + 36) / 72 = 11. ComputeLayout sets both again,
// times the unit.
BoardRenderer::BoardRenderer(int dpiY) : dpiY_(dpiY) {
    labelFont_ = QFont(QStringLiteral("Tahoma"));
    // 7 points at the screen's resolution, rounded as a multiply-divide.
    labelFont_.setPixelSize(std::max(1, (7 * dpiY_ + 36) / 72));
    labelFont_.setWeight(QFont::Normal);
    markFont_ = labelFont_;
    statusFont_ = QFont(QStringLiteral("Tahoma"));
    statusFont_.setPixelSize(std::max(1, (8 * dpiY_ + 36) / 72));
    statusFont_.setWeight(QFont::Normal);
}

void BoardRenderer::LoadPictures(const ColorValues& colors) {
    colors_ = colors;
    images_.Load(ColorOf(colors_, ColorScheme::Hoshi), ColorOf(colors_, ColorScheme::White),
                 ColorOf(colors_, ColorScheme::Black));
}

// Leaves the layout, the font sizes and the broken comment lines alone, as none of them depends on
// a colour.
void BoardRenderer::SetColors(const ColorValues& colors) {
    colors_ = colors;
    images_.Recolor(ColorOf(colors_, ColorScheme::Hoshi), ColorOf(colors_, ColorScheme::White),
                    ColorOf(colors_, ColorScheme::Black));
}

// Derives everything that depends on size. A mark font of 9 pixels in a 24-pixel cell becomes 40 *
// 9 / 24 = 15 in a cell of 40, while smaller cells keep the label size.
void BoardRenderer::ComputeLayout(const Rect& client, int n, int unit) {
    layout_ = ComputeBoardLayout(client, n, unit);
    // Read back from the layout rather than taken from the argument, because the layout raises a
    // unit below 1 to 1.
    const int u = layout_.unit;
    images_.ComputeLayout(client.Width(), client.Height(), layout_.cellSize);
    images_.SetUnit(u);
    // The fonts keep their size in layout pixels: unit times as many
    // device pixels.
    labelFont_.setPixelSize(std::max(1, (7 * dpiY_ + 36) / 72) * u);
    statusFont_.setPixelSize(std::max(1, (8 * dpiY_ + 36) / 72) * u);
    // The comment's lines were broken for the old font and box.
    commentWidth_ = -1;
    // Labels on the board grow with the cells they stand in: the 7-point
    // size belongs to the 24-pixel cell of the smallest window.
    markFont_.setPixelSize(
        std::max(labelFont_.pixelSize(), layout_.cellSize * labelFont_.pixelSize() / 24));
}

// Wraps the back buffer without copying it, so the returned image is valid only while those pixels
// exist. A buffer without pixels gives a null image.
QImage BoardRenderer::SurfaceImage() const {
    const Image& surface = images_.backBuffer;
    if (!surface.pixels16) return {};
    return QImage(reinterpret_cast<const uchar*>(surface.pixels16.get()), surface.width,
                  surface.height, surface.Stride(), QImage::Format_RGB16);
}

namespace {

// From green (the best candidate) through yellow to red (the worst shown),
// as 0xRRGGBB, drawn at kCandidateAlpha.
std::uint32_t CandidateColour(double t) {
    // Red rises over the first half and green falls over the second: 0 gives (60, 200, 40), 0.5
    // gives (255, 200, 40) and 1 gives (255, 50, 40).
    t = std::clamp(t, 0.0, 1.0);
    const int red = t < 0.5 ? static_cast<int>(60 + 390 * t) : 255;
    const int green = t < 0.5 ? 200 : static_cast<int>(200 - 300 * (t - 0.5));
    return static_cast<std::uint32_t>(red << 16 | std::max(green, 40) << 8 | 40);
}
constexpr int kCandidateAlpha = 200;

// A number with a fixed count of decimals (at most 3), whatever the C
// locale's decimal sign, rounded as the program has always shown these
// numbers: a value exactly halfway goes away from zero ("62.5" is "63"),
// a small negative number keeps its sign ("-0.0"), zero has none; with
// plus, a number that is not negative gets a "+". Empty for a value of
// 10^15 or more, or one that is not a number.
std::string_view DecimalText(char (&buffer)[32], double value, int decimals, bool plus = false) {
    // The negated comparison also rejects a value that is not a number.
    if (!(std::fabs(value) < 1e15)) return {};
    if (value == 0) value = 0;  // no "-0"
    // The exact decimal digits well past the last one shown: only the
    // first digit past it decides, and no double is close enough to a tie
    // for the 40 digits to round differently from the whole expansion.
    char exact[96];
    // A sign, 15 digits, the point and at most 43 decimals make 60 characters, so the buffer of 96
    // suffices.
    const auto result =
        std::to_chars(exact, exact + sizeof exact, value, std::chars_format::fixed, decimals + 40);
    if (result.ec != std::errc{}) return {};
    const std::string_view digits(exact, static_cast<std::size_t>(result.ptr - exact));
    const std::size_t point = digits.find('.');
    // Index of the first digit that is not shown. For 62.5 without decimals the point is at 2 and
    // keep is 3, the '5' that rounds up, while the shown length stops before the point.
    const std::size_t keep = point + 1 + static_cast<std::size_t>(decimals);
    std::size_t length = decimals > 0 ? keep : point;
    // One place is kept in front for the "+".
    char* out = buffer + 1;
    std::copy(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(length), out);
    // The carry must not run into a minus sign, and a new leading digit goes after it: -9.96
    // becomes "-10.0".
    char* first = out + (out[0] == '-' ? 1 : 0);
    if (digits[keep] >= '5') {
        // Carries from the last shown digit leftwards, skipping the point. 9.96 with one decimal
        // starts as "9.9"; both nines turn to 0 and the loop runs off the front, which leaves
        // "0.0" for the branch that adds the 1.
        std::ptrdiff_t at = static_cast<std::ptrdiff_t>(length) - 1;
        for (; at >= first - out; --at) {
            if (out[at] == '.') continue;
            if (out[at] != '9') break;
            out[at] = '0';
        }
        if (at >= first - out) {
            ++out[at];
        } else {  // 9.9 became 10.0: one more digit in front
            // Source and target overlap and the text moves right, so it is copied from its end.
            std::copy_backward(first, out + length, out + length + 1);
            *first = '1';
            ++length;
        }
    }
    if (plus && out[0] != '-') {
        *--out = '+';
        ++length;
    }
    // The view points into the caller's buffer and is lost when that buffer is used for the next
    // number.
    return std::string_view(out, length);
}

}  // namespace

// Washes the ownership first, then draws either the hovered candidate's line or all candidates,
// never both. Relies on the board being drawn already, since everything here is blended over it.
void BoardRenderer::DrawAnalysis(const BoardScene& scene) {
    const SceneAnalysis& analysis = scene.analysis;
    const BoardLayout& L = layout_;
    const int n = scene.size;
    const int cs = L.cellSize;
    const Rect& board = L.boardRect;
    Image& surface = images_.backBuffer;
    // The territory look of the count: codes 9-12 white, 13-16 black, by
    // how sure the engine is.
    if (analysis.showOwnership && static_cast<int>(analysis.blackOwnership.size()) == n * n) {
        for (int row = 0; row < n; ++row) {
            for (int col = 0; col < n; ++col) {
                const float owner = analysis.blackOwnership[col + row * n];
                // Four levels of a quarter each: 0.3 gives level 1, 0.8 gives 3, and a full 1.0 is
                // held at 3. Values nearer to zero than 0.2 are left unwashed.
                const int strength = std::min(3, static_cast<int>(std::fabs(owner) * 4));
                if (std::fabs(owner) < 0.2f) continue;
                const int x0 = board.left + col * cs, y0 = board.top + row * cs;
                // Positive values belong to Black, negative ones to White.
                if (owner > 0)
                    surface.Tint(0x1B3A8D, kBlackTint[strength], x0, y0, cs, cs);
                else
                    surface.Tint(0xFFFFFF, kWhiteTint[strength], x0, y0, cs, cs);
            }
        }
    }
    if (!surface.pixels16) return;
    // Sizes follow the cell down to a readable minimum: a 30-pixel cell gives 9 and 7, a 20-pixel
    // cell 7 and 6.
    QFont small = labelFont_;
    small.setPixelSize(std::max(7, cs * 3 / 10));
    QFont tiny = labelFont_;
    tiny.setPixelSize(std::max(6, cs / 4));
    // The discs, stones and characters come from pictures made once for the
    // cell size and blended here: no painter, no text layout per paint.
    OverlaySprites& sprites = overlay_;
    sprites.Prepare(cs, small, tiny);
    // Engine moves can be passes, which have no cell to draw in.
    auto onBoard = [n](Point p) {
        return !p.IsPass() && p.row >= 0 && p.col >= 0 && p.row < n && p.col < n;
    };
    char text[32];
    char lower[32];

    // An index outside the candidates, such as a negative one, means that nothing is hovered.
    if (analysis.hovered >= 0 && analysis.hovered < static_cast<int>(analysis.candidates.size())) {
        // The line as numbered translucent stones, the side to move first.
        const std::vector<Point>& pv = analysis.candidates[analysis.hovered].pv;
        // The colour flips and the number grows with every move, including those that are skipped
        // below, so the remaining stones keep their true colour and place in the sequence.
        bool black = scene.sideToMove == StoneColor::Black;
        sprites.drawn.assign(static_cast<std::size_t>(n * n), 0);
        for (std::size_t i = 0; i < pv.size(); ++i, black = !black) {
            const Point p = pv[i];
            if (!onBoard(p)) continue;
            std::uint8_t& drawn = sprites.drawn[static_cast<std::size_t>(p.col + p.row * n)];
            if (drawn) continue;  // a capture's retake
            drawn = 1;
            const int x0 = board.left + p.col * cs, y0 = board.top + p.row * cs;
            raster::BlendPremultiplied(surface, x0, y0, sprites.stone[black ? 1 : 0]);
            // to_chars writes no terminating zero, so the end it returns sets the length.
            const auto end = std::to_chars(text, text + sizeof text, i + 1).ptr;
            sprites.whole.DrawCentred(surface, x0, y0, cs, std::string_view(text, end - text),
                                      black ? 0xFFFFFF : 0x000000);
        }
        return;
    }

    const auto& candidates = analysis.candidates;
    if (candidates.empty()) return;
    // The scale runs from the first candidate's rate down to the lowest one in the list.
    double best = candidates.front().winrate, worst = best;
    for (const SceneCandidate& c : candidates) worst = std::min(worst, c.winrate);
    // Goes backwards so that the first candidate is blended last. The index is unsigned, hence the
    // test before the decrement.
    for (std::size_t i = candidates.size(); i-- > 0;) {
        const SceneCandidate& c = candidates[i];
        if (!onBoard(c.point)) continue;
        const int x0 = board.left + c.point.col * cs, y0 = board.top + c.point.row * cs;
        // With rates from 0.60 down to 0.50, a candidate at 0.55 lands in the middle, at yellow.
        // When all rates are equal the distance is 0 and nothing is divided.
        const double t = best > worst ? (best - c.winrate) / (best - worst) : 0.0;
        // The first candidate has a picture of its own. The others start at 0.05 on the colour
        // scale, which also catches a later candidate whose rate is above the first one's and
        // whose t is negative.
        if (i == 0)
            raster::BlendPremultiplied(surface, x0, y0, sprites.best);
        else
            raster::BlendCoverage(surface, x0, y0, sprites.disc, CandidateColour(std::max(t, 0.05)),
                                  kCandidateAlpha);
        // The decimal is shown only where there is room: 0.6234 reads "62.3" in cells from 30
        // pixels and "62" in smaller ones.
        const std::string_view percent = DecimalText(text, c.winrate * 100.0, cs >= 30 ? 1 : 0);
        // Cells below 22 pixels have no room for a second line and show the percentage alone.
        if (cs >= 22) {
            sprites.percent.DrawCentred(surface, x0, y0, cs, percent, 0x000000);
            std::string_view below;
            if (c.lead) {
                below = DecimalText(lower, *c.lead, 1, true);
            } else {
                // Without a lead the visits take the second line, cut to whole thousands: 2750
                // becomes "2k".
                const int shown = c.visits >= 1000 ? c.visits / 1000 : c.visits;
                // One byte of the buffer is held back for the 'k'.
                char* end = std::to_chars(lower, lower + sizeof lower - 1, shown).ptr;
                if (c.visits >= 1000) *end++ = 'k';
                below = std::string_view(lower, end - lower);
            }
            sprites.below.DrawCentred(surface, x0, y0, cs, below, 0x000000);
        } else {
            sprites.whole.DrawCentred(surface, x0, y0, cs, percent, 0x000000);
        }
    }
}

// The image does not own the pixels and has to outlive any painter opened on it, which is why
// callers keep it in a variable of its own.
QImage BoardRenderer::DrawingTarget() {
    Image& surface = images_.backBuffer;
    if (!surface.pixels16) return {};
    // Over writable memory, so that painting changes the surface itself
    // rather than a detached copy.
    return QImage(reinterpret_cast<uchar*>(surface.pixels16.get()), surface.width, surface.height,
                  surface.Stride(), QImage::Format_RGB16);
}

std::uint16_t BoardRenderer::PixelAt(int x, int y) const {
    return raster::GetPixel(images_.backBuffer, x, y);
}

std::uint16_t BoardRenderer::Pixel(ColorScheme::Index which) const {
    return Image::ToRgb565(ColorOf(colors_, which));
}

// An empty rectangle stands for no row, and callers test its width. The row is shown whole or not
// at all: 16 layout pixels high under the information line, and dropped when it would reach below
// the text box or be narrower than 40.
Rect BoardRenderer::ReviewRow(const BoardScene& scene, const ViewState& state) const {
    const int u = layout_.unit;
    if (scene.analysis.reviewTotal <= 0 || state.engineThinking) return {};
    const Rect lower = LowerTextBox(state);
    Rect row = lower;
    row.top = layout_.infoLineRect.bottom + u;
    row.bottom = row.top + 16 * u;
    row.left += 2 * u;
    row.right -= 2 * u;
    if (row.bottom > lower.bottom || row.Width() < 40 * u) return {};
    return row;
}

// Takes the right end of the review row, as wide as its text and 12 layout pixels, but no more
// than half the row, so that the progress bar keeps the rest. It is empty once the review is
// cancelled.
Rect BoardRenderer::ReviewCancelBox(const BoardScene& scene, const ViewState& state) const {
    const Rect row = ReviewRow(scene, state);
    if (row.Width() <= 0 || scene.analysis.reviewCancelled) return {};
    QFontMetrics metrics(labelFont_);
    const int width = std::min(
        row.Width() / 2,
        metrics.horizontalAdvance(platform::ToQString(LoadString(text::kDialogCancelText))) +
            12 * layout_.unit);
    return {row.right - width, row.top, row.right, row.bottom};
}

// Sits under the review row if there is one, otherwise under the information line. Two win rates
// are the minimum, because the drawing divides by their count less one.
Rect BoardRenderer::GraphBox(const BoardScene& scene, const ViewState& state) const {
    const int u = layout_.unit;
    Rect box = LowerTextBox(state);
    if (scene.analysis.blackWinrates.size() < 2 || state.engineThinking) return {};
    box.top = layout_.infoLineRect.bottom + u;
    if (const Rect row = ReviewRow(scene, state); row.Width() > 0) box.top = row.bottom + u;
    // At most 44 layout pixels high, or what is left of the box; below 12 the graph is dropped.
    box.bottom = std::min(box.bottom, box.top + 44 * u);
    box.left += 2 * u;
    box.right -= 2 * u;
    if (box.Height() < 12 * u || box.Width() < 20 * u) return {};
    return box;
}

// Starts under the lowest of the information line, the review row and the graph, so the comment
// gives way when either of the latter two appears.
Rect BoardRenderer::CommentBox(const BoardScene& scene, const ViewState& state) const {
    Rect box = LowerTextBox(state);
    // The information line is there whenever the position line has text,
    // which it always has (the turn at least); the graph comes under it.
    box.top = layout_.infoLineRect.bottom;
    if (const Rect row = ReviewRow(scene, state); row.Width() > 0) box.top = row.bottom + 1;
    if (const Rect graph = GraphBox(scene, state); graph.Width() > 0) box.top = graph.bottom + 1;
    // Whole lines only.
    const int lineHeight = kCommentLineHeight * layout_.unit;
    // Integer division drops the partial line: with a line height of, say, 12, a box of 50 shrinks
    // to 48. A box with no room left ends up with height 0.
    box.bottom = box.top + (std::max(box.Height(), 0) / lineHeight) * lineHeight;
    return box;
}

// The inverse of the graph's horizontal scale in DrawLowerArea: in a graph 201 pixels wide with
// 101 entries, 100 pixels from the left is entry 50. Positions beside the graph give the first or
// last entry.
int BoardRenderer::GraphMoveAt(const Rect& graph, int moves, int x) {
    // Both cases would make a divisor or the range of entries collapse, so they give the first
    // entry.
    if (moves < 2 || graph.Width() <= 1) return 0;
    const int move = static_cast<int>(
        std::lround(static_cast<double>(x - graph.left) * (moves - 1) / (graph.Width() - 1)));
    return std::clamp(move, 0, moves - 1);
}

// Tells how many lines do not fit the box, but counts no further than two lines past the scrolled
// window. The result is therefore a limit for the next scroll step, not the full number of hidden
// lines.
int BoardRenderer::CommentLinesHidden(const BoardScene& scene, const ViewState& state) const {
    if (scene.comment.empty()) return 0;
    const Rect box = CommentBox(scene, state);
    const int visible = std::max(box.Height(), 0) / (kCommentLineHeight * layout_.unit);
    // Only as far as one more step of scrolling needs: a comment of any
    // length costs what the lines up to there do.
    const int wanted = std::max(scene.commentScroll, 0) + visible + 2;
    QFontMetrics metrics(labelFont_);
    const std::size_t count = BreakIntoLines(
                                  CommentShownPart(scene.comment, box.Width(), wanted), box.Width(),
                                  [&metrics](const std::u16string& text) {
                                      return metrics.horizontalAdvance(platform::ToQString(text));
                                  },
                                  static_cast<std::size_t>(wanted))
                                  .size();
    return std::max(0, static_cast<int>(count) - visible);
}

// The tree strip overlaps the lower area, so the text has to end at its top whenever the strip is
// shown or the position mode is on.
Rect BoardRenderer::LowerTextBox(const ViewState& state) const {
    Rect box = layout_.lowerArea;
    if (state.positionMode || state.treeShown) box.bottom = layout_.treeRect.top;
    return box;
}

// Redraws the complete view. ComputeLayout must have run for the current size, because every step
// takes its rectangles from the layout.
void BoardRenderer::Paint(const BoardScene& scene, const ViewState& state) {
    Image& surface = images_.backBuffer;
    if (!surface.pixels16) return;
    // The background goes only where no later step paints: the status
    // strip and the board fill their own rectangles. The picture is the
    // same as after filling everything first, at a third of the writes.
    const std::uint32_t background = ColorOf(colors_, ColorScheme::Background);
    const Rect& client = layout_.client;
    const Rect& board = layout_.boardRect;
    // Four rectangles around the board: above it up to the status strip, left, right, and
    // everything below.
    surface.FillRect(client.left, layout_.statusRect.bottom, client.Width(),
                     board.top - layout_.statusRect.bottom, background);
    surface.FillRect(client.left, board.top, board.left - client.left, board.Height(), background);
    surface.FillRect(board.right, board.top, client.right - board.right, board.Height(),
                     background);
    surface.FillRect(client.left, board.bottom, client.Width(), client.bottom - board.bottom,
                     background);
    // The strip comes before the time and the clocks, since it fills its whole rectangle. The
    // lower area comes after the board, whose last pass washes the part below it.
    DrawStatusStrip(scene, state);
    DrawTimeOfDay(scene, state);
    DrawClocks(scene, state);
    DrawBoard(scene, state);
    DrawLowerArea(scene, state);
    DrawTreeStrip(scene, state);
}

namespace {

// The board's text drawn with the label fonts, through one painter made on
// the first text only.
class PainterText final : public BoardText {
  public:
    using DrawMark = std::function<void(QPainter&, int, int, std::int32_t, const std::u16string&)>;
    // Moving the image in copies no pixels, as it only wraps the surface's memory.
    PainterText(QImage target, const QFont& markFont, DrawMark mark, DrawMark label)
        : target_(std::move(target)),
          markFont_(markFont),
          mark_(std::move(mark)),
          label_(std::move(label)) {}
    void Mark(int x0, int y0, std::int32_t display, const std::u16string& text) override {
        mark_(Painter(), x0, y0, display, text);
    }
    void Label(int x0, int y0, std::int32_t display, const std::u16string& text) override {
        label_(Painter(), x0, y0, display, text);
    }
    // Closes the painter before the following passes write to the surface directly. A later text
    // would open a new one.
    void End() { painter_.reset(); }

  private:
    QPainter& Painter() {
        // A board without text never pays for opening a painter.
        if (!painter_) {
            painter_.emplace(&target_);
            painter_->setFont(markFont_);
        }
        return *painter_;
    }
    // Declared before the painter, so that it is destroyed after it: members go in reverse order,
    // and a painter must not outlive its image.
    QImage target_;
    // Held by reference, so the font has to live as long as this object.
    const QFont& markFont_;
    DrawMark mark_;
    DrawMark label_;
    std::optional<QPainter> painter_;
};

}  // namespace

void BoardRenderer::DrawBoard(const BoardScene& scene, const ViewState& state) {
    Image& surface = images_.backBuffer;
    if (!surface.pixels16) return;
    const BoardCanvas canvas{surface, images_, layout_, colors_};
    PainterText text(
        DrawingTarget(), markFont_,
        [this](QPainter& painter, int x0, int y0, std::int32_t display,
               const std::u16string& label) { DrawMark(painter, x0, y0, display, label); },
        [this](QPainter& painter, int x0, int y0, std::int32_t display,
               const std::u16string& label) { DrawLabel(painter, x0, y0, display, label); });
    DrawBoardPoints(canvas, scene, state, text);
    text.End();
    DrawBoardLines(canvas, scene, state);
    // Placed between the lines and the top pass, so that the last move and the alternative moves
    // stay visible over the candidates and the ownership wash.
    if (scene.analysis.on) DrawAnalysis(scene);
    DrawBoardTop(canvas, scene, state);
}

// Fits the text into the cell in two steps: first a smaller font, then, if the smallest is still
// too wide, fewer characters, down to one.
void BoardRenderer::DrawLabel(QPainter& painter, int x0, int y0, std::int32_t display,
                              const std::u16string& text) {
    Image& surface = images_.backBuffer;
    const int cs = layout_.cellSize;
    const int room = std::max(cs - 2, 1);
    QFont font = labelFont_;
    QString label = platform::ToQString(ShownText(text));
    // From the label size down to six pixels, the largest that holds it.
    const int largest = std::max(font.pixelSize(), 1);
    const int smallest = std::min(largest, 6);
    // When no size fits, the loop ends with the smallest one set, and the shortening below starts
    // from that.
    for (int size = largest; size >= smallest; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(label) <= room) break;
    }
    QFontMetrics metrics(font);
    while (label.size() > 1 && metrics.horizontalAdvance(label) > room) label.chop(1);
    // Clears the grid lines behind the text on an empty point; the top and bottom pixel rows of
    // the cell stay as they are.
    if (display == 0)
        surface.FillRect(x0, y0 + 1, cs, cs - 2, ColorOf(colors_, ColorScheme::Board));
    painter.setFont(font);
    const int cx = metrics.horizontalAdvance(label), cy = metrics.height();
    painter.setPen(
        ToQColor(ColorOf(colors_, display == DisplayCode::Black ? ColorScheme::LabelOnBlack
                                                                : ColorScheme::LabelElsewhere)));
    // Centres the text, with an odd pixel going to the left: a width of 9 in a 24-pixel cell
    // leaves 8 before it and 7 after.
    painter.drawText(QPoint(x0 + (cs - cx + 1) / 2, y0 + (cs - cy) / 2 + metrics.ascent()), label);
    // Leaves the painter with the label font instead of the mark font it was opened with. DrawMark
    // takes whatever font is set, so marks have to be drawn before the labels.
    painter.setFont(labelFont_);
}

// Uses the painter's current font, which already grows with the cell, and unlike DrawLabel neither
// shrinks nor shortens the text.
void BoardRenderer::DrawMark(QPainter& painter, int x0, int y0, std::int32_t display,
                             const std::u16string& text) {
    Image& surface = images_.backBuffer;
    const int cs = layout_.cellSize;
    if (display == DisplayCode::Empty)
        surface.FillRect(x0, y0 + 1, cs, cs - 2, ColorOf(colors_, ColorScheme::Board));
    QFontMetrics metrics(painter.font());
    const QString label = platform::ToQString(text);
    const int cx = metrics.horizontalAdvance(label), cy = metrics.height();
    painter.setPen(
        ToQColor(ColorOf(colors_, display == DisplayCode::Black ? ColorScheme::LabelOnBlack
                                                                : ColorScheme::LabelElsewhere)));
    painter.drawText(QPoint(x0 + (cs - cx + 1) / 2, y0 + (cs - cy) / 2 + metrics.ascent()), label);
}

// DrawStatusStrip passes false for both buttons, so a pressed picture drawn by itself lasts until
// the next Paint.
void BoardRenderer::DrawCloseButton(bool pressed) {
    const Image& picture = pressed ? images_.closeButtonPressed : images_.closeButton;
    if (picture.pixels32 && images_.backBuffer.pixels16)
        images_.backBuffer.DrawImage(layout_.statusRect.right - 13 * layout_.unit,
                                     layout_.statusRect.top + 2 * layout_.unit, picture, false);
}

void BoardRenderer::DrawMinimizeButton(bool pressed) {
    const Image& picture = pressed ? images_.minimizeButtonPressed : images_.minimizeButton;
    if (picture.pixels32 && images_.backBuffer.pixels16)
        images_.backBuffer.DrawImage(layout_.statusRect.right - 26 * layout_.unit,
                                     layout_.statusRect.top + 2 * layout_.unit, picture, false);
}

// The marker lies left of the box and is drawn straight into the buffer, outside the clip that
// holds the name. Saving and restoring keeps that clip from the painter's later texts.
void BoardRenderer::DrawName(QPainter& painter, const Image& marker, const Rect& box,
                             const std::u16string& text, ColorScheme::Index colour) {
    const int u = layout_.unit;
    if (marker.pixels32)
        images_.backBuffer.DrawImage(box.left - 8 * u, box.top + 5 * u, marker, false);
    painter.save();
    // A narrow strip can give a box with its right edge left of its left edge, so negative sizes
    // are taken as zero.
    painter.setClipRect(
        QRect(box.left, box.top, std::max(box.Width(), 0), std::max(box.Height(), 0)));
    painter.setPen(ToQColor(ColorOf(colors_, colour)));
    TextAt(painter, box.left, box.top, text);
    painter.restore();
}

// Shows either the game status (move number, prisoners and, if they fit, the names) or just the
// names. The strip is filled first, then come the buttons, and the texts go on top.
void BoardRenderer::DrawStatusStrip(const BoardScene& scene, const ViewState& state) {
    Image& surface = images_.backBuffer;
    if (!surface.pixels16) return;
    const Rect& status = layout_.statusRect;
    const int L = status.left, T = status.top, u = layout_.unit;
    surface.FillRect(status, ColorOf(colors_, ColorScheme::StatusBar));
    DrawMinimizeButton(false);
    DrawCloseButton(false);
    QImage target = DrawingTarget();
    QPainter painter(&target);
    painter.setFont(statusFont_);
    QFontMetrics metrics(statusFont_);
    auto measure = [&metrics](const std::u16string& text) {
        return metrics.horizontalAdvance(platform::ToQString(text));
    };
    if (state.statusShowsGame) {
        painter.setPen(ToQColor(ColorOf(colors_, ColorScheme::MoveNumber)));
        TextAt(painter, L + 7 * u, T, IntText(scene.moveNumber));
        const GameStatusPlan plan = PlanGameStatus(status, scene, measure, u);
        TextAt(painter, plan.prisonersX, T, plan.prisoners);
        if (plan.namesFit) {
            const int wW = measure(scene.whiteName);
            // The same 16 layout pixels as in LayOutNames separate the end of White's name from
            // Black's box, half of them for Black's marker.
            const Rect white{plan.namesBox.left + 8 * u, T, plan.namesBox.left + 8 * u + wW,
                             status.bottom};
            const Rect black{white.right + 16 * u, T, plan.namesBox.right, status.bottom};
            DrawName(painter, images_.whiteMarker, white, scene.whiteName, ColorScheme::White);
            DrawName(painter, images_.blackMarker, black, scene.blackName, ColorScheme::Black);
        }
        return;
    }
    NameBoxes boxes =
        LayOutNames(status, state.showClock, scene.whiteName, scene.blackName, measure, u);
    DrawName(painter, images_.whiteMarker, boxes.white, boxes.whiteText, ColorScheme::White);
    DrawName(painter, images_.blackMarker, boxes.black, boxes.blackText, ColorScheme::Black);
}

// Appears only beside the names, whereas DrawClocks works only in the game status, so the two
// never share the strip.
void BoardRenderer::DrawTimeOfDay(const BoardScene& scene, const ViewState& state) {
    Image& surface = images_.backBuffer;
    if (state.statusShowsGame || !state.showClock || !surface.pixels16) return;
    const Rect& status = layout_.statusRect;
    const int R = status.right, T = status.top, u = layout_.unit;
    QImage target = DrawingTarget();
    QPainter painter(&target);
    painter.setFont(statusFont_);
    painter.setPen(ToQColor(ColorOf(colors_, ColorScheme::Clock)));
    TextAt(painter, R - 61 * u, T, IntText(scene.hour, 2));
    TextAt(painter, R - 43 * u, T, IntText(scene.minute, 2));
    // The painter is closed before the dots are written straight into the same memory.
    painter.end();
    // The dots between hours and minutes show on even seconds only, so they blink once the view is
    // repainted every second.
    if (scene.second % 2 == 0) {
        surface.FillRect(R - 46 * u, T + 5 * u, u, u, ColorOf(colors_, ColorScheme::Clock));
        surface.FillRect(R - 46 * u, T + 9 * u, u, u, ColorOf(colors_, ColorScheme::Clock));
    }
}

// Draws minutes, two dots and seconds from x on. The extra width of a third minute digit goes back
// through widen in device pixels, so that the caller can move what follows: 6 layout pixels are 12
// at a unit of 2.
void BoardRenderer::DrawClock(QPainter& painter, int x, double seconds, ColorScheme::Index colour,
                              int& widen) {
    const ClockText text = ClockTextFor(seconds);
    const int T = layout_.statusRect.top, u = layout_.unit;
    widen = text.widen * u;
    painter.setPen(ToQColor(ColorOf(colors_, colour)));
    TextAt(painter, x, T, text.minutes);
    images_.backBuffer.FillRect(x + 15 * u + widen, T + 5 * u, u, u, ColorOf(colors_, colour));
    images_.backBuffer.FillRect(x + 15 * u + widen, T + 9 * u, u, u, ColorOf(colors_, colour));
    TextAt(painter, x + 18 * u + widen, T, text.seconds);
}

void BoardRenderer::DrawClocks(const BoardScene& scene, const ViewState& state) {
    if (!state.statusShowsGame || scene.timeSystem == TimeSystem::None ||
        !images_.backBuffer.pixels16)
        return;
    const int L = layout_.statusRect.left, T = layout_.statusRect.top, u = layout_.unit;
    QImage target = DrawingTarget();
    QPainter painter(&target);
    painter.setFont(statusFont_);
    // Canadian time shows its count as "/5", the other systems in brackets, as "(5)".
    auto counter = [&scene](int value) {
        return scene.timeSystem == TimeSystem::Canadian ? u"/" + IntText(value)
                                                        : u"(" + IntText(value) + u")";
    };
    int widenW = 0, widenB = 0;
    DrawClock(painter, L + 33 * u, scene.whiteTime, ColorScheme::White, widenW);
    // Everything after White's clock moves right by what that clock takes. At a unit of 1, 120
    // minutes add 6 and the overtime count 22, so Black's clock starts at 99 instead of 71.
    int shift = widenW;
    if (scene.whiteInOvertime) {
        TextAt(painter, L + 65 * u + widenW, T, counter(scene.whitePeriodsLeft));
        shift = widenW + 22 * u;
    }
    DrawClock(painter, L + 71 * u + shift, scene.blackTime, ColorScheme::Black, widenB);
    // Stands 32 layout pixels after the start of Black's clock, the same distance as White's count
    // from White's clock.
    if (scene.blackInOvertime)
        TextAt(painter, L + 103 * u + shift + widenB, T, counter(scene.blackPeriodsLeft));
}

// While the engine thinks, the animation replaces everything here. Otherwise the information line,
// the review row, the graph and the comment follow from top to bottom, each in the rectangle its
// box method gives.
void BoardRenderer::DrawLowerArea(const BoardScene& scene, const ViewState& state) {
    Image& surface = images_.backBuffer;
    if (!surface.pixels16) return;
    Rect box = LowerTextBox(state);
    surface.FillRect(box, ColorOf(colors_, ColorScheme::Background));
    if (state.engineThinking) {
        // The remainder keeps a frame counter that goes on growing within the table.
        const Image& frame = images_.thinkingFrames[static_cast<std::size_t>(state.animationFrame) %
                                                    kThinkingFrameCount];
        const Image& label = images_.thinkingLabel;
        // Centres the frame and its label as one group: in a box 300 wide, a frame of 32 and a
        // label of 100 start at 84. The height is centred on the frame alone.
        const int x = box.left + (box.right - label.width - box.left - frame.width) / 2;
        const int y = box.top + (box.bottom - frame.height - box.top) / 2;
        const int u = layout_.unit;
        // A negative position means that the box is smaller than the pictures, which are then left
        // out.
        if (frame.pixels32 && x >= 0 && y >= 0) surface.DrawImage(x, y, frame, false);
        if (label.pixels32 && x + 36 * u >= 0 && y + 8 * u >= 0)
            surface.DrawImage(x + 36 * u, y + 8 * u, label, false);
        return;
    }
    QImage target = DrawingTarget();
    QPainter painter(&target);
    painter.setFont(labelFont_);
    bool namesInStrip = !state.statusShowsGame;
    if (state.statusShowsGame) {
        QFontMetrics statusMetrics(statusFont_);
        // Asks the same plan that DrawStatusStrip follows, with the same font, so the line below
        // the board knows whether the names already stand in the strip.
        namesInStrip = PlanGameStatus(
                           layout_.statusRect, scene,
                           [&](const std::u16string& text) {
                               return statusMetrics.horizontalAdvance(platform::ToQString(text));
                           },
                           layout_.unit)
                           .namesFit;
    }
    const std::u16string line = PositionLine(scene, state, namesInStrip);
    if (!line.empty()) {
        painter.setPen(ToQColor(ColorOf(colors_, ColorScheme::SysMsg)));
        TextAt(painter, layout_.infoLineRect.left, layout_.infoLineRect.top, line);
        box.top = layout_.infoLineRect.bottom;
    }
    const SceneAnalysis& analysis = scene.analysis;
    if (const Rect row = ReviewRow(scene, state); row.Width() > 0) {
        // The review's progress, positions done of all, and its Cancel.
        const int u = layout_.unit;
        const Rect cancel = ReviewCancelBox(scene, state);
        const int barRight = cancel.Width() > 0 ? cancel.left - 4 * u : row.right;
        const QRect bar(row.left, row.top + 2 * u, barRight - row.left, row.Height() - 4 * u);
        painter.setPen(QPen(QColor(60, 60, 60), u));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bar);
        const int total = analysis.reviewTotal;
        // The total is above zero here, since ReviewRow is empty otherwise, so the division below
        // is sound. The count is held within it to keep the fill inside the bar.
        const int done = std::clamp(analysis.reviewDone, 0, total);
        painter.fillRect(
            QRect(bar.left() + u, bar.top() + u,
                  static_cast<int>(static_cast<long long>(bar.width() - u) * done / total),
                  bar.height() - u),
            analysis.reviewCancelled ? QColor(170, 170, 170) : QColor(40, 160, 60));
        painter.setPen(ToQColor(ColorOf(colors_, ColorScheme::SysMsg)));
        painter.drawText(bar, Qt::AlignCenter,
                         QString::number(done) + QStringLiteral(" / ") + QString::number(total));
        if (cancel.Width() > 0) {
            // One pixel is taken off because Qt outlines a rectangle beyond its width and height
            // by the pen.
            const QRect button(cancel.left, cancel.top, cancel.Width() - 1, cancel.Height() - 1);
            painter.fillRect(button, QColor(225, 225, 225));
            painter.setPen(QPen(QColor(90, 90, 90), u));
            painter.drawRect(button);
            painter.setPen(QColor(0, 0, 0));
            painter.drawText(button, Qt::AlignCenter,
                             platform::ToQString(LoadString(text::kDialogCancelText)));
        }
    }
    if (const Rect graph = GraphBox(scene, state); graph.Width() > 0) {
        // Black's win rate move by move: above the middle line Black leads.
        const QRect area(graph.left, graph.top, graph.Width(), graph.Height());
        painter.fillRect(area, QColor(245, 245, 245));
        const int u = layout_.unit;
        painter.setPen(QPen(QColor(180, 180, 180), u));
        painter.drawLine(area.left(), area.center().y(), area.right(), area.center().y());
        const int moves = static_cast<int>(analysis.blackWinrates.size());
        // The first entry lies on the left edge and the last on the rightmost pixel. GraphMoveAt
        // reverses this mapping, so the two have to change together.
        auto xAt = [&](int move) {
            return graph.left + static_cast<double>(move) * (graph.Width() - 1) / (moves - 1);
        };
        // A rate of 1 is the top edge, 0 the bottom one.
        auto yAt = [&](float w) { return graph.top + (1.0 - w) * (graph.Height() - 1); };
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(20, 20, 20), 1.5 * u));
        QPointF last;
        bool have = false;
        for (int m = 0; m < moves; ++m) {
            const float w = analysis.blackWinrates[static_cast<std::size_t>(m)];
            // A negative rate marks a move without a value. The curve breaks there and starts
            // afresh at the next known one.
            if (w < 0) {
                have = false;
                continue;
            }
            const QPointF p(xAt(m), yAt(w));
            if (have) painter.drawLine(last, p);
            last = p;
            have = true;
        }
        // Smoothing is for the curve only; the upright line at the current move is drawn without
        // it.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(200, 40, 40), u));
        const int x = static_cast<int>(xAt(std::clamp(analysis.graphMove, 0, moves - 1)));
        painter.drawLine(x, area.top(), x, area.bottom());
    }
    const int lineHeight = kCommentLineHeight * layout_.unit;
    if (!line.empty())
        box = CommentBox(scene, state);
    else
        box.bottom = box.top + (std::max(box.Height(), 0) / lineHeight) * lineHeight;
    if (scene.comment.empty() || box.Height() <= 0) return;
    const int lineCount = box.Height() / lineHeight;
    // The lines from the scrolled-to one down, and one more to tell whether
    // text is left below them.
    const int wanted = std::max(scene.commentScroll, 0) + lineCount + 1;
    // Broken again only when the text or the box changed: a repaint of the
    // same node at the same size reuses the lines.
    const std::u16string_view shown = CommentShownPart(scene.comment, box.Width(), wanted);
    QFontMetrics metrics(labelFont_);
    auto measure = [&metrics](const std::u16string& text) {
        return metrics.horizontalAdvance(platform::ToQString(text));
    };
    // These three values decide the broken lines, apart from the font. A font change is covered by
    // ComputeLayout, which makes the stored width invalid.
    if (shown != commentText_ || box.Width() != commentWidth_ || wanted != commentLineCount_) {
        commentLines_ =
            BreakIntoLines(shown, box.Width(), measure, static_cast<std::size_t>(wanted));
        commentText_ = shown;
        commentWidth_ = box.Width();
        commentLineCount_ = wanted;
    }
    // Holds back a line that is wider than the box, such as a single character in a very narrow
    // one.
    painter.setClipRect(QRect(box.left, box.top, box.Width(), box.Height()));
    painter.setPen(ToQColor(ColorOf(colors_, ColorScheme::Comment)));
    const std::vector<std::u16string> visible =
        VisibleCommentLines(commentLines_, scene.commentScroll, lineCount, box.Width(), measure);
    for (std::size_t k = 0; k < visible.size(); ++k)
        TextAt(painter, box.left, box.top + lineHeight * static_cast<int>(k), visible[k]);
}

}  // namespace kalvano
