#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "app/MainFrame.h"
#include "platform/ScriptedPlatform.h"
#include "platform/SingleInstance.h"
#include "tests/TempFolder.h"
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
    MainFrame frame(platform);
    ASSERT_TRUE(frame.Create());
    platform::SingleInstance first(QStringLiteral("Kalvano"));
    ASSERT_EQ(first.Acquire(), platform::SingleInstance::Role::First);
    first.SetReceiver([&frame](const std::u16string& text) { frame.ReceiveHandOver(text); });

    const QString file = QStringLiteral(KALVANO_TEST_DATA_DIR "/sgf/9x9-1.sgf");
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
    EXPECT_EQ(frame.Controller().document.board.size, 9);  // the 9 × 9 game is open
    // The second start resolves the bare name against its working folder, which
    // the system reports without symbolic links: compare the files, not the spellings.
    EXPECT_EQ(QFileInfo(QString::fromStdU16String(frame.Controller().filePath)).canonicalFilePath(),
              QFileInfo(file).canonicalFilePath());

    if (hadRuntime)
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

struct ProgramRun {
    int code = -1;
    QString out;
    QString err;
};

// The real program with these arguments and the environment as changed by
// edit, given up to waitMs to end by itself (then ended).
ProgramRun RunProgram(const QStringList& arguments,
                      const std::function<void(QProcessEnvironment&)>& edit, int waitMs = 10000) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    edit(env);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KALVANO_BINARY_DIR "/app/kalvano"), arguments);
    ProgramRun run;
    if (!program.waitForStarted(10000)) return run;
    if (!program.waitForFinished(waitMs)) {
        program.terminate();
        if (!program.waitForFinished(5000)) program.kill();
        program.waitForFinished(5000);
    } else if (program.exitStatus() == QProcess::NormalExit) {
        run.code = program.exitCode();
    }
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

// --help and --version answer without a display; an unknown option is
// refused, not taken for a file to open.
TEST(StartUp, CommandLineOptions) {
    const auto noDisplay = [](QProcessEnvironment& env) {
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    };
    for (const char* option : {"--help", "-h"}) {
        const ProgramRun help = RunProgram({QString::fromLatin1(option)}, noDisplay);
        EXPECT_EQ(help.code, 0) << option << help.err.toStdString();
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: kalvano")))
            << help.out.toStdString();
    }
    const ProgramRun version = RunProgram({QStringLiteral("--version")}, noDisplay);
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(
        version.out.contains(QRegularExpression(QStringLiteral("^kalvano \\d+\\.\\d+\\n$"))))
        << version.out.toStdString();

    const ProgramRun unknown =
        RunProgram({QStringLiteral("--frobnicate")}, [](QProcessEnvironment& env) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        });
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("unknown option '--frobnicate'")))
        << unknown.err.toStdString();
}

// Outside a desktop session no runtime folder is set (as root through su,
// in a container): the program makes its own private one quietly, where Qt
// would warn on every start.
TEST(StartUp, WithoutARuntimeFolderStartsQuietly) {
    test::TempFolder home("kalvano-startup");
    const QString tmp = QString::fromStdString(home / "tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    const ProgramRun run = RunProgram(
        {},
        [&](QProcessEnvironment& env) {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            env.insert(QStringLiteral("TMPDIR"), tmp);
            env.insert(QStringLiteral("HOME"), QString::fromStdString(home / "home"));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home / "config"));
            env.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(home / "state"));
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        },
        3000);
    EXPECT_FALSE(run.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << run.err.toStdString();
    const QStringList made = QDir(tmp).entryList({QStringLiteral("runtime-*")}, QDir::Dirs);
    ASSERT_EQ(made.size(), 1) << QDir(tmp).entryList().join(u' ').toStdString();
    EXPECT_TRUE(platform::IsPrivateFolder(tmp + u'/' + made.front()));
}

}  // namespace
}  // namespace kalvano
