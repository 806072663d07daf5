// Thumbnails drawn by kalvano-tool itself (no Qt) against the drawing
// program's, which draws them with the board view on Qt's offscreen
// platform: the same pixels, on the test records and on the shared corpus.

#include "tool/Thumbnail.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "image/SkinImages.h"
#include "image/SmoothScale.h"
#include "tests/view/ViewTestSupport.h"
#include "tool/PreparedStones.h"
#include "view/BoardLayout.h"

namespace kalvano {
namespace {

namespace fs = std::filesystem;

const QString kTool = QStringLiteral(KALVANO_BINARY_DIR "/tool/kalvano-tool");
const QString kDrawingProgram = QStringLiteral(KALVANO_BINARY_DIR "/tool/kalvano-render");

QImage FromRgb(const RgbPicture& picture) {
    QImage image(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                 QImage::Format_RGB888);
    return image.copy();
}

RgbPicture ToRgb(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    RgbPicture picture;
    picture.width = rgb.width();
    picture.height = rgb.height();
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* row = rgb.constScanLine(y);
        picture.rgb.insert(picture.rgb.end(), row, row + rgb.width() * 3);
    }
    return picture;
}

// Pictures with smooth areas, hard edges and noise, as a board has.
QImage TestPicture(int width, int height, quint32 seed) {
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool noise = (x / 7 + y / 5) % 3 == 0;
            image.setPixel(x, y,
                           noise ? random.generate() | 0xFF000000
                                 : qRgb((x * 255) / width, (y * 255) / height, (x ^ y) & 0xFF));
        }
    }
    return image;
}

struct ScaleCase {
    int width, height, toWidth, toHeight;
};

// Each case's test picture scaled by scale and by QImage::scaled with
// Qt::SmoothTransformation: the same pixels.
template <typename Scale>
void ExpectScalesAsQt(std::span<const ScaleCase> cases, Scale scale) {
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " to " << c.toWidth << "x" << c.toHeight);
        const QImage source = TestPicture(c.width, c.height, static_cast<quint32>(c.width));
        const QImage qt =
            source.scaled(c.toWidth, c.toHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB888);
        const RgbPicture ours = scale(ToRgb(source), c.toWidth, c.toHeight);
        ASSERT_EQ(ours.width, c.toWidth);
        EXPECT_TRUE(FromRgb(ours) == qt);
    }
}

TEST(SmoothShrink, IsQtsSmoothScalingPixelForPixel) {
    test::EnsureGuiApp();
    // Shrinking by more than half in at least one direction (where Qt
    // averages), from a little more than half to 1/40, and thumbnails of
    // the sizes the tool cuts.
    const ScaleCase cases[] = {{5, 5, 2, 2},           {7, 3, 3, 1},
                               {257, 257, 128, 128},   {480, 480, 128, 128},
                               {482, 482, 200, 200},   {468, 468, 64, 64},
                               {300, 200, 97, 61},     {640, 100, 16, 40},
                               {1000, 1000, 999, 499}, {1201, 1201, 1024, 1024}};
    ExpectScalesAsQt(cases, ShrinkSmooth);
    // Not a shrink in both directions: refused rather than done wrong.
    const RgbPicture small = ToRgb(TestPicture(10, 10, 1));
    EXPECT_EQ(ShrinkSmooth(small, 10, 5).width, 0);
    EXPECT_EQ(ShrinkSmooth(small, 12, 12).width, 0);
    EXPECT_EQ(ShrinkSmooth(small, 0, 3).width, 0);
}

// Where Qt's smooth scaling does not average (shrinking by half or less,
// enlarging), it paints the picture through a bilinear-filtering painter;
// sizes on the fixed-point steps' edges (300 to 256 lands positions exactly
// on pixel boundaries), shrinking to exactly half, enlarging past 8×, and
// pictures that are not square.
TEST(BilinearScale, IsQtsSmoothScalingPixelForPixel) {
    test::EnsureGuiApp();
    const ScaleCase cases[] = {{300, 300, 256, 256}, {511, 511, 256, 256}, {512, 512, 256, 256},
                               {257, 257, 256, 256}, {600, 600, 512, 512}, {777, 777, 512, 512},
                               {462, 462, 300, 300}, {350, 350, 300, 300}, {200, 200, 256, 256},
                               {30, 30, 256, 256},   {1, 1, 3, 3},         {300, 200, 256, 171},
                               {5, 9, 7, 6}};
    ExpectScalesAsQt(cases, ScaleBilinear);
    EXPECT_EQ(ScaleBilinear(ToRgb(TestPicture(4, 4, 1)), 0, 3).width, 0);
}

// Every RGB565 value widens as Qt converts 16-bit images.
TEST(SmoothShrink, WidensRgb565AsQt) {
    test::EnsureGuiApp();
    std::vector<std::uint16_t> all(65536);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint16_t>(i);
    const QImage qt =
        QImage(reinterpret_cast<const uchar*>(all.data()), 256, 256, 512, QImage::Format_RGB16)
            .convertToFormat(QImage::Format_RGB888);
    EXPECT_TRUE(FromRgb(Widen565(all.data(), 256, {0, 0, 256, 256})) == qt);
}

// The stones made at build time are the ones the view makes at run time.
TEST(PreparedStones, AreTheViewsOwnShrunkStones) {
    Image white, black;
    ASSERT_TRUE(white.LoadPng(kPictureWhiteStone));
    ASSERT_TRUE(black.LoadPng(kPictureBlackStone));
    int found = 0;
    for (const int lines : {9, 13, 19}) {
        const int cellSize = ComputeBoardLayout({0, 0, 478, 618}, lines).cellSize;
        const tool::PreparedStones* prepared = tool::FindPreparedStones(cellSize);
        ASSERT_NE(prepared, nullptr) << lines;
        ++found;
        const auto same = [](const std::uint8_t* pixels, const Image& source, int side) {
            Image shrunk;
            shrunk.Resize(side, side);
            shrunk.ScaleFrom(source);
            return std::equal(pixels, pixels + side * side * 4, shrunk.pixels32.get());
        };
        EXPECT_EQ(prepared->side, SkinImages::StoneScaledSize(cellSize));
        EXPECT_EQ(prepared->smallSide, SkinImages::StoneSmallSize(cellSize));
        EXPECT_TRUE(same(prepared->white, white, prepared->side)) << lines;
        EXPECT_TRUE(same(prepared->black, black, prepared->side)) << lines;
        EXPECT_TRUE(same(prepared->whiteSmall, white, prepared->smallSide)) << lines;
        EXPECT_TRUE(same(prepared->blackSmall, black, prepared->smallSide)) << lines;
    }
    EXPECT_EQ(tool::FindPreparedStones(1000), nullptr);
    EXPECT_EQ(found, 3);
}

struct Outcome {
    int exitCode = -1;
    QByteArray errors;
};

std::unique_ptr<QProcess> Start(const QString& program, const QStringList& arguments,
                                const QProcessEnvironment& env) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->start(program, arguments);
    return process;
}

Outcome Finish(QProcess& process) {
    Outcome run;
    if (!process.waitForFinished(60000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = process.readAllStandardError();
    return run;
}

Outcome RunProgram(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    auto process = Start(program, arguments, env);
    return Finish(*process);
}

// The tool's thumbnail and the drawing program's, for the same arguments.
void ExpectSameThumbnail(
    const QString& file, const QStringList& extra, const QTemporaryDir& dir,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    const QString ours = dir.filePath(QStringLiteral("ours.png"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.png"));
    QFile::remove(ours);
    QFile::remove(theirs);
    const Outcome tool = RunProgram(
        kTool, QStringList{QStringLiteral("render"), file, QStringLiteral("-o"), ours} + extra,
        env);
    const Outcome drawing =
        RunProgram(kDrawingProgram, QStringList{file, QStringLiteral("-o"), theirs} + extra, env);
    EXPECT_EQ(tool.exitCode, drawing.exitCode) << tool.errors.toStdString();
    EXPECT_EQ(tool.errors, drawing.errors);
    if (drawing.exitCode != 0) return;
    const QImage a(ours), b(theirs);
    ASSERT_FALSE(a.isNull());
    EXPECT_TRUE(a.convertToFormat(QImage::Format_RGB888) ==
                b.convertToFormat(QImage::Format_RGB888));
}

QString TestRecord(const char* name) {
    return QStringLiteral(KALVANO_TEST_DATA_DIR "/sgf/") + QLatin1String(name);
}

// Every test record, at the file manager's sizes (128 and 256: Qt averages
// for the one and filters bilinearly for the other), small and large ones
// (1024: a view enlarged past its usual size), and positions other than
// the last.
TEST(ToolThumbnail, IsTheDrawingProgramsThumbnail) {
    QTemporaryDir dir;
    for (const auto& entry : fs::directory_iterator(KALVANO_TEST_DATA_DIR "/sgf")) {
        const QString file = QString::fromStdString(entry.path().string());
        SCOPED_TRACE(entry.path().filename().string());
        for (const char* side : {"128", "256"})
            ExpectSameThumbnail(file, {QStringLiteral("--thumbnail"), QLatin1String(side)}, dir);
    }
    const QString nine = TestRecord("9x9-1.sgf"), nineteen = TestRecord("Hon-60-1.sgf");
    // 230 and 231 are either side of half the 19-line board's square (462),
    // 238 and 239 of the 9-line board's (477): where Qt changes how it
    // shrinks; 461 to 463 and 476 to 478 either side of no scaling at all.
    std::vector<QStringList> more = {
        {QStringLiteral("--thumbnail"), QStringLiteral("16")},
        {QStringLiteral("--thumbnail"), QStringLiteral("1024")},
        {QStringLiteral("--thumbnail"), QStringLiteral("128"), QStringLiteral("--move"),
         QStringLiteral("0")},
        {QStringLiteral("--thumbnail"), QStringLiteral("128"), QStringLiteral("--move"),
         QStringLiteral("31")},
        {QStringLiteral("--thumbnail"), QStringLiteral("128"), QStringLiteral("--game"),
         QStringLiteral("2")},
    };
    for (const char* side : {"200", "230", "231", "238", "239", "300", "461", "462", "463", "476",
                             "477", "478", "512"})
        more.push_back({QStringLiteral("--thumbnail"), QLatin1String(side)});
    for (const QString& file : {nine, nineteen}) {
        for (const QStringList& extra : more) {
            SCOPED_TRACE((file + QLatin1Char(' ') + extra.join(QLatin1Char(' '))).toStdString());
            ExpectSameThumbnail(file, extra, dir);
        }
    }
}

// The user's colours (board, background, grid, star points, last move)
// come from the settings file for both.
TEST(ToolThumbnail, FollowsTheUsersColours) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("config/Kalvano")));
    QFile settings(dir.filePath(QStringLiteral("config/Kalvano/settings.reg")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\r\n"
        "\"clrBoard\"=dword:0080c0a0\r\n\"clrHosi\"=dword:000000ff\r\n"
        "\"clrBackgrnd\"=dword:00203040\r\n\"clrGrid\"=dword:00ff0000\r\n"
        "\"clrMove\"=dword:0000ff00\r\n");
    settings.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    for (const char* name : {"9x9-1.sgf", "Hon-60-1.sgf"}) {
        SCOPED_TRACE(name);
        ExpectSameThumbnail(TestRecord(name),
                            {QStringLiteral("--thumbnail"), QStringLiteral("128")}, dir, env);
    }
    // And they are used: much of the picture is the stored wood.
    const QImage picture =
        QImage(dir.filePath(QStringLiteral("ours.png"))).convertToFormat(QImage::Format_RGB32);
    const QRgb wood = 0xFF000000 | Widen565(Image::ToRgb565(0x0080C0A0));
    int woodPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) woodPixels += picture.pixel(x, y) == wood;
    EXPECT_GT(woodPixels, 128 * 128 / 5);
}

// What needs a font goes to the drawing program; shapes, lines and the
// territory of a scored board do not.
TEST(ToolThumbnail, TextOnTheBoardGoesToTheDrawingProgram) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* sgf;
        bool drawnHere;
    };
    const Case cases[] = {
        {"label", "(;GM[1]SZ[9];B[ee]LB[ee:A][cc:long label])", false},
        {"letter mark", "(;GM[1]SZ[9];B[ee];W[cc]LB[dd:b])", false},
        {"shapes", "(;GM[1]SZ[19];B[dd]MA[dd]TR[pp]SQ[dp]CR[pd];W[qq]LN[aa:ss]AR[sa:as]DD[jj])",
         true},
        {"board of 7", "(;GM[1]SZ[7];B[dd];W[cc])", true},
        {"no moves", "(;GM[1]SZ[13])", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QLatin1String(c.name) + QStringLiteral(".sgf"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.sgf);
        out.close();
        tool::RenderOptions options;
        const QByteArray path = file.toLocal8Bit();
        options.file = path.constData();
        options.thumbnail = 128;
        options.move = 1 << 30;
        const tool::Thumbnail thumbnail = tool::DrawThumbnail(options);
        EXPECT_EQ(thumbnail.outcome == tool::Thumbnail::Drawn, c.drawnHere);
        ExpectSameThumbnail(file, {QStringLiteral("--thumbnail"), QStringLiteral("128")}, dir);
    }
}

TEST(ToolThumbnail, FailsAsTheDrawingProgramDoes) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.sgf"));
    ExpectSameThumbnail(missing, {QStringLiteral("--thumbnail"), QStringLiteral("128")}, dir);
    ExpectSameThumbnail(TestRecord("9x9-1.sgf"),
                        {QStringLiteral("--thumbnail"), QStringLiteral("128"),
                         QStringLiteral("--game"), QStringLiteral("7")},
                        dir);
    ExpectSameThumbnail(TestRecord("gnugo__owl42-truncated.sgf"),
                        {QStringLiteral("--thumbnail"), QStringLiteral("128")}, dir);
    // A folder that is not there: said, and nothing is left behind.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/t.png"));
    const Outcome run = RunProgram(
        kTool, {QStringLiteral("render"), TestRecord("9x9-1.sgf"), QStringLiteral("--thumbnail"),
                QStringLiteral("128"), QStringLiteral("-o"), nowhere});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.startsWith("render: cannot write ")) << run.errors.toStdString();
    // A thumbnail that is there already is replaced whole.
    const QString there = dir.filePath(QStringLiteral("there.png"));
    QFile old(there);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    EXPECT_EQ(RunProgram(kTool, {QStringLiteral("render"), TestRecord("9x9-1.sgf"),
                                 QStringLiteral("--thumbnail"), QStringLiteral("128"),
                                 QStringLiteral("-o"), there})
                  .exitCode,
              0);
    EXPECT_EQ(QImage(there).size(), QSize(128, 128));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("there")).size(), 1);
}

// Outside a desktop session the drawing program uses the private runtime
// folder the program makes for itself, so Qt has nothing to say.
TEST(ToolThumbnail, DrawingProgramNeedsNoRuntimeFolderFromTheSession) {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    const Outcome run = RunProgram(
        kDrawingProgram,
        {TestRecord("9x9-1.sgf"), QStringLiteral("-o"), dir.filePath(QStringLiteral("t.png"))},
        env);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.errors.contains("XDG_RUNTIME_DIR")) << run.errors.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("runtime-*")}, QDir::Dirs).size(), 1);
}

// The shared corpus, a spread of it (every 25th file; KALVANO_THUMBNAIL_STRIDE
// gives another step, 1 for all): each thumbnail the tool draws itself is
// the drawing program's; the share it hands over is printed.
TEST(ToolThumbnail, IsTheDrawingProgramsThumbnailOnTheSharedCorpus) {
    const fs::path corpus = fs::path(KALVANO_SHARED_DIR) / "data" / "sgf";
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no shared SGF files at " << corpus << "; skipped";
    test::EnsureGuiApp();
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(corpus))
        if (entry.is_regular_file() && entry.path().extension() == ".sgf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::size_t stride = 25;
    if (const char* step = std::getenv("KALVANO_THUMBNAIL_STRIDE"))
        stride = std::max<std::size_t>(1, std::strtoul(step, nullptr, 10));
    QTemporaryDir dir;
    int drawn = 0, handedOver = 0, failed = 0, checked = 0;
    // The drawing program's runs, a few at a time.
    struct Pending {
        fs::path file;
        RgbPicture ours;
        QString output;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Pending> pending;
    const auto settle = [&](std::size_t keep) {
        while (pending.size() > keep) {
            Pending& p = pending.front();
            const Outcome run = Finish(*p.process);
            EXPECT_EQ(run.exitCode, 0) << p.file << ": " << run.errors.toStdString();
            EXPECT_TRUE(FromRgb(p.ours) == QImage(p.output).convertToFormat(QImage::Format_RGB888))
                << p.file;
            ++checked;
            pending.erase(pending.begin());
        }
    };
    // 128 and 256: Qt averages for the one and filters for the other.
    for (std::size_t i = 0; i < files.size(); i += stride) {
        for (const int side : {128, 256}) {
            const std::string path = files[i].string();
            tool::RenderOptions options;
            options.file = path.c_str();
            options.thumbnail = side;
            options.move = 1 << 30;
            tool::Thumbnail thumbnail = tool::DrawThumbnail(options);
            if (thumbnail.outcome == tool::Thumbnail::Failed) {
                // Unreadable for the drawing program too.
                ++failed;
                EXPECT_EQ(RunProgram(kDrawingProgram,
                                     {QString::fromStdString(path), QStringLiteral("--thumbnail"),
                                      QString::number(side), QStringLiteral("-o"),
                                      dir.filePath(QStringLiteral("failed.png"))})
                              .exitCode,
                          1)
                    << path;
                continue;
            }
            if (thumbnail.outcome == tool::Thumbnail::NeedsDrawingProgram) {
                ++handedOver;
                continue;
            }
            ++drawn;
            const QString output = dir.filePath(QString::number(i) + QLatin1Char('-') +
                                                QString::number(side) + QStringLiteral(".png"));
            pending.push_back({files[i], std::move(thumbnail.picture), output,
                               Start(kDrawingProgram,
                                     {QString::fromStdString(path), QStringLiteral("--thumbnail"),
                                      QString::number(side), QStringLiteral("-o"), output},
                                     QProcessEnvironment::systemEnvironment())});
            settle(4);
        }
    }
    settle(0);
    std::printf(
        "%d thumbnails (128 and 256) of the records: %d drawn by the tool (%d compared), %d handed "
        "to the "
        "drawing program, %d unreadable\n",
        drawn + handedOver + failed, drawn, checked, handedOver, failed);
    EXPECT_GT(drawn, handedOver);
}

}  // namespace
}  // namespace kalvano
