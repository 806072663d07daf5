#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "app/MainFrame.h"
#include "platform/ScriptedPlatform.h"
#include "platform/SingleInstance.h"
#include "tests/app/AppTestSupport.h"

namespace kalvano {
namespace {

// The real program started a second time hands its file to the running
// instance (here the test, holding the same per-user name) and exits 0. It
// names the file relative to its own folder, which is not the test's.
TEST(StartUp, SecondStartHandsItsFileToTheFirstAndExitsZero) {
    test::App();
    // The instance socket lives in the runtime folder; a folder of the
    // test's own keeps it apart from a Kalvano the user may be running.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());

    platform::ScriptedPlatform platform;
    MainFrame frame(platform, 1);
    ASSERT_TRUE(frame.Create());
    platform::SingleInstance first(QStringLiteral("Kalvano"));
    ASSERT_EQ(first.Acquire(), platform::SingleInstance::Role::First);
    first.SetReceiver([&frame](const std::u16string& text) { frame.ReceiveHandOver(text); });

    const QString file =
        QStringLiteral(KALVANO_TEST_DATA_DIR "/sgf/9x9-1.sgf");
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("TMPDIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(QFileInfo(file).absolutePath());
    second.start(QStringLiteral(KALVANO_BINARY_DIR "/app/kalvano"), {QFileInfo(file).fileName()});
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer timer;
    timer.start();
    while (second.state() != QProcess::NotRunning && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(frame.View().document.board.size, 9);  // the 9 × 9 game is open
    // The second start resolves the bare name against its working folder, which
    // the system reports without symbolic links: compare the files, not the spellings.
    EXPECT_EQ(QFileInfo(QString::fromStdU16String(frame.View().filePath)).canonicalFilePath(),
              QFileInfo(file).canonicalFilePath());

    if (hadRuntime)
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace kalvano
