#include <QCoreApplication>
#include <QElapsedTimer>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

#include "platform/KeyCodes.h"
#include "platform/QtPlatform.h"
#include "platform/ScriptedPlatform.h"
#include "platform/SingleInstance.h"

namespace kalvano::platform {
namespace {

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
    const std::vector<std::pair<int, std::uint32_t>> expected = {{1003, 400}, {1003, 800}, {1002, 1000}, {1003, 1200}};
    EXPECT_EQ(r.fired, expected);
    EXPECT_EQ(platform.clock.Milliseconds(), 1200u);
    platform.StopTimer(&r, 1003);
    EXPECT_FALSE(platform.TimerRunning(&r, 1003));
    platform.Advance(800);
    EXPECT_EQ(r.fired.back(), (std::pair<int, std::uint32_t>{1002, 2000}));
}

TEST(ScriptedPlatform, AnswersFromTheScriptAndRecords) {
    ScriptedPlatform platform;
    platform.messageAnswers = {MessageAnswer::Yes};
    EXPECT_EQ(platform.ShowMessage(u"a", u"b", MessageButtons::YesNoCancel, MessageIcon::Question),
              MessageAnswer::Yes);
    // Unscripted: the answer that loses nothing.
    EXPECT_EQ(platform.ShowMessage(u"a", u"b", MessageButtons::YesNoCancel, MessageIcon::Question),
              MessageAnswer::Cancel);
    EXPECT_EQ(platform.messages.size(), 2u);
    EXPECT_FALSE(platform.AskOpenFile({}).has_value());
    Recorder r;
    platform.Post(&r, {kMsgEngineMoveRequest, 0});
    platform.Post(&r, {kMsgSwapLetterButton, 0});
    platform.CancelPosted(&r);
    EXPECT_EQ(platform.DeliverPosted(), 0);
}

TEST(FilterList, SplitsNamePatternPairs) {
    auto filters = ParseFilterList(u"SGF файлы (*.sgf)\n*.sgf\nВсе файлы (*.*)\n*.*\n\n");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, u"SGF файлы (*.sgf)");
    EXPECT_EQ(filters[1].pattern, u"*.*");
    EXPECT_EQ(ParseFilterList(u"SGF файлы (*.sgf)\n*.sgf\n\n\n").size(), 1u);
}

TEST(KeyCodes, MapQtKeysToBindingCodes) {
    const std::pair<int, int> cases[] = {
        {Qt::Key_Left, 37}, {Qt::Key_Up, 38},  {Qt::Key_Right, 39},  {Qt::Key_Down, 40},    {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13}, {Qt::Key_Escape, 27}, {Qt::Key_A, 'A'}, {Qt::Key_7, '7'},      {Qt::Key_F1, 112},
        {Qt::Key_F12, 123}, {Qt::Key_Launch0, 193}, {Qt::Key_LaunchE, 207}, {Qt::Key_LaunchF, 0},
    };
    for (auto [qt, code] : cases) EXPECT_EQ(VirtualKeyFromQt(qt), code) << qt;
}

TEST(SingleInstance, SecondStartHandsItsCommandLineToTheFirst) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QString instance = QStringLiteral("KalvanoTest%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(instance);
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    std::u16string received;
    bool got = false;
    first.SetReceiver([&](const std::u16string& text) {
        received = text;
        got = true;
    });
    bool delivered = false;
    std::thread second([&] {
        SingleInstance other(instance);
        if (other.Acquire() == SingleInstance::Role::Second)
            delivered = other.HandOver(u"\"/tmp/партия.sgf\"", 5000);
    });
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000 && !(got && delivered)) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    second.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(received, u"\"/tmp/партия.sgf\"");  // quotation marks kept
}

}  // namespace
}  // namespace kalvano::platform

namespace kalvano::platform {
namespace {

TEST(QtPlatform, GrabbedKeysReachTheSinkWhereverTheFocusIs) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QtPlatform platform;
    std::vector<int> got;
    platform.SetKeySink([&got](int code) { got.push_back(code); });
    platform.GrabKeys({193, 0});
    QWidget window;
    QWidget* child = new QWidget(&window);
    QKeyEvent launch(QEvent::KeyPress, Qt::Key_Launch0, Qt::NoModifier);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(child, &launch);
    QCoreApplication::sendEvent(child, &left);  // not grabbed: the widget's own
    EXPECT_EQ(got, std::vector<int>{193});
    platform.GrabKeys({});
    QCoreApplication::sendEvent(child, &launch);
    EXPECT_EQ(got.size(), 1u);
}

TEST(QtPlatform, PostedMessagesArriveInOrderUnlessCancelled) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QtPlatform platform;
    struct Target : MessageTarget {
        std::vector<int> got;
        void OnPostedMessage(const PostedMessage& m) override { got.push_back(m.message); }
    } a, b;
    platform.Post(&a, {1, 0});
    platform.Post(&b, {2, 0});
    platform.Post(&a, {3, 0});
    platform.CancelPosted(&b);
    QCoreApplication::processEvents();
    EXPECT_EQ(a.got, (std::vector<int>{1, 3}));
    EXPECT_TRUE(b.got.empty());
}

}  // namespace
}  // namespace kalvano::platform
