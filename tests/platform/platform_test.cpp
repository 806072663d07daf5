#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <thread>

#include "platform/KeyCodes.h"
#include "platform/QtPlatform.h"
#include "platform/ScriptedPlatform.h"
#include "platform/SingleInstance.h"

namespace kalvano::platform {
namespace {

// Serves as timer and message target at once and only notes what arrives. The clock pointer must
// be set before a timer can fire, since OnTimer reads through it.
struct Recorder : TimerTarget, MessageTarget {
    std::vector<std::pair<int, std::uint32_t>> fired;  // id, clock at firing
    std::vector<int> messages;
    const TestClock* clock = nullptr;
    void OnTimer(int id) override { fired.push_back({id, clock->Milliseconds()}); }
    void OnPostedMessage(const PostedMessage& m) override { messages.push_back(m.message); }
};

TEST(ScriptedPlatform, TimersFireInTimeOrderOnTheTestClock) {
    ScriptedPlatform platform;
    Recorder r;
    r.clock = &platform.clock;
    platform.StartTimer(&r, 1002, 1000);
    platform.StartTimer(&r, 1003, 400);
    platform.Advance(1200);
    // Timers repeat: 1003 is due at 400, 800 and 1200, and 1002 at 1000. Each entry holds the
    // clock at the moment of firing, so Advance has to stop the clock at every due time instead of
    // jumping straight to 1200.
    const std::vector<std::pair<int, std::uint32_t>> expected = {
        {1003, 400}, {1003, 800}, {1002, 1000}, {1003, 1200}};
    EXPECT_EQ(r.fired, expected);
    EXPECT_EQ(platform.clock.Milliseconds(), 1200u);
    platform.StopTimer(&r, 1003);
    EXPECT_FALSE(platform.TimerRunning(&r, 1003));
    // From 1200 this reaches 2000, the second due time of 1002, which shows that stopping one
    // timer leaves the target's other timer running.
    platform.Advance(800);
    EXPECT_EQ(r.fired.back(), (std::pair<int, std::uint32_t>{1002, 2000}));
}

TEST(ScriptedPlatform, AnswersFromTheScriptAndRecords) {
    ScriptedPlatform platform;
    // One answer is scripted, so the first call uses it up and the second falls back to the
    // default.
    platform.messageAnswers = {MessageAnswer::Yes};
    EXPECT_EQ(platform.ShowMessage(u"a", u"b", MessageButtons::YesNoCancel, MessageIcon::Question),
              MessageAnswer::Yes);
    // Unscripted: the answer that loses nothing.
    EXPECT_EQ(platform.ShowMessage(u"a", u"b", MessageButtons::YesNoCancel, MessageIcon::Question),
              MessageAnswer::Cancel);
    EXPECT_EQ(platform.messages.size(), 2u);
    // With no file scripted, the dialog behaves as if the user had cancelled it.
    EXPECT_FALSE(platform.AskOpenFile({}).has_value());
    Recorder r;
    platform.Post(&r, {kMsgEngineMoveRequest, 0});
    platform.Post(&r, {kMsgSwapLetterButton, 0});
    // Both waiting messages belong to this target, so cancelling empties the queue and
    // DeliverPosted has nothing to count.
    platform.CancelPosted(&r);
    EXPECT_EQ(platform.DeliverPosted(), 0);
}

TEST(FilterList, SplitsNamePatternPairs) {
    // Names and patterns alternate, one per line, and the blank line at the end closes the list:
    // four filled lines make two filters.
    auto filters = ParseFilterList(u"SGF файлы (*.sgf)\n*.sgf\nВсе файлы (*.*)\n*.*\n\n");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, u"SGF файлы (*.sgf)");
    EXPECT_EQ(filters[1].pattern, u"*.*");
    // Surplus blank lines must not become a filter with an empty name and pattern.
    EXPECT_EQ(ParseFilterList(u"SGF файлы (*.sgf)\n*.sgf\n\n\n").size(), 1u);
}

TEST(KeyCodes, MapQtKeysToBindingCodes) {
    // Launch keys run on without a gap from 193, so LaunchE, 14 places after Launch0, gives 207.
    // LaunchF is past the end of the range and gives 0, the result for a key without a code.
    // Return and the keypad's Enter share 13.
    const std::pair<int, int> cases[] = {
        {Qt::Key_Left, 37},     {Qt::Key_Up, 38},     {Qt::Key_Right, 39},  {Qt::Key_Down, 40},
        {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},  {Qt::Key_Escape, 27}, {Qt::Key_A, 'A'},
        {Qt::Key_7, '7'},       {Qt::Key_F1, 112},    {Qt::Key_F12, 123},   {Qt::Key_Launch0, 193},
        {Qt::Key_LaunchE, 207}, {Qt::Key_LaunchF, 0},
    };
    for (auto [qt, code] : cases) EXPECT_EQ(VirtualKeyFromQt(qt), code) << qt;
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
  public:
    // A null value unsets the variable, while an empty but non-null one sets it to nothing. Only
    // the name's pointer is kept, so the name must outlive this object; string literals do.
    void Set(const char* name, const QByteArray& value) {
        saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv() {
        // Goes backwards so that a variable set twice ends with its first value: if it was x, then
        // set to y and z, the saved values are x and y, and x must be written last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

  private:
    struct Saved {
        const char* name;
        // Tells a variable that was unset from one that was set but empty, which the value alone
        // would blur on restoring.
        bool wasSet;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};

// Gives the file system's byte encoding of a path, as the POSIX calls and environment variables
// here need.
QByteArray Local(const QString& path) {
    return QFile::encodeName(path);
}

// An event loop and a runtime folder of the test's own.
struct InstanceTest : ::testing::Test {
    // Runs before any test body, so each SingleInstance made there already sees the temporary
    // runtime folder.
    InstanceTest() { env.Set("XDG_RUNTIME_DIR", Local(runtime.path())); }
    // Checked here and not in the constructor because the ASSERT macros return from the function,
    // which a constructor does not allow.
    void SetUp() override { ASSERT_TRUE(runtime.isValid()); }

    // The order of these members matters. QCoreApplication keeps references to argc and argv, so
    // they come before it, and env comes after runtime so that the variable is restored before the
    // folder is deleted.
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir runtime;
    ScopedEnv env;
};

TEST_F(InstanceTest, SecondStartHandsItsCommandLineToTheFirst) {
    const QString instance =
        QStringLiteral("KalvanoTest%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(instance);
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    std::u16string received;
    bool got = false;
    first.SetReceiver([&](const std::u16string& text) {
        received = text;
        got = true;
    });
    bool delivered = false;
    // The second start needs its own thread: HandOver blocks until it is answered or 5000 ms pass,
    // and the answer comes from the first instance, which works in this thread's event loop.
    std::thread second([&] {
        SingleInstance other(instance);
        if (other.Acquire() == SingleInstance::Role::Second)
            delivered = other.HandOver(u"\"/tmp/партия.sgf\"", 5000);
    });
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000 && !(got && delivered))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // No ASSERT may stand between starting the thread and this join, since returning early would
    // destroy a joinable std::thread and end the whole program.
    second.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(received, u"\"/tmp/партия.sgf\"");  // quotation marks kept
}

// A file handed over while the first start is still building its window
// (the splash runs the event loop, nobody receives yet) is kept for the
// receiver, and a second start that gives up half-way is dropped quietly.
TEST_F(InstanceTest, HandOverBeforeTheReceiverWaitsForIt) {
    SingleInstance first(QStringLiteral("Kalvano"));
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);

    // Half a frame, then the other side closes.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s",
                  Local(runtime.filePath("Kalvano")).constData());
    // Succeeds before the first instance has run its event loop, because the system queues
    // connections on a listening socket.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The length is given outright because the data contains zero bytes, at which a string
    // function would stop.
    ASSERT_EQ(::write(fd, "\x10\0\0\0a\0", 6), 6);
    ::close(fd);

    bool delivered = false;
    std::thread second([&] {
        SingleInstance other(QStringLiteral("Kalvano"));
        if (other.Acquire() == SingleInstance::Role::Second)
            delivered = other.HandOver(u"/tmp/a.sgf", 5000);
    });
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(delivered);  // not answered before it was handled
    std::vector<std::u16string> received;
    // The waiting text must be passed on inside this call, as the next check runs before any
    // further events are processed.
    first.SetReceiver([&](const std::u16string& text) { received.push_back(text); });
    EXPECT_EQ(received.size(), 1u);  // at once, from what was waiting
    while (received.empty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // If the text has already arrived, no events run between SetReceiver and this join, so the
    // answer must reach the second start without another turn of this loop.
    second.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(received, std::vector<std::u16string>{u"/tmp/a.sgf"});
}

// Where the socket goes: the runtime folder when it is ours and shut, else a
// 0700 folder of our own under the cache folder, else under the temporary
// folder; never a folder that others can enter or that is a link.
TEST(SingleInstance, SocketLivesInAFolderOnlyThisUserCanEnter) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    const QString cache = root.filePath(QStringLiteral("cache"));
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    const QString other = root.filePath(QStringLiteral("other"));
    for (const QString& folder : {runtime, cache, tmp, other}) {
        ASSERT_TRUE(QDir().mkdir(folder));
    }
    ::chmod(Local(runtime).constData(), 0700);
    ::chmod(Local(other).constData(), 0700);
    ::chmod(Local(tmp).constData(), 01777);
    // Must match the folder name that InstanceSocketName builds, user id included.
    const QString leaf = QStringLiteral("kalvano-run-%1").arg(::getuid());

    struct Case {
        const char* what;
        mode_t runtimeMode;      // 0: XDG_RUNTIME_DIR unset
        bool cacheFolderLink;    // the cache's folder of ours is a link to another folder
        mode_t cacheFolderMode;  // 0: not there yet
        QString expectedFolder;  // empty: no socket
    };
    // The link case stays last because the checks after the loop look at the link it leaves
    // behind. A case cannot have both a link and a folder mode, since mkdir would fail on the
    // existing link.
    const Case cases[] = {
        {"runtime folder of ours", 0700, false, 0, runtime},
        {"no runtime folder", 0, false, 0, cache + "/" + leaf},
        {"runtime folder others may enter", 0755, false, 0, cache + "/" + leaf},
        {"runtime folder others may write to", 0733, false, 0700, cache + "/" + leaf},
        {"cache folder left open: temporary folder", 0, false, 0777, tmp + "/" + leaf},
        {"cache folder a link: temporary folder", 0, true, 0, tmp + "/" + leaf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString ours = cache + "/" + leaf;
        // Removes a link itself but does nothing to a real folder, which the recursive removal on
        // the next line then takes.
        QFile::remove(ours);
        QDir(ours).removeRecursively();
        QDir(tmp + "/" + leaf).removeRecursively();
        if (c.cacheFolderLink) {
            ASSERT_TRUE(QFile::link(other, ours));
        }
        if (c.cacheFolderMode != 0) {
            ASSERT_TRUE(QDir().mkdir(ours));
            ::chmod(Local(ours).constData(), c.cacheFolderMode);
        }
        if (c.runtimeMode != 0) ::chmod(Local(runtime).constData(), c.runtimeMode);
        // Lives for one pass, so the variables are back to their old values before the next case
        // sets them.
        ScopedEnv env;
        env.Set("XDG_RUNTIME_DIR", c.runtimeMode != 0 ? Local(runtime) : QByteArray());
        env.Set("XDG_CACHE_HOME", Local(cache));
        env.Set("TMPDIR", Local(tmp));
        const QString path = InstanceSocketName(QStringLiteral("Kalvano"));
        EXPECT_EQ(path, c.expectedFolder + QStringLiteral("/Kalvano"));
        EXPECT_TRUE(IsPrivateFolder(QFileInfo(path).absolutePath()));
        ::chmod(Local(runtime).constData(), 0700);
    }
    // The link was left as it was, not followed or replaced.
    EXPECT_TRUE(QFileInfo(cache + "/" + leaf).isSymLink());
    // Nothing may have been created through the link in the folder it points to.
    EXPECT_TRUE(QDir(other).isEmpty());
}

// The socket is at the private path, only for this user, and a socket file
// left by a crashed instance is taken over rather than making the start fail.
TEST_F(InstanceTest, ListensPrivatelyAndTakesOverAStaleSocket) {
    const QString path = runtime.filePath(QStringLiteral("Kalvano"));

    // A crashed instance: the socket file is there, nobody listens.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Local(path).constData());
    // Binding creates the socket file, and closing the descriptor does not delete it, which leaves
    // just what a crash would.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));

    SingleInstance first(QStringLiteral("Kalvano"));
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    struct stat info {};
    ASSERT_EQ(::lstat(Local(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask keeps the group and other bits: 0700 gives 0, while 0755 would give 055 and fail.
    EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
    SingleInstance second(QStringLiteral("Kalvano"));
    // No events run after the first Acquire, so the second must learn its role without an answer
    // from the first instance's loop.
    EXPECT_EQ(second.Acquire(), SingleInstance::Role::Second);
}

}  // namespace
}  // namespace kalvano::platform

namespace kalvano::platform {
namespace {

// Qt's own buttons speak Russian like the rest of the program.
// A widgets application of the test's own.
struct QtPlatformTest : ::testing::Test {
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    // Made anew for each test, since Qt allows one application object at a time. Platforms and
    // widgets local to a test body are destroyed before it.
    QApplication app{argc, argv};
};

TEST_F(QtPlatformTest, MessageBoxButtonsAreInRussian) {
    ASSERT_TRUE(InstallQtTranslations())
        << "Qt's translations are missing (Debian: qt6-translations-l10n)";
    QMessageBox box;
    // The translators must be installed by now, because the buttons take their texts when they are
    // created.
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const std::pair<QMessageBox::StandardButton, QString> cases[] = {
        {QMessageBox::Yes, QStringLiteral("Да")},
        {QMessageBox::No, QStringLiteral("Нет")},
        {QMessageBox::Cancel, QStringLiteral("Отмена")},
    };
    // The ampersand that marks a shortcut letter is taken out before comparing, so a text such as
    // "&Да" counts as "Да".
    for (const auto& [button, text] : cases)
        EXPECT_EQ(box.button(button)->text().remove(u'&'), text);
}

// A message box stands in the middle of the program's window, wherever
// that window is; answered here by Escape.
TEST_F(QtPlatformTest, MessageBoxIsCentredOnTheOwnerWindow) {
    QtPlatform platform;
    QWidget owner;
    owner.setGeometry(150, 90, 478, 700);
    owner.show();
    platform.SetOwnerWindow(&owner);
    QPoint centre;
    // Queued beforehand because ShowMessage blocks: the timer fires inside the box's own modal
    // loop, measures the box and closes it, which lets ShowMessage return.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        centre = box->frameGeometry().center();
        box->close();
    });
    EXPECT_EQ(platform.ShowMessage(u"Обнаружена несохранённая партия.\nВосстановить её?",
                                   u"Восстановление", MessageButtons::YesNo, MessageIcon::Question),
              MessageAnswer::No);
    // The distance is the sum of both offsets, so one pixel of rounding in each direction, 1 + 1 =
    // 2, still passes.
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 2);
}

TEST_F(QtPlatformTest, GrabbedKeysReachTheSinkWhereverTheFocusIs) {
    QtPlatform platform;
    std::vector<int> got;
    platform.SetKeySink([&got](int code) { got.push_back(code); });
    // Launch0 maps to 193 and is grabbed; Left maps to 37, which is not in the list.
    platform.GrabKeys({193, 0});
    QWidget window;
    QWidget* child = new QWidget(&window);
    QKeyEvent launch(QEvent::KeyPress, Qt::Key_Launch0, Qt::NoModifier);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // sendEvent delivers at once, so the sink's list can be checked without running the event
    // loop.
    QCoreApplication::sendEvent(child, &launch);
    QCoreApplication::sendEvent(child, &left);  // not grabbed: the widget's own
    EXPECT_EQ(got, std::vector<int>{193});
    // A new list replaces the old one, so an empty list releases every key and the same press no
    // longer reaches the sink.
    platform.GrabKeys({});
    QCoreApplication::sendEvent(child, &launch);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(QtPlatformTest, PostedMessagesArriveInOrderUnlessCancelled) {
    QtPlatform platform;
    struct Target : MessageTarget {
        std::vector<int> got;
        void OnPostedMessage(const PostedMessage& m) override { got.push_back(m.message); }
    } a, b;
    platform.Post(&a, {1, 0});
    platform.Post(&b, {2, 0});
    platform.Post(&a, {3, 0});
    // Drops only what waits for b; the messages for a, posted before and after it, keep their
    // order.
    platform.CancelPosted(&b);
    QCoreApplication::processEvents();
    EXPECT_EQ(a.got, (std::vector<int>{1, 3}));
    EXPECT_TRUE(b.got.empty());
}

}  // namespace
}  // namespace kalvano::platform
