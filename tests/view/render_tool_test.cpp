#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "image/Image.h"
#include "tests/view/ViewTestSupport.h"
#include "view/Colors.h"

namespace kalvano {
namespace {

QRgb Rgb(std::uint32_t colour) {
    // What the 16-bit surface keeps of a colour, widened back to 8 bits.
    const std::uint16_t p = Image::ToRgb565(colour);
    return qRgb((p >> 8) & 0xF8, (p >> 3) & 0xFC, (p << 3) & 0xF8);
}

int RunTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(KALVANO_BINARY_DIR "/tool/kalvano-tool"), arguments);
    if (!tool.waitForFinished(30000)) return -1;
    return tool.exitCode();
}

TEST(RenderTool, DrawsAPositionIntoAPng) {
    test::EnsureGuiApp();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("nine.png"));
    const QString file = QStringLiteral(KALVANO_SHARED_DIR "/data/sgf/bulk/gnugo-regression/9x9-1.sgf");
    ASSERT_EQ(RunTool({QStringLiteral("render"), file, QStringLiteral("--move"), QStringLiteral("3"),
                       QStringLiteral("-o"), out}),
              0);
    QImage picture(out);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(478, 618));
    // 9 lines in 478 × 618: cells of 52, board from (8, 23); (0, 0)'s centre at (34, 49).
    EXPECT_EQ(picture.pixel(34, 60) & 0xFFF8FCF8, Rgb(kDefaultColors[static_cast<int>(Clr::Grid)]));
    EXPECT_EQ(picture.pixel(12, 27) & 0xFFF8FCF8, Rgb(kDefaultColors[static_cast<int>(Clr::Board)]));
    EXPECT_EQ(picture.pixel(300, 5) & 0xFFF8FCF8, Rgb(kDefaultColors[static_cast<int>(Clr::Statusbar)]));

    const QString small = dir.filePath(QStringLiteral("small.png"));
    ASSERT_EQ(RunTool({QStringLiteral("render"), file, QStringLiteral("--size"), QStringLiteral("240x268"),
                       QStringLiteral("-o"), small}),
              0);
    EXPECT_EQ(QImage(small).size(), QSize(240, 268));
}

TEST(RenderTool, RefusesWhatItCannotDraw) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.png"));
    EXPECT_EQ(RunTool({QStringLiteral("render"), dir.filePath(QStringLiteral("missing.sgf")), QStringLiteral("-o"), out}), 1);
    EXPECT_EQ(RunTool({QStringLiteral("render"), QStringLiteral("a.sgf"), QStringLiteral("--size"), QStringLiteral("12")}), 2);
    EXPECT_EQ(RunTool({QStringLiteral("render")}), 2);
}

}  // namespace
}  // namespace kalvano
