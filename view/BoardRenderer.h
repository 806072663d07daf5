#pragma once

// Draws the board view into its 16-bit off-screen surface: the board (grid,
// star points, stones and territory codes, marks and labels, alternative
// moves, last move, the wash beside the board, coordinates, side to move),
// the status strip, the clocks, the information area and the tree strip.
// It knows nothing of the document; it draws a BoardScene.

#include <QFont>
#include <QImage>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "game/BoardScene.h"
#include "image/SkinImages.h"
#include "view/BoardLayout.h"
#include "view/BoardPicture.h"
#include "view/Colors.h"
#include "view/OverlaySprites.h"

class QPainter;

namespace kalvano {

// Minutes and seconds of a clock as the status strip writes them.
struct ClockText {
    std::u16string minutes;
    std::u16string seconds;
    int widen = 0;  // pixels the colon and seconds move right for a third digit
};
ClockText ClockTextFor(double seconds);

// The information line under the board (empty when there is none).
std::u16string InformationLine(const BoardScene& scene, const ViewState& state);

// The name boxes of the status strip: the two names side by side when they
// fit, otherwise each name shortened to its own box.
struct NameBoxes {
    Rect white;
    Rect black;
    std::u16string whiteText;
    std::u16string blackText;
};
// Fixed offsets are times unit.
NameBoxes LayOutNames(const Rect& status, bool showClock, const std::u16string& whiteName,
                      const std::u16string& blackName,
                      const std::function<int(const std::u16string&)>& measure, int unit = 1);

// Whole lines of the comment broken at word boundaries to a width; only the
// first maxLines are made, so a long text costs what its shown part does.
std::vector<std::u16string> BreakIntoLines(
    std::u16string_view text, int width, const std::function<int(const std::u16string&)>& measure,
    std::size_t maxLines = std::numeric_limits<std::size_t>::max());

// The beginning of a comment that decides the first `lines` lines broken to
// `width` pixels: the rest can never show there (unless many characters
// are narrower than half a pixel, as zero-width ones are).
std::u16string_view CommentShownPart(std::u16string_view comment, int width, int lines);
// The length CommentShownPart keeps at most.
std::size_t CommentShownLength(int width, int lines);

// The comment lines a box of `visible` lines shows from line `scroll` on
// (clamped so the box stays full): the last one ends with "…", shortened to
// the width, when lines are left below it.
std::vector<std::u16string> VisibleCommentLines(
    const std::vector<std::u16string>& lines, int scroll, int visible, int width,
    const std::function<int(const std::u16string&)>& measure);

// A comment line's height in layout pixels.
inline constexpr int kCommentLineHeight = 11;

class BoardRenderer {
  public:
    // dpiY gives the label font its pixel height (7 points).
    explicit BoardRenderer(int dpiY = 96);

    // Loads the pictures and colours them.
    void LoadPictures(const ColorValues& colors);
    // Takes new colours and recolours the pictures that carry them.
    void SetColors(const ColorValues& colors);
    const ColorValues& Colors() const { return colors_; }

    // Lays the client area out for n lines with the fixed sizes times unit
    // (device pixels per layout pixel), and rebuilds the surface, the
    // pictures for the cell size and the unit, and the fonts.
    void ComputeLayout(const Rect& client, int n, int unit = 1);
    const BoardLayout& Layout() const { return layout_; }

    // The whole picture.
    void Paint(const BoardScene& scene, const ViewState& state);
    void DrawBoard(const BoardScene& scene, const ViewState& state);
    // The engine's candidates (or the hovered one's line) and its territory.
    void DrawAnalysis(const BoardScene& scene);
    void DrawStatusStrip(const BoardScene& scene, const ViewState& state);
    void DrawTimeOfDay(const BoardScene& scene, const ViewState& state);
    void DrawClocks(const BoardScene& scene, const ViewState& state);
    void DrawLowerArea(const BoardScene& scene, const ViewState& state);
    // The game tree around the current node (scene.tree), when shown.
    void DrawTreeStrip(const BoardScene& scene, const ViewState& state);
    // A status-strip button held down (pressed picture) or let go.
    void DrawCloseButton(bool pressed);
    void DrawMinimizeButton(bool pressed);

    // The lower area without the tree strip (for the comment area).
    Rect LowerTextBox(const ViewState& state) const;
    // The comment's lines: under the information line and the graph, in
    // whole lines of kCommentLineHeight layout pixels.
    Rect CommentBox(const BoardScene& scene, const ViewState& state) const;
    // While a review runs: its row under the information line (the
    // progress bar, then its Cancel), and the Cancel alone (empty once it
    // was pressed or when there is no room).
    Rect ReviewRow(const BoardScene& scene, const ViewState& state) const;
    Rect ReviewCancelBox(const BoardScene& scene, const ViewState& state) const;
    // The win-rate graph of a reviewed record, under the information line
    // and the review's row (empty when there is no graph).
    Rect GraphBox(const BoardScene& scene, const ViewState& state) const;
    // The move of the graph at x.
    static int GraphMoveAt(const Rect& graph, int moves, int x);
    // How many lines of the comment do not fit its box: the most the
    // comment can be scrolled by.
    int CommentLinesHidden(const BoardScene& scene, const ViewState& state) const;

    SkinImages& Images() { return images_; }
    const Image& Surface() const { return images_.backBuffer; }
    // The surface as a QImage over the same memory (valid until the next
    // ComputeLayout).
    QImage SurfaceImage() const;
    std::uint16_t PixelAt(int x, int y) const;

    // The status strip's font, at the layout's unit.
    const QFont& StatusFont() const { return statusFont_; }

  private:
    std::uint16_t Pixel(ColorScheme::Index which) const;
    QImage DrawingTarget();
    // A mark that is a letter or a number, in the mark font.
    void DrawMark(QPainter& painter, int x0, int y0, std::int32_t display,
                  const std::u16string& text);
    // A label's text in a cell: the font shrinks down to a readable size
    // for a longer text, and what still does not fit is cut at the end.
    void DrawLabel(QPainter& painter, int x0, int y0, std::int32_t display,
                   const std::u16string& text);
    void DrawName(QPainter& painter, const Image& marker, const Rect& box,
                  const std::u16string& text, ColorScheme::Index colour);
    void DrawClock(QPainter& painter, int x, double seconds, ColorScheme::Index colour, int& widen);

    int dpiY_;
    // The comment's lines as last broken, for the text and box they were
    // broken for.
    std::u16string commentText_;
    int commentWidth_ = -1;
    int commentLineCount_ = -1;
    std::vector<std::u16string> commentLines_;
    QFont labelFont_;
    QFont markFont_;  // labels on the board points, for the cell size
    QFont statusFont_;
    ColorValues colors_ = kDefaultColors;
    BoardLayout layout_;
    SkinImages images_;
    OverlaySprites overlay_;  // the analysis overlay's pictures for the cell size
};

}  // namespace kalvano
