// The options dialog's four pages and the key capture dialog on real
// widgets; the key bindings are written to a settings store of the test's
// own.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/QtText.h"
#include "resources/dialogs/ControlIds.h"
#include "settings/EngineProfiles.h"
#include "settings/Settings.h"
#include "settings/ui/KeyCaptureDialog.h"
#include "settings/ui/OptionsDialog.h"
#include "tests/dialogs/QtTestApp.h"

namespace kalvano {
namespace {

using platform::FromQString;

// The tests drive the options pages as a user would, through list rows, combo entries, sliders and
// clicks, and then look at what the widgets show and what comes out. A page built on its own is
// read through its accessors; a whole window hands its state over through Read, into a copy of the
// fixture's values. Where the result of closing matters, a callback is registered with
// test::WhenModal before Show, because Show returns only once the dialog has closed. Bindings
// travel through the pointer in values.keys, so an accepted dialog changes the fixture's keys as
// well as the settings store. The engine tests go further and start real processes.
constexpr int kDelete = 8;
constexpr int kPass = 9;
// This is a row in the key combo box and not a key code: row 0 is "Нет", row 1 the left arrow
// (code 37), row 6 this button.
constexpr int kButton1Position = 6;  // "Кнопка 1", code 193

// Every test gets a fresh fixture, and with it default bindings, an enabled GNU Go and an empty
// configuration folder, so no test sees settings stored by another.
class OptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is built, so this comes first.
        test::App();
        char pattern[] = "/tmp/kalvano-options-XXXXXX";
        // mkdtemp replaces the X's in place, which is why the pattern is a writable array and why
        // the lines below read the folder's name from it.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        setenv("XDG_CONFIG_HOME", pattern, 1);
        // The dialog holds only a pointer to the bindings. Since keys is declared before values,
        // it is destroyed after it and the pointer stays valid throughout.
        values.keys = &keys;
        values.engineFound = true;
        values.engineEnabled = true;
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(home);
    }
    // An action's number is also its row in the list, so the result is the text the user sees for
    // it: "name - [key]", or the bare name when no key is bound. The action must be an existing
    // row, as item() gives null for others.
    static std::u16string Entry(const KeysPage& page, int action) {
        return FromQString(page.Actions()->item(action)->text());
    }

    std::filesystem::path home;
    KeyBindings keys;
    OptionsDialog values;
};

// The tree box has to show the stored state while refusing input: it is disabled, stays checked
// after a click, and Read still reports treeShown as true.
TEST_F(OptionsTest, FourTabsWithViewFirstAndTheTreeBoxGreyed) {
    values.treeShown = true;
    values.showClock = false;
    OptionsWindow w(values, nullptr);
    ASSERT_EQ(w.Tabs()->count(), 4);
    const char* names[] = {"Вид", "Цвета", "Кнопки", "Модули"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.Tabs()->tabText(i), QString::fromUtf8(names[i]));
    EXPECT_EQ(w.Tabs()->currentIndex(), 0);
    QCheckBox* tree = w.View().Box(control_id::ViewTree);
    EXPECT_FALSE(tree->isEnabled());
    EXPECT_TRUE(tree->isChecked());
    QTest::mouseClick(tree, Qt::LeftButton);
    EXPECT_TRUE(tree->isChecked());
    w.View().Box(control_id::ViewVariants)->setChecked(false);
    // Starting from a copy of values means that only showVariants should differ afterwards; the
    // other flags must come through the boxes unchanged.
    OptionsDialog out = values;
    w.Read(out);
    EXPECT_FALSE(out.showVariants);
    EXPECT_FALSE(out.showClock);
    EXPECT_TRUE(out.showCoordinates);
    EXPECT_TRUE(out.treeShown);
}

TEST_F(OptionsTest, KeysPageBindsAKeyToOneActionOnly) {
    KeysPage page(keys, {}, nullptr);
    EXPECT_EQ(Entry(page, 2), u"Назад - [Влево]");
    EXPECT_EQ(Entry(page, 0), u"В начало - [Home]");
    // A new page selects the first action by itself, and the combo box already shows that action's
    // key.
    EXPECT_EQ(page.Actions()->currentRow(), 0);
    EXPECT_EQ(page.KeyList()->itemText(page.KeyList()->currentIndex()), QStringLiteral("Home"));

    page.Actions()->setCurrentRow(kDelete);
    // Setting the index from code makes Qt emit currentIndexChanged but not activated, so the
    // binding must not depend on activated alone.
    page.KeyList()->setCurrentIndex(kButton1Position);
    EXPECT_EQ(Entry(page, kDelete), u"Удалить - [Кнопка 1]");
    page.Actions()->setCurrentRow(kPass);
    // Moving to an action without a key puts the combo box on row 0, "Нет".
    EXPECT_EQ(page.KeyList()->currentIndex(), 0);
    page.KeyList()->setCurrentIndex(kButton1Position);
    EXPECT_EQ(Entry(page, kPass), u"Пас - [Кнопка 1]");
    // Code 193 has moved to kPass, so the former owner loses its suffix here and reports code 0,
    // which means unbound, below.
    EXPECT_EQ(Entry(page, kDelete), u"Удалить");
    KeyBindings out = page.Bindings();
    EXPECT_EQ(out.Code(kPass), 193);
    EXPECT_EQ(out.Code(kDelete), 0);

    // "Нет" removes the selected action's key.
    page.KeyList()->setCurrentIndex(0);
    EXPECT_EQ(Entry(page, kPass), u"Пас");
    EXPECT_EQ(page.Bindings().Code(kPass), 0);
}

// The page asks an injected function for the key instead of opening the capture dialog. The lambda
// holds code by reference, so assigning to it later changes what the next Capture returns.
TEST_F(OptionsTest, CapturedLettersAndFunctionKeysAreNamed) {
    int code = 'Z';
    KeysPage page(
        keys, [&](QWidget*) { return code; }, nullptr);
    page.Actions()->setCurrentRow(kPass);
    page.Capture();
    EXPECT_EQ(Entry(page, kPass), u"Пас - [Z]");
    // Z is not among the combo box entries, so its name appears as placeholder text, which Qt
    // shows while no entry is current. F5 is an entry and gets selected instead.
    EXPECT_EQ(page.KeyList()->placeholderText(), QStringLiteral("Z"));
    code = 116;  // F5, which the list offers
    page.Capture();
    EXPECT_EQ(Entry(page, kPass), u"Пас - [F5]");
    EXPECT_EQ(page.KeyList()->currentText(), QStringLiteral("F5"));
    EXPECT_EQ(page.Bindings().Code(kPass), 116);
}

// Code 27 has no name to show, yet it is bound like any other: the label says "Неизвестно" while
// Bindings still returns 27.
TEST_F(OptionsTest, CapturedKeyWithoutANameShowsUnknown) {
    int captures = 0;
    KeysPage page(
        keys,
        [&](QWidget*) {
            ++captures;
            return 27;
        },
        nullptr);
    page.Actions()->setCurrentRow(kPass);
    page.Capture();
    // One Capture must ask for exactly one key; a second request would make the user press twice.
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(Entry(page, kPass), u"Пас - [Неизвестно]");
    EXPECT_EQ(page.KeyList()->currentIndex(), -1);
    EXPECT_EQ(page.KeyList()->placeholderText(), QString::fromUtf8("Неизвестно"));
    EXPECT_EQ(page.Bindings().Code(kPass), 27);
    // Capturing the left arrow takes it from "Назад".
    KeysPage arrows(
        keys, [](QWidget*) { return 37; }, nullptr);
    arrows.Actions()->setCurrentRow(kPass);
    QListWidget* list = arrows.Actions();
    // visualItemRect gives viewport coordinates, so the mouse events below go to the viewport and
    // not to the list widget.
    QRect r = list->visualItemRect(list->item(kPass));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    // A double click on an action starts the capture, with no call to Capture here. The single
    // click before it is needed for Qt's test double click to count.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(Entry(arrows, kPass), u"Пас - [Влево]");
    EXPECT_EQ(Entry(arrows, 2), u"Назад");
    EXPECT_EQ(arrows.KeyList()->currentIndex(), 1);
}

TEST_F(OptionsTest, ReleaseAndReleaseAll) {
    KeysPage page(keys, {}, nullptr);
    page.Actions()->setCurrentRow(2);
    // Release acts on the selected action only, here "Назад", and moves the combo box to "Нет" to
    // match.
    page.Release();
    EXPECT_EQ(Entry(page, 2), u"Назад");
    EXPECT_EQ(page.KeyList()->currentIndex(), 0);
    page.Actions()->setCurrentRow(5);
    page.ReleaseAll();
    // Row 5 was chosen beforehand to show that rewriting all the labels does not move the
    // selection.
    EXPECT_EQ(page.Actions()->currentRow(), 5);
    for (int a = 0; a < KeyBindings::kActionCount; ++a) {
        EXPECT_EQ(Entry(page, a), std::u16string(KeyBindings::ActionName(a)));
        EXPECT_EQ(page.Bindings().Code(a), 0);
    }
}

TEST_F(OptionsTest, KeysReachTheBindingsAndTheStoreOnlyOnOk) {
    const KeyBindings before = keys;
    // The callback gets a plain QWidget and casts it without a check, so it must be paired with
    // the Show call that opens an OptionsWindow.
    test::WhenModal([](QWidget* d) {
        auto* w = static_cast<OptionsWindow*>(d);
        // Three pages are changed before Cancel, so a page that wrote straight into values or keys
        // would be caught by the comparisons below.
        w->Keys().ReleaseAll();
        w->Colors().TrackBar(0)->setValue(1);
        w->View().Box(control_id::ViewCoordinates)->setChecked(false);
        w->Get<QPushButton>(kDialogCancel)->click();
    });
    OptionsDialog copy = values;
    EXPECT_EQ(values.Show(nullptr), kDialogCancel);
    EXPECT_EQ(keys, before);
    EXPECT_EQ(values.colors, copy.colors);
    EXPECT_EQ(values.showCoordinates, copy.showCoordinates);
    // The home folder is new for this test, so the absence of the settings folder proves that
    // Cancel wrote nothing at all.
    EXPECT_FALSE(std::filesystem::exists(home / "Kalvano"));

    test::WhenModal([](QWidget* d) {
        auto* w = static_cast<OptionsWindow*>(d);
        w->Keys().Actions()->setCurrentRow(kPass);
        w->Keys().KeyList()->setCurrentIndex(kButton1Position);
        w->Get<QPushButton>(kDialogOk)->click();
    });
    EXPECT_EQ(values.Show(nullptr), kDialogOk);
    // The change arrives here through values.keys; the store is then read back separately, since
    // either could be updated without the other.
    EXPECT_EQ(keys.Code(kPass), 193);
    StartupSettings stored;
    ASSERT_TRUE(ReadStartupSettings(stored));
    EXPECT_EQ(stored.keys.Code(kPass), 193);
    // Action 2 keeps its default, the left arrow (37), beside the newly stored key.
    EXPECT_EQ(stored.keys.Code(2), 37);
}

TEST_F(OptionsTest, CaptureDialogTakesEveryKeyAndCancelOnlyByItsButton) {
    // One way of ending the capture: act receives the open dialog, and expected is the code Show
    // must return. Zero stands for cancelled, the same value as an unbound action.
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        int expected;
    };
    // Escape, Enter and Space are the hard cases, as Qt normally uses them to close a dialog or
    // press its button. Enter and Space are sent to the button itself, and must still come back as
    // 13 and 32 and not as a cancel.
    const Case cases[] = {
        {"Escape",
         [](QWidget* d) {
             QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d,
                             Qt::Key_Escape);
         },
         27},
        {"Enter", [](QWidget* d) { QTest::keyClick(d->findChild<QPushButton*>(), Qt::Key_Return); },
         13},
        {"Space", [](QWidget* d) { QTest::keyClick(d->findChild<QPushButton*>(), Qt::Key_Space); },
         32},
        {"Letter", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Q); }, 'Q'},
        {"Launch0", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Launch0); }, 193},
        {"ShiftThenArrow",
         [](QWidget* d) {
             // Shift is pressed and released first and must leave the dialog waiting; the result
             // is then 40 for the down arrow.
             QTest::keyClick(d, Qt::Key_Shift);
             QTest::keyClick(d, Qt::Key_Down);
         },
         40},
        {"Cancel",
         [](QWidget* d) { QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton); }, 0},
    };
    for (const Case& c : cases) {
        test::WhenModal(c.act);
        EXPECT_EQ(KeyCaptureDialog::Show(nullptr), c.expected) << c.name;
    }
}

// Colours are stored with red in the lowest byte, then green, then blue, so pure red is 0x0000FF,
// while QColor takes its arguments in the order red, green, blue.
TEST_F(OptionsTest, RedTrackBarTurnsTheSwatchPureRed) {
    ColorsPage page(values.colors, nullptr);
    page.show();
    page.SelectItem(3);
    page.TrackBar(1)->setValue(0);
    page.TrackBar(2)->setValue(0);
    page.TrackBar(0)->setValue(255);
    EXPECT_EQ(page.Colors()[3], 0x0000FFu);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(page.Spin(c)->value(), page.TrackBar(c)->value());
    EXPECT_EQ(page.Preview()->palette().color(QPalette::Window), QColor(255, 0, 0));
    QListWidget* list = page.List();
    QRect row = list->visualItemRect(list->item(3));
    QImage shot = list->viewport()->grab().toImage();
    // The swatch is drawn at the left end of the row. Half the row's height in from the edge lands
    // inside it: for a row 20 pixels high, x is 10 past the left side.
    EXPECT_EQ(QColor(shot.pixel(row.left() + row.height() / 2, row.center().y())),
              QColor(255, 0, 0));

    // Typing into a spin moves its track bar and the colour.
    page.Spin(2)->setValue(128);
    EXPECT_EQ(page.TrackBar(2)->value(), 128);
    // Blue 128 is 0x80 in the third byte, green is 0 and red 0xFF, which gives 0x8000FF.
    EXPECT_EQ(page.Colors()[3], 0x8000FFu);
    // Choosing another item shows its colour, without changing either.
    page.SelectItem(0);
    EXPECT_EQ(page.Spin(2)->value(), ColorScheme::Blue(values.colors[0]));
    EXPECT_EQ(page.Colors()[0], values.colors[0]);
    // Loading another item sets its channels one after another, and each change can emit a signal.
    // Checking both items catches a half-loaded colour written into either of them.
    EXPECT_EQ(page.Colors()[3], 0x8000FFu);
}

// The scheme holds more colours than the page lists. Filling all of them with one marker value
// shows which the button resets: 0 to 17 return to the defaults, 18 and 19 keep 0x123456.
TEST_F(OptionsTest, DefaultColoursResetEighteenItemsAndKeepTheTreeColours) {
    ColorScheme scheme;
    for (int i = 0; i < ColorScheme::kCount; ++i) scheme[i] = 0x123456;
    values.colors = scheme;
    OptionsWindow w(values, nullptr);
    EXPECT_EQ(w.Colors().List()->count(), 18);
    // An item is selected before the reset so that the spin boxes have something to refresh; the
    // last check reads the red of item 7 from them.
    w.Colors().SelectItem(7);
    QTest::mouseClick(w.Colors().Get<QPushButton>(control_id::ColorDefaults), Qt::LeftButton);
    OptionsDialog out = values;
    w.Read(out);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(out.colors[i], ColorScheme::Defaults()[i]) << i;
    EXPECT_EQ(out.colors[18], 0x123456u);
    EXPECT_EQ(out.colors[19], 0x123456u);
    EXPECT_EQ(w.Colors().Spin(0)->value(), ColorScheme::Red(ColorScheme::Defaults()[7]));
}

TEST_F(OptionsTest, ModulesPageShowsTheEngineOnlyWhenFound) {
    {
        OptionsWindow w(values, nullptr);
        QListWidget* list = w.Modules().List();
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QString("GNU Go"));
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
        EXPECT_TRUE(list->item(0)->isSelected());
        // The item's check mark is the engineEnabled flag, and Read turns it back into the value.
        list->item(0)->setCheckState(Qt::Unchecked);
        OptionsDialog out = values;
        w.Read(out);
        EXPECT_FALSE(out.engineEnabled);
    }
    values.engineFound = false;
    // The flag is deliberately left on: with no engine found there is no row to carry the check
    // mark, and Read must report false whatever was stored.
    values.engineEnabled = true;
    OptionsWindow w(values, nullptr);
    EXPECT_EQ(w.Modules().List()->count(), 0);
    OptionsDialog out = values;
    w.Read(out);
    EXPECT_FALSE(out.engineEnabled);
}

// Engines besides GNU Go: added, refused when the name is taken or there is
// no program, chosen for analysis, removed; each change stored at once; a
// check of an engine that cannot start says why, without freezing.
TEST_F(OptionsTest, ModulesPageKeepsTheUsersEngines) {
    {
        OptionsWindow w(values, nullptr);
        ModulesPage& page = w.Modules();
        // The quoted file name contains a space, and the whole command line must be kept as typed,
        // quotes included.
        EXPECT_TRUE(page.AddEngine("Leela Zero", "/usr/games/leelaz --gtp -w \"my net.gz\""));
        // Names are compared without regard to case, so "leela zero" collides with "Leela Zero".
        EXPECT_FALSE(page.AddEngine("leela zero", "/usr/games/leelaz"));  // the name is taken
        EXPECT_FALSE(page.AddEngine("GNU Go", "/usr/games/gnugo"));
        EXPECT_FALSE(page.AddEngine("Empty", "  "));
        EXPECT_TRUE(page.AddEngine("Missing", "/nonexistent/katago gtp"));
        // GNU Go holds row 0 and the two accepted engines follow in the order they were added; the
        // three refused ones leave no row.
        ASSERT_EQ(page.List()->count(), 3);
        EXPECT_EQ(
            page.List()->item(1)->text(),
            QString::fromUtf8("Leela Zero (анализ) — /usr/games/leelaz --gtp -w \"my net.gz\""));
        // Row 2 is "Missing". It takes the analysis role from "Leela Zero", whose label carried
        // the mark above.
        page.List()->setCurrentRow(2);
        page.UseChosenForAnalysis();
        page.CheckChosen();
        // The result reaches the label through the event loop, so events must be processed while
        // waiting. The word looked for is also part of "не запустился", so success and failure
        // both end the loop; otherwise it gives up after 200 rounds.
        for (int i = 0; i < 200 && !page.CheckResult()->text().contains("запустился"); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
        EXPECT_EQ(page.CheckResult()->text().toStdString(),
                  "Missing не запустился: No such file or directory");
        // Rows have not moved, so 1 is still "Leela Zero". Removing it must leave the analysis
        // choice on "Missing".
        page.List()->setCurrentRow(1);
        page.RemoveChosen();
    }
    EngineProfileSettings stored;
    // The window was neither accepted nor read, so whatever is found here was stored by the page's
    // own calls.
    ASSERT_TRUE(ReadEngineProfiles(stored));
    ASSERT_EQ(stored.engines.size(), 1u);
    EXPECT_EQ(stored.engines[0].name, u"Missing");
    EXPECT_EQ(stored.engines[0].commandLine, u"/nonexistent/katago gtp");
    EXPECT_EQ(stored.analysisEngine, u"Missing");
    EXPECT_EQ(stored.playEngine, u"GNU Go");
}

// A check of an engine that never answers, still waiting when the page
// closes (as when the options or the program are closed): the page kills the
// engine and joins the check's thread at once, leaving no process behind;
// a second check started over a running one ends the first the same way.
TEST_F(OptionsTest, ModulesPageEndsARunningCheckWhenClosed) {
    const std::string script = KALVANO_SOURCE_DIR "/tests/engine/fault_engine.py";
    // Polls every 10 ms, for about ten seconds at most, until the engine has written its pid file.
    // Without a file the result is 0, which the callers reject before passing it to kill, where 0
    // would mean the whole process group.
    auto waitForPid = [](const std::filesystem::path& file) -> pid_t {
        for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i) QThread::msleep(10);
        std::ifstream in(file);
        pid_t pid = 0;
        in >> pid;
        return pid;
    };
    const std::filesystem::path first = home / "first.pid";
    const std::filesystem::path second = home / "second.pid";
    pid_t firstPid = 0;
    pid_t secondPid = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        OptionsWindow w(values, nullptr);
        ModulesPage& page = w.Modules();
        // The engines are named after their pid files, "first" and "second", and take rows 1 and 2
        // below GNU Go.
        for (const auto& file : {first, second}) {
            ASSERT_TRUE(
                page.AddEngine(QString::fromStdString(file.stem().string()),
                               QString::fromStdString("/usr/bin/python3 " + script +
                                                      " --fault mute --pidfile " + file.string())));
        }
        page.List()->setCurrentRow(1);
        page.CheckChosen();
        firstPid = waitForPid(first);
        ASSERT_GT(firstPid, 0);
        // Signal 0 delivers nothing and only asks whether the process exists. A killed child that
        // has not been waited for still exists, so the opposite check further down also proves
        // that it was reaped.
        EXPECT_EQ(kill(firstPid, 0), 0);
        page.List()->setCurrentRow(2);
        page.CheckChosen();
        // There is no waiting before this check: CheckChosen itself must have finished off the
        // first engine by the time it returns.
        EXPECT_NE(kill(firstPid, 0), 0);  // killed and reaped
        secondPid = waitForPid(second);
        ASSERT_GT(secondPid, 0);
        EXPECT_EQ(kill(secondPid, 0), 0);
    }
    // Leaving the block destroyed the window with its check still running, and the second engine
    // must be gone by then.
    EXPECT_NE(kill(secondPid, 0), 0);
    // Far below the check's minute of waiting for an answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    QCoreApplication::processEvents();  // a late report finds no page
}

}  // namespace
}  // namespace kalvano
