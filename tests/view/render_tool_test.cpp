/*
 * Runs the built command-line tool as a child process and judges it from outside, by its exit code
 * and by the PNG it writes. RunTool starts the binary and returns the code; the tests then load
 * the picture and sample pixels or compare whole images. Drawn colours pass through a 16-bit
 * surface, so an expected colour goes through Rgb and the sampled pixel is masked to the same
 * bits. The binary and the test data are found through directories fixed at build time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "image/Image.h"
#include "tests/view/ViewTestSupport.h"
#include "view/Colors.h"

namespace kalvano {
namespace {

QRgb Rgb(std::uint32_t colour) {
    // What the 16-bit surface keeps of a colour, widened back to 8 bits.
    const std::uint16_t p = Image::ToRgb565(colour);
    // The low bits stay zero instead of being filled from the high ones: 0xFFFF becomes (248, 252,
    // 248), not full white. A sampled pixel must therefore be masked with 0xFFF8FCF8 before it can
    // equal this; qRgb sets the alpha byte that the mask keeps.
    return qRgb((p >> 8) & 0xF8, (p >> 3) & 0xFC, (p << 3) & 0xF8);
}

int RunTool(const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(KALVANO_BINARY_DIR "/tool/kalvano-tool"), arguments);
    // False covers both a tool that did not start and one still running after 30 seconds; -1
    // equals none of the codes expected here, and the QProcess destructor kills what still runs.
    if (!tool.waitForFinished(30000)) return -1;
    return tool.exitCode();
}

TEST(RenderTool, DrawsAPositionIntoAPng) {
    test::EnsureGuiApp();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("nine.png"));
    const QString file = QStringLiteral(KALVANO_TEST_DATA_DIR "/sgf/9x9-1.sgf");
    ASSERT_EQ(RunTool({QStringLiteral("render"), file, QStringLiteral("--move"),
                       QStringLiteral("3"), QStringLiteral("-o"), out}),
              0);
    QImage picture(out);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(478, 618));
    // 9 lines in 478 × 618: cells of 52, board from (8, 23); (0, 0)'s centre at (34, 49).
    EXPECT_EQ(picture.pixel(34, 60) & 0xFFF8FCF8,
              Rgb(kDefaultColors[static_cast<int>(ColorScheme::Grid)]));
    // Four pixels in from the board's corner on both axes and 22 short of the first grid lines at
    // 34 and 49, so this is bare wood.
    EXPECT_EQ(picture.pixel(12, 27) & 0xFFF8FCF8,
              Rgb(kDefaultColors[static_cast<int>(ColorScheme::Board)]));
    EXPECT_EQ(picture.pixel(300, 5) & 0xFFF8FCF8,
              Rgb(kDefaultColors[static_cast<int>(ColorScheme::StatusBar)]));

    const QString small = dir.filePath(QStringLiteral("small.png"));
    ASSERT_EQ(RunTool({QStringLiteral("render"), file, QStringLiteral("--size"),
                       QStringLiteral("240x268"), QStringLiteral("-o"), small}),
              0);
    EXPECT_EQ(QImage(small).size(), QSize(240, 268));
}

// A file manager's thumbnail: the final position unless a move is named,
// the board alone, square, drawn offscreen even where a display is asked for.
TEST(RenderTool, ThumbnailIsTheFinalBoardAloneFittedIntoNByN) {
    test::EnsureGuiApp();
    QTemporaryDir dir;
    const QString file = QStringLiteral(KALVANO_TEST_DATA_DIR "/sgf/9x9-1.sgf");
    // Qt's xcb plugin cannot start without a display, so exit code 0 in this environment shows
    // that the tool chose another platform itself.
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    noDisplay.remove(QStringLiteral("DISPLAY"));
    noDisplay.remove(QStringLiteral("WAYLAND_DISPLAY"));
    auto thumbnail = [&](const QString& label, int side, QStringList extra) {
        const QString out = dir.filePath(label + QStringLiteral(".png"));
        QStringList arguments = {QStringLiteral("render"),      file,
                                 QStringLiteral("--thumbnail"), QString::number(side),
                                 QStringLiteral("-o"),          out};
        arguments << extra;
        EXPECT_EQ(RunTool(arguments, noDisplay), 0) << label.toStdString();
        // QImage equality also looks at the format, so the pictures are brought to one format
        // without alpha before they are compared.
        return QImage(out).convertToFormat(QImage::Format_RGB888);
    };
    for (int side : {128, 256, 1024}) {
        SCOPED_TRACE(side);
        const QImage picture = thumbnail(QStringLiteral("plain"), side, {});
        ASSERT_EQ(picture.size(), QSize(side, side));
        EXPECT_EQ(picture, thumbnail(QStringLiteral("final"), side,
                                     {QStringLiteral("--move"), QStringLiteral("100000")}));
        EXPECT_NE(picture, thumbnail(QStringLiteral("start"), side,
                                     {QStringLiteral("--move"), QStringLiteral("0")}));
        // No status strip at the top, no information area at the bottom:
        // the outer rows are board and stones, none of the strip's navy.
        const QColor strip(Rgb(kDefaultColors[static_cast<int>(ColorScheme::StatusBar)]));
        int navy = 0;
        for (int y : {0, 1, 2, side / 2, side - 3, side - 2, side - 1}) {
            for (int x = 0; x < side; ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - strip.red()) + std::abs(c.green() - strip.green()) +
                        std::abs(c.blue() - strip.blue()) <
                    60)
                    ++navy;
            }
        }
        EXPECT_EQ(navy, 0);
        // Mostly wood: the board fills the picture.
        const QRgb wood = Rgb(kDefaultColors[static_cast<int>(ColorScheme::Board)]);
        int woodPixels = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) woodPixels += (picture.pixel(x, y) & 0xFFF8FCF8) == wood;
        }
        EXPECT_GT(woodPixels, side * side / 5);
    }
}

// Exit code 1 is for an input that cannot be used, 2 for wrong arguments. a.sgf is not created
// here, so 2 rather than 1 shows that bad arguments are reported ahead of a missing file.
TEST(RenderTool, RefusesWhatItCannotDraw) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("x.png"));
    EXPECT_EQ(RunTool({QStringLiteral("render"), dir.filePath(QStringLiteral("missing.sgf")),
                       QStringLiteral("-o"), out}),
              1);
    EXPECT_EQ(RunTool({QStringLiteral("render"), QStringLiteral("a.sgf"), QStringLiteral("--size"),
                       QStringLiteral("12")}),
              2);
    EXPECT_EQ(RunTool({QStringLiteral("render")}), 2);
    // A FIFO (a thumbnailer may be handed one) is refused without waiting
    // for a writer.
    const QString fifo = dir.filePath(QStringLiteral("fifo.sgf"));
    // Without the FIFO the path would just be missing, and the tool would return 1 for that reason
    // instead.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer comes; a tool that waited would
    // run into the 30 seconds and give -1.
    EXPECT_EQ(RunTool({QStringLiteral("render"), fifo, QStringLiteral("-o"), out}), 1);
    EXPECT_FALSE(QFile::exists(out));
    for (const char* side : {"8", "4000", "x"})
        EXPECT_EQ(RunTool({QStringLiteral("render"), QStringLiteral("a.sgf"),
                           QStringLiteral("--thumbnail"), QLatin1String(side)}),
                  2);
}

}  // namespace
}  // namespace kalvano
