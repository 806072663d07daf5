#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/MainFrame.h"
#include "platform/ScriptedPlatform.h"
#include "platform/SingleInstance.h"
#include "tests/app/AppTestSupport.h"

namespace kalvano {
namespace {

// The real program started a second time hands its file to the running
// instance (here the test, holding the same per-user name) and exits 0.
TEST(StartUp, SecondStartHandsItsFileToTheFirstAndExitsZero) {
    test::App();
    // The instance socket lives in the temporary folder; a folder of the
    // test's own keeps it apart from a Kalvano the user may be running.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", runtime.path().toLocal8Bit());

    platform::ScriptedPlatform platform;
    MainFrame frame(platform, 1);
    ASSERT_TRUE(frame.Create());
    platform::SingleInstance first(QStringLiteral("Kalvano"));
    ASSERT_EQ(first.Acquire(), platform::SingleInstance::Role::First);
    first.SetReceiver([&frame](const std::u16string& text) { frame.ReceiveHandOver(text); });

    const QString file = QStringLiteral(KALVANO_SHARED_DIR "/data/sgf/bulk/gnugo-regression/9x9-1.sgf");
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(KALVANO_BINARY_DIR "/app/kalvano"), {file});
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer timer;
    timer.start();
    while (second.state() != QProcess::NotRunning && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(frame.View().document.board.size, 9);  // the 9 × 9 game is open
    EXPECT_EQ(frame.View().filePath, file.toStdU16String());

    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
}

}  // namespace
}  // namespace kalvano
