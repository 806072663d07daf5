// Run under QT_SCALE_FACTOR (1.5 and 2, see CMakeLists.txt): the board
// widget's view works in device pixels, and a pointer position in widget
// pixels lands on the board point drawn under it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <cstdlib>

#include "platform/ScriptedPlatform.h"
#include "tests/view/ViewTestSupport.h"
#include "view/BoardWidget.h"

namespace kalvano {
namespace {

double ExpectedRatio() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor ? std::atof(factor) : 1.0;
}

struct HiDpiFixture : ::testing::Test {
    HiDpiFixture() : widget((test::EnsureGuiApp(), platform)) {
        widget.resize(478, 618);
        widget.View().Create();
        widget.View().Controller().document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
        widget.View().ComputeLayout();
    }
    void Tap(QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &press);
        QCoreApplication::sendEvent(&widget, &release);
    }
    platform::ScriptedPlatform platform;
    BoardWidget widget;
};

TEST_F(HiDpiFixture, ViewPixelsAreDevicePixels) {
    const double ratio = ExpectedRatio();
    EXPECT_DOUBLE_EQ(widget.PixelRatio(), ratio);
    const Rect expected{0, 0, static_cast<int>(std::lround(478 * ratio)),
                        static_cast<int>(std::lround(618 * ratio))};
    EXPECT_EQ(widget.View().Layout().client, expected);
    // The strips and margins are as large to the eye as on any screen: a
    // whole number of device pixels per pixel.
    const int unit = static_cast<int>(std::lround(ratio));
    EXPECT_EQ(widget.View().Layout().unit, unit);
    EXPECT_EQ(widget.View().Layout().statusRect.Height(), 16 * unit);
    // The cells take what is left, in device pixels.
    EXPECT_EQ(widget.View().Layout().cellSize, ComputeBoardLayout(expected, 9, unit).cellSize);
}

TEST_F(HiDpiFixture, PointerPositionsMapToTheBoardPointUnderThem) {
    const double ratio = ExpectedRatio();
    const BoardLayout& l = widget.View().Layout();
    struct Tapped {
        int row, col;
        double dx, dy;  // from the cell's top-left corner, in cells
    };
    // Near a cell's edges on both sides and at its centre.
    const Tapped taps[] = {
        {2, 6, 0.5, 0.5}, {0, 0, 0.05, 0.05}, {8, 8, 0.95, 0.95}, {4, 3, 0.02, 0.98}};
    StoneColor colour = StoneColor::Black;
    for (const Tapped& t : taps) {
        SCOPED_TRACE(testing::Message() << t.row << "," << t.col);
        const double x = l.boardRect.left + (t.col + t.dx) * l.cellSize;
        const double y = l.boardRect.top + (t.row + t.dy) * l.cellSize;
        const QPointF at(x / ratio, y / ratio);
        EXPECT_EQ(widget.View().PointAt(widget.ToView(at).x(), widget.ToView(at).y()),
                  (Point{t.row, t.col}));
        Tap(at);
        EXPECT_EQ(widget.View().Controller().document.board.ColorAt(t.row, t.col), colour);
        colour = colour == StoneColor::Black ? StoneColor::White : StoneColor::Black;
    }
}

}  // namespace
}  // namespace kalvano
