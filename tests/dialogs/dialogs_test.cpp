// The dialog builder and the four dialogs of the game controller, on real
// widgets: filled from a record, poked as a user would, read back.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <functional>
#include <memory>

#include "dialogs/CommentDialog.h"
#include "dialogs/EditText.h"
#include "dialogs/GameInfoDialog.h"
#include "dialogs/MoveNumberDialog.h"
#include "dialogs/NewGameDialog.h"
#include "model/GameDocument.h"
#include "platform/QtText.h"
#include "resources/dialogs/ControlIds.h"
#include "tests/dialogs/QtTestApp.h"

namespace kalvano {
namespace {

using platform::FromQString;
using platform::ToQString;

// Drives the dialogs as a user would: a window is filled from a plain record, its widgets are set
// directly or by simulated keys, and Read copies them into a record that is compared. Where Show
// or Run blocks, a WhenModal action is registered first, since the call returns only after
// something inside its loop has ended the dialog. Windows read without being shown are asked
// isVisibleTo instead of isVisible, which would be false for all their children. The fixture makes
// sure the shared QApplication exists before a test builds a widget.
class DialogsTest : public ::testing::Test {
  protected:
    void SetUp() override { test::App(); }
};

// ---- Builder -------------------------------------------------------------

TEST_F(DialogsTest, EveryTemplateBuildsWithItsControlsAtTheirPlaces) {
    // Walking the template table itself means a template added to it is covered here without a
    // change to the test.
    for (const DialogTemplate& t : DialogTemplates()) {
        if (t.page) {
            TemplatePage page(t.id, nullptr);
            // A page is no window of its own, so it has no caption to compare; its size in
            // template units goes through the page's own conversion to pixels.
            EXPECT_EQ(page.size(), QSize(page.Units().X(t.width), page.Units().Y(t.height)))
                << t.id;
            // An id of -1 cannot tell one control from another, so those controls are left out of
            // the lookup, here and for the dialogs below.
            for (const ControlTemplate& c : t.controls)
                if (c.id != -1) {
                    EXPECT_NE(page.Control(c.id), nullptr) << t.id << " " << c.id;
                }
            continue;
        }
        TemplateDialog dialog(t.id, nullptr);
        EXPECT_EQ(FromQString(dialog.windowTitle()), std::u16string(t.caption));
        for (const ControlTemplate& c : t.controls) {
            if (c.id == -1) continue;
            QWidget* w = dialog.Control(c.id);
            // This has to be an ASSERT, as the geometry check below dereferences the pointer.
            ASSERT_NE(w, nullptr) << t.id << " " << c.id;
            // Edits with spin arrows, and the closed drop-down lists, take
            // their own height; everything else sits exactly on its rectangle.
            if (c.kind == ControlKind::Label || c.kind == ControlKind::Button ||
                c.kind == ControlKind::DefaultButton || c.kind == ControlKind::ListBox) {
                // The expected rectangle comes from the dialog's own Units, so this checks that
                // the builder places controls by that conversion, not the conversion's numbers.
                EXPECT_EQ(w->geometry(), dialog.Units().Rect(c.x, c.y, c.width, c.height))
                    << t.id << " " << c.id;
            }
        }
    }
}

TEST_F(DialogsTest, OkIsOneCancelIsTwoEscapeIsCancel) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        int expected;
    };
    // The casts hold because WhenModal passes on the active modal widget, which is the
    // TemplateDialog run in the loop below.
    const Case cases[] = {
        {"Ok",
         [](QWidget* d) { static_cast<TemplateDialog*>(d)->Get<QPushButton>(kDialogOk)->click(); },
         kDialogOk},
        {"Cancel",
         [](QWidget* d) {
             static_cast<TemplateDialog*>(d)->Get<QPushButton>(kDialogCancel)->click();
         },
         kDialogCancel},
        {"Escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, kDialogCancel},
        {"Close", [](QWidget* d) { d->close(); }, kDialogCancel},
    };
    for (const Case& c : cases) {
        // Each case gets a new dialog, so the result of one ending cannot pass for that of the
        // next.
        TemplateDialog dialog(dialog_id::MoveNumber, nullptr);
        // Armed before Run, which blocks: the timer behind WhenModal can only fire inside the
        // dialog's own event loop.
        test::WhenModal(c.act);
        EXPECT_EQ(dialog.Run(), c.expected) << c.name;
    }
}

TEST_F(DialogsTest, DialogIsCentredOverItsOwner) {
    QWidget owner;
    owner.setGeometry(100, 80, 478, 618);
    owner.show();
    TemplateDialog dialog(dialog_id::NewGame, &owner);
    dialog.CentreOverOwner();
    QPoint centre = dialog.pos() + QPoint(dialog.width() / 2, dialog.height() / 2);
    // Halving an odd width or height loses up to a pixel, and manhattanLength adds both axes, so
    // one pixel off in each direction still passes.
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 2);
}

// ---- New game ------------------------------------------------------------

NewGameDialog Defaults() {
    // Everything but the names stays at the record's own defaults, and later tests lean on them,
    // such as the board size of 19 that Cancel has to keep.
    NewGameDialog d;
    d.blackName = u"Иван";
    d.whiteName = u"Пётр";
    return d;
}

TEST_F(DialogsTest, NewGameFillsTheListsFromTheRecord) {
    struct Case {
        const char* name;
        int boardSize, handicap;
        float komi;
        const char* sizeText;
        const char* handicapText;
        const char* komiText;
    };
    // A handicap the board cannot take opens as none instead of being cut to the largest, so 6 on
    // 9x9 gives 0 and not 5. Komi goes to a half point, 0.75 to 1, is held at 50, and is written
    // without a needless fraction, 6.0 as 6.
    const Case cases[] = {
        {"Handicap4", 19, 4, 6.5f, "19x19", "4", "6.5"},
        {"HandicapOneIsNone", 19, 1, 6.0f, "19x19", "0", "6"},
        {"HandicapTenIsNoneAndKomiInHalves", 19, 10, 0.75f, "19x19", "0", "1"},
        {"NegativeHalf", 13, 0, -0.5f, "13x13", "0", "-0.5"},
        {"NineWithFive", 9, 5, 0.5f, "9x9", "5", "0.5"},
        {"NineWithSixIsNone", 9, 6, 0.5f, "9x9", "0", "0.5"},
        {"Smallest", 5, 0, 7.5f, "5x5", "0", "7.5"},
        {"KomiHeldToFifty", 19, 0, 80.0f, "19x19", "0", "50"},
    };
    for (const Case& c : cases) {
        NewGameDialog d = Defaults();
        d.boardSize = c.boardSize;
        d.handicap = c.handicap;
        d.komi = c.komi;
        NewGameWindow w(d, nullptr);
        // Sizes 5x5 to 19x19 make 19 - 5 + 1 = 15 entries.
        EXPECT_EQ(w.BoardSizeList()->count(), 15) << c.name;
        EXPECT_EQ(w.BoardSizeList()->currentText(), QString(c.sizeText)) << c.name;
        EXPECT_EQ(w.HandicapList()->currentText(), QString(c.handicapText)) << c.name;
        EXPECT_EQ(w.KomiBox()->currentText(), QString(c.komiText)) << c.name;
        // The list is hidden by board size alone: a 13x13 game with handicap 0 still shows it, a
        // 5x5 game does not.
        EXPECT_EQ(w.HandicapList()->isVisibleTo(&w), c.boardSize >= 7) << c.name;
    }
}

// Each size offers the handicaps it has standard points for; a choice the
// new size cannot take is held at its largest, and a size without any
// hides the list.
TEST_F(DialogsTest, NewGameHandicapFollowsTheBoardSize) {
    NewGameDialog d = Defaults();
    d.handicap = 9;
    NewGameWindow w(d, nullptr);
    // The steps share one window, so their order matters. There is no handicap of 1, hence 9
    // entries for 0 and 2 to 9, and 5 for 0 and 2 to 5. Once 6x6 has brought the choice down to 0
    // it stays there: 11x11 offers 9 entries again but does not bring the old 9 back.
    const struct {
        const char* size;
        int entries;
        const char* shown;
        int read;
    } kSteps[] = {
        {"19x19", 9, "9", 9}, {"13x13", 9, "9", 9}, {"9x9", 5, "5", 5},
        {"8x8", 4, "4", 4},   {"6x6", 1, "0", 0},   {"11x11", 9, "0", 0},
    };
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.size);
        // On a list that cannot be edited, setCurrentText selects the matching entry, which sends
        // the same index change as a user's choice.
        w.BoardSizeList()->setCurrentText(step.size);
        EXPECT_EQ(w.HandicapList()->count(), step.entries);
        EXPECT_EQ(w.HandicapList()->currentText(), QString(step.shown));
        EXPECT_EQ(w.HandicapList()->isVisibleTo(&w), step.entries > 1);
        EXPECT_EQ(w.Control(control_id::NewGameHandicapLabel)->isVisibleTo(&w), step.entries > 1);
        // The copy still carries the handicap of 9, so from the 9x9 step on a Read that left the
        // field alone would be noticed.
        NewGameDialog out = d;
        w.Read(out);
        EXPECT_EQ(out.handicap, step.read);
    }
}

// The komi follows the handicap and the rules as a new game's default;
// the rules are read back.
TEST_F(DialogsTest, NewGameKomiFollowsHandicapAndRules) {
    NewGameDialog d = Defaults();
    // Also the default for an even game under the first rules, so the changes below start from a
    // komi that fits them.
    d.komi = 6.5f;
    NewGameWindow w(d, nullptr);
    EXPECT_EQ(w.RulesList()->count(), 2);
    EXPECT_EQ(w.RulesList()->currentText(), QStringLiteral("Японские"));
    EXPECT_EQ(w.KomiBox()->currentText(), QStringLiteral("6.5"));
    w.RulesList()->setCurrentIndex(1);
    EXPECT_EQ(w.RulesList()->currentText(), QStringLiteral("Китайские"));
    EXPECT_EQ(w.KomiBox()->currentText(), QStringLiteral("7.5"));
    // A handicap brings the komi down to 0.5, and taking it away must return to 7.5, the default
    // of the rules now chosen, not to the 6.5 the window opened with.
    w.HandicapList()->setCurrentText(QStringLiteral("3"));
    EXPECT_EQ(w.KomiBox()->currentText(), QStringLiteral("0.5"));
    w.HandicapList()->setCurrentText(QStringLiteral("0"));
    EXPECT_EQ(w.KomiBox()->currentText(), QStringLiteral("7.5"));
    NewGameDialog out;
    w.Read(out);
    EXPECT_EQ(out.rules, Rules::Chinese);
    EXPECT_FLOAT_EQ(out.komi, 7.5f);
    // The record now pairs the second rules with a komi of 6.5. Only a change made in the window
    // may put a default in the box; if filling the window did so too, 7.5 would replace the stored
    // komi.
    d.rules = Rules::Chinese;
    NewGameWindow chinese(d, nullptr);
    EXPECT_EQ(chinese.RulesList()->currentIndex(), 1);
    EXPECT_EQ(chinese.KomiBox()->currentText(), QStringLiteral("6.5"));  // the record's own
}

// The name fields are labelled with whole words.
TEST_F(DialogsTest, NewGameNameLabelsAreWholeWords) {
    NewGameWindow w(Defaults(), nullptr);
    QStringList labels;
    // findChildren goes down the whole widget tree, so labels that have no id of their own are
    // collected as well.
    for (QLabel* label : w.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Белые")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Черные")));
    // QStringList::contains compares whole entries, so the full word checked above does not count
    // as this single letter.
    EXPECT_FALSE(labels.contains(QStringLiteral("Б")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Правила")));
}

TEST_F(DialogsTest, NewGameKomiTextIsReadWithADecimalPoint) {
    struct Case {
        const char* text;
        float komi;
    };
    // The box takes only what a komi can be: digits, one sign, a point or
    // a comma and a half; more than 50 points is held at 50.
    const Case cases[] = {{"6.5", 6.5f}, {"abc", 0.0f}, {"7", 7.0f},     {"-3.5", -3.5f},
                          {"", 0.0f},    {"6,5", 6.5f}, {"-50", -50.0f}, {"99", 50.0f},
                          {"6.7", 6.0f}, {"123", 12.0f}};
    // Refused keys simply leave no trace: "abc" leaves the box empty and reads as 0, "6.7" stops
    // at "6." and reads as 6, and "123" loses its third digit and reads as 12. "99" is accepted as
    // typed and comes back as 50.
    for (const Case& c : cases) {
        NewGameWindow w(Defaults(), nullptr);
        // The defaults put a komi in the box, which would otherwise stand in front of the typed
        // text. Keys are sent one by one because setText would go round the checks made on typing.
        w.KomiBox()->lineEdit()->clear();
        QTest::keyClicks(w.KomiBox()->lineEdit(), c.text);
        NewGameDialog out;
        w.Read(out);
        EXPECT_FLOAT_EQ(out.komi, c.komi) << c.text;
    }
}

TEST_F(DialogsTest, NewGameTimeSystemShowsTheControlsItNeeds) {
    struct Case {
        int system;
        bool mainTime, overtime;
        const char* countLabel;
        const char* overtimeLabel;
    };
    // The count is 1: "1 период", "1 камень за" a Canadian period.
    const Case cases[] = {
        {0, false, false, "период", "Байоми"},
        {1, true, false, "период", "Байоми"},
        {2, true, true, "период", "Байоми"},
        {3, true, true, "камень за", "Период"},
    };
    // One window goes through all four systems, so controls hidden for system 0 also have to come
    // back for the later ones.
    NewGameWindow w(Defaults(), nullptr);
    for (const Case& c : cases) {
        w.TimeSystemList()->setCurrentIndex(c.system);
        EXPECT_EQ(w.MainTimePicker()->isVisibleTo(&w), c.mainTime) << c.system;
        EXPECT_EQ(w.Control(control_id::NewGameMainTimeLabel)->isVisibleTo(&w), c.mainTime)
            << c.system;
        // The count's arrows are a control with an id of their own and have to be shown and hidden
        // along with the field they belong to.
        for (int id : {control_id::NewGamePeriodTime, control_id::NewGamePeriodTimeLabel,
                       control_id::NewGamePeriodCountLabel, control_id::NewGamePeriodCount,
                       control_id::NewGamePeriodCountArrows})
            EXPECT_EQ(w.Control(id)->isVisibleTo(&w), c.overtime) << id;
        // The wording is checked even while the labels are hidden: systems 0 and 1 carry the same
        // texts as 2, and only 3 changes both.
        EXPECT_EQ(w.Get<QLabel>(control_id::NewGamePeriodCountLabel)->text(),
                  QString::fromUtf8(c.countLabel));
        EXPECT_EQ(w.Get<QLabel>(control_id::NewGamePeriodTimeLabel)->text(),
                  QString::fromUtf8(c.overtimeLabel));
    }
}

// The count's label agrees with the number in front of it.
TEST_F(DialogsTest, NewGameCountLabelTakesThePluralOfTheCount) {
    // The form follows the last digit, except that 11 to 14 take the form of 5: 21 goes with 1 and
    // 22 with 2, but 11 and 112 go with 5.
    NewGameWindow w(Defaults(), nullptr);
    const struct {
        int system, count;
        const char* label;
    } kCases[] = {{2, 1, "период"},     {2, 2, "периода"},    {2, 4, "периода"},
                  {2, 5, "периодов"},   {2, 11, "периодов"},  {2, 21, "период"},
                  {2, 22, "периода"},   {3, 1, "камень за"},  {3, 2, "камня за"},
                  {3, 25, "камней за"}, {3, 112, "камней за"}};
    for (const auto& c : kCases) {
        // Both setters have to refresh the label. In the first case the count is 1 already, and a
        // spin box sends no change for an equal value, so the text there cannot depend on the
        // count's signal.
        w.TimeSystemList()->setCurrentIndex(c.system);
        w.CountSpin()->setValue(c.count);
        EXPECT_EQ(w.Get<QLabel>(control_id::NewGamePeriodCountLabel)->text(),
                  QString::fromUtf8(c.label))
            << c.count;
    }
}

TEST_F(DialogsTest, NewGameTimesRoundTripThroughThePickers) {
    struct Case {
        const char* name;
        int mainTime, overtime;
        const char* shown;
    };
    const Case cases[] = {
        {"HourAndAHalf", 5400, 30, "01:30:00"},
        {"JustUnderADay", 86399, 59 * 60 + 59, "23:59:59"},
        {"OvertimeHourKept", 60, 3600 + 30, "00:01:00"},
        // The picker stops at 23:59:59; a longer main time comes back whole.
        {"TwoDays", 2 * 86400 + 5, 30, "23:59:59"},
        {"NegativeIsZero", -5, 0, "00:00:00"},
    };
    for (const Case& c : cases) {
        NewGameDialog d = Defaults();
        // System 2 uses both times, so both fields are visible and in play.
        d.timeSystem = 2;
        d.mainTime = c.mainTime;
        d.byoYomiTime = c.overtime;
        NewGameWindow w(d, nullptr);
        EXPECT_EQ(w.MainTimePicker()->text(), QString(c.shown)) << c.name;
        // A fresh record, so the values can only come from the window. Two days and 5 seconds are
        // 172805 seconds while the picker ends at 86399, so the window has to remember the
        // original beside the picker.
        NewGameDialog out;
        w.Read(out);
        EXPECT_EQ(out.mainTime, std::max(0, c.mainTime)) << c.name;
        EXPECT_EQ(out.byoYomiTime, c.overtime) << c.name;
    }
    // Moving the picker of an over-long time takes the picker's value.
    NewGameDialog d = Defaults();
    // 259200 seconds, shown as 23:59:59. The remembered value must give way once the picker is
    // moved, so 2:00:00 reads as 7200.
    d.mainTime = 3 * 86400;
    NewGameWindow w(d, nullptr);
    w.MainTimePicker()->setTime(QTime(2, 0, 0));
    NewGameDialog out;
    w.Read(out);
    EXPECT_EQ(out.mainTime, 7200);
}

TEST_F(DialogsTest, NewGameCountSpinStaysWithinOneTo999) {
    NewGameDialog d = Defaults();
    d.timeSystem = 3;
    d.byoYomiCount = 998;
    NewGameWindow w(d, nullptr);
    QSpinBox* spin = w.CountSpin();
    // 998 + 5 stops at 999 and 999 - 2000 stops at 1: the spin box holds at its ends and does not
    // wrap around.
    spin->stepBy(5);
    EXPECT_EQ(spin->value(), 999);
    spin->stepBy(-2000);
    EXPECT_EQ(spin->value(), 1);
    spin->setValue(25);
    NewGameDialog out;
    w.Read(out);
    EXPECT_EQ(out.byoYomiCount, 25);
}

TEST_F(DialogsTest, NewGameComputerChoiceSetsThePlayers) {
    struct Case {
        int entry;
        bool blackHuman, whiteHuman;
    };
    // The entries are, in order, no computer, the computer as White, as Black, and as both.
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const Case& c : cases) {
        NewGameWindow w(Defaults(), nullptr);
        EXPECT_EQ(w.ComputerList()->currentIndex(), 0);
        w.ComputerList()->setCurrentIndex(c.entry);
        NewGameDialog out;
        w.Read(out);
        EXPECT_EQ(out.blackHuman, c.blackHuman) << c.entry;
        EXPECT_EQ(out.whiteHuman, c.whiteHuman) << c.entry;
        // The names come back as shown, whoever plays.
        EXPECT_EQ(out.blackName, u"Иван");
        EXPECT_EQ(out.whiteName, u"Пётр");
    }
}

TEST_F(DialogsTest, NewGameWithTheEngineOffGreysTheComputerGroup) {
    GameDocument document;  // its engine is never available, so never enabled
    // The record asks for things that cannot be had without an engine: a computer as White and a
    // level past the end of the list. The window has to open all the same.
    NewGameDialog d = Defaults();
    d.document = &document;
    d.level = 12;  // above the highest level
    d.whiteHuman = false;
    NewGameWindow w(d, nullptr);
    for (int id : {control_id::NewGameComputerGroup, control_id::NewGameComputerPlays,
                   control_id::NewGameLevelLabel, control_id::NewGameLevel}) {
        // Greyed, not hidden: both halves are checked, as a hidden control would pass the second
        // one unnoticed if it were disabled too.
        EXPECT_TRUE(w.Control(id)->isVisibleTo(&w)) << id;
        EXPECT_FALSE(w.Control(id)->isEnabled()) << id;
    }
    // Levels start at 0, so there is one entry more than the highest level. The level of 12 falls
    // back to the first entry, not to the last.
    EXPECT_EQ(w.LevelList()->count(), document.GetEngine().MaxLevel() + 1);
    EXPECT_EQ(w.LevelList()->currentIndex(), 0);
    // The computer's name stands in the field in place of the record's name for White.
    EXPECT_EQ(w.Get<QLineEdit>(control_id::NewGameWhiteName)->text(),
              QString::fromUtf8("Компьютер"));
    NewGameDialog out;
    w.Read(out);
    // Both players read back as human although the record said otherwise, since with the engine
    // off no computer can take a side.
    EXPECT_TRUE(out.blackHuman);
    EXPECT_TRUE(out.whiteHuman);
}

TEST_F(DialogsTest, NewGameCancelKeepsTheRecordOkReadsIt) {
    NewGameDialog d = Defaults();
    test::WhenModal([](QWidget* dialog) {
        auto* w = static_cast<NewGameWindow*>(dialog);
        // The sizes run downwards from 19x19, so entry 10 is 19 - 10 = 9.
        w->BoardSizeList()->setCurrentIndex(10);
        w->Get<QPushButton>(kDialogCancel)->click();
    });
    EXPECT_EQ(d.Show(nullptr), kDialogCancel);
    EXPECT_EQ(d.boardSize, 19);

    // The same record is shown again after the Cancel, so the 9 below can only have been written
    // by OK.
    test::WhenModal([](QWidget* dialog) {
        auto* w = static_cast<NewGameWindow*>(dialog);
        w->BoardSizeList()->setCurrentIndex(10);
        QTest::keyClick(dialog, Qt::Key_Return);  // the default button
    });
    EXPECT_EQ(d.Show(nullptr), kDialogOk);
    EXPECT_EQ(d.boardSize, 9);
}

// ---- Game information ------------------------------------------------------

GameInfoDialog SampleInfo() {
    GameInfoDialog info;
    // Each field gets its own letter, A for 0, B for 1 and so on, so two fields swapped by the
    // window would show up in a comparison.
    for (int i = 0; i < 20; ++i)
        info.texts[i] = u"значение " + std::u16string(1, char16_t(u'A' + i));
    // Field 19 is the multi-line one and gets a line break in place of its letter.
    info.texts[19] = u"первая строка\nвторая строка";
    return info;
}

TEST_F(DialogsTest, GameInfoHasThreeTabsAndEveryFieldInItsPlace) {
    GameInfoWindow w(SampleInfo(), nullptr);
    ASSERT_EQ(w.Tabs()->count(), 3);
    EXPECT_EQ(w.Tabs()->tabText(0), QString::fromUtf8("Главная"));
    EXPECT_EQ(w.Tabs()->tabText(1), QString::fromUtf8("Дата/Время"));
    EXPECT_EQ(w.Tabs()->tabText(2), QString::fromUtf8("Остальное"));
    EXPECT_EQ(w.Tabs()->currentIndex(), 0);
    // The button's lower edge has to lie inside the window, which it would not if the tabs pushed
    // it out.
    EXPECT_EQ(w.Get<QPushButton>(kDialogOk)->geometry().bottom() < w.height(), true);
    auto* comment = qobject_cast<QPlainTextEdit*>(w.Field(19));
    ASSERT_NE(comment, nullptr);
    // A plain text document keeps one block per line, so two lines make two blocks.
    EXPECT_EQ(comment->document()->blockCount(), 2);
    EXPECT_EQ(qobject_cast<QLineEdit*>(w.Field(1))->text(), QString::fromUtf8("значение B"));
}

TEST_F(DialogsTest, GameInfoCommentLineBreaksComeBackAsSingleLineFeeds) {
    GameInfoWindow w(SampleInfo(), nullptr);
    auto* comment = qobject_cast<QPlainTextEdit*>(w.Field(19));
    // The cursor starts at the beginning of the text, so without this the new line would be typed
    // in front of it.
    comment->moveCursor(QTextCursor::End);
    QTest::keyClick(comment, Qt::Key_Return);
    QTest::keyClicks(comment, "3");
    GameInfoDialog out;
    w.Read(out);
    EXPECT_EQ(out.texts[19], u"первая строка\nвторая строка\n3");
}

TEST_F(DialogsTest, GameInfoLongAndOddTextsSurviveIntact) {
    GameInfoDialog info = SampleInfo();
    info.texts[0] = std::u16string(300, u'ж');  // longer than the old 254 buffers
    info.texts[8] = u"W+R\nesign";              // a line break in a one-line field
    // QPlainTextEdit hands back "\r\n" as "\n" and a no-break space as a plain one, so the widget
    // alone cannot return this text. An untouched field has to come back from the text it was
    // given.
    info.texts[19] = std::u16string(5000, u'x') + u"\r\nкрай\u00a0";
    GameInfoWindow w(info, nullptr);
    // An edited field keeps all it holds, too.
    auto* name = qobject_cast<QLineEdit*>(w.Field(1));
    // Moves to the end without selecting, so the typed letters are added and replace nothing.
    name->end(false);
    QTest::keyClicks(name, std::string(300, 'q').c_str());
    GameInfoDialog out;
    w.Read(out);
    EXPECT_EQ(out.texts[0], info.texts[0]);
    EXPECT_EQ(out.texts[8], info.texts[8]);
    EXPECT_EQ(out.texts[19], info.texts[19]);
    EXPECT_EQ(out.texts[1], info.texts[1] + std::u16string(300, u'q'));
}

TEST_F(DialogsTest, GameInfoCancelChangesNothingAfterEditsOnEveryTab) {
    GameInfoDialog info = SampleInfo();
    GameInfoDialog before = info;
    test::WhenModal([](QWidget* dialog) {
        auto* w = static_cast<GameInfoWindow*>(dialog);
        // SetFieldText takes one-line and multi-line fields alike, so a single loop reaches all
        // twenty across the three tabs.
        for (int i = 0; i < 20; ++i) SetFieldText(w->Field(i), u"changed");
        // Going through the tabs after the edits would bring out a window that stored a page on
        // leaving it, before the dialog was ended.
        for (int tab = 0; tab < 3; ++tab) w->Tabs()->setCurrentIndex(tab);
        w->Get<QPushButton>(kDialogCancel)->click();
    });
    EXPECT_EQ(info.Show(nullptr), kDialogCancel);
    EXPECT_EQ(info.texts, before.texts);
}

TEST_F(DialogsTest, TabLeavesAMultiLineFieldAndTypesNothingIntoIt) {
    // Enter starts a new line in these fields, but Tab moves on to the next
    // control, so a keyboard user is not caught in them and no tab
    // character slips into the stored text.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TemplateDialog>()> make;
        std::function<QPlainTextEdit*(TemplateDialog&)> field;
        std::u16string text;
    };
    // Each case brings its own way to build the window and find the field, so the steps below are
    // the same for both dialogs.
    const Case cases[] = {
        {"GameComment", [] { return std::make_unique<GameInfoWindow>(SampleInfo(), nullptr); },
         [](TemplateDialog& d) {
             auto& w = static_cast<GameInfoWindow&>(d);
             // A widget on a tab that is not in front is hidden and cannot take the focus.
             w.Tabs()->setCurrentIndex(2);
             return qobject_cast<QPlainTextEdit*>(w.Field(19));
         },
         SampleInfo().texts[19]},
        {"MoveComment",
         [] {
             // Without a document the window is filled from the text alone; the test never presses
             // OK, so nothing needs storing.
             return std::make_unique<CommentWindow>(CommentDialog{nullptr, u"ход\nещё"}, nullptr);
         },
         [](TemplateDialog& d) { return static_cast<CommentWindow&>(d).Edit(); }, u"ход\nещё"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TemplateDialog> w = c.make();
        QPlainTextEdit* field = c.field(*w);
        w->show();
        w->activateWindow();
        // hasFocus is true only in the active window, so the focus checks mean nothing until
        // activation has gone through.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get())) << c.name;
        field->setFocus();
        ASSERT_TRUE(field->hasFocus()) << c.name;
        // By default QPlainTextEdit takes Tab as text, so this fails on both counts if the field
        // is left as Qt makes it: the focus stays and a tab character is added.
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_FALSE(field->hasFocus()) << c.name;
        EXPECT_EQ(FieldText(field), c.text) << c.name;
    }
}

// ---- Move number -------------------------------------------------------------

TEST_F(DialogsTest, MoveNumberOpensSelectedAndTypingReplacesIt) {
    MoveNumberDialog d;
    d.moveNumber = 57;
    test::WhenModal([](QWidget* dialog) {
        auto* w = static_cast<MoveNumberWindow*>(dialog);
        EXPECT_EQ(w->Spin()->value(), 57);
        // QSpinBox keeps its lineEdit() protected, so the edit is reached as a child widget.
        EXPECT_EQ(w->Spin()->findChild<QLineEdit*>()->selectedText(), QString("57"));
        // With 57 selected the first digit replaces it; without the selection the digits would be
        // put beside the old number.
        QTest::keyClicks(w->Spin(), "12");
        w->Get<QPushButton>(kDialogOk)->click();
    });
    EXPECT_EQ(d.Show(nullptr), kDialogOk);
    EXPECT_EQ(d.moveNumber, 12);
}

TEST_F(DialogsTest, MoveNumberNeverLeavesOneTo999) {
    struct Case {
        int start;
        int steps;
        const char* typed;
        int expected;
    };
    // A case either steps or types. Typing 5000 takes 5, 0 and 0 but refuses the last 0, as 5000
    // is past 999, which leaves 500.
    const Case cases[] = {
        {0, 0, nullptr, 1},      // the start of a game opens as 1
        {998, 5, nullptr, 999},  // the spin stops at 999
        {3, -10, nullptr, 1},    // and at 1
        {5, 0, "0", 1},          // a typed 0 goes to 1
        {5, 0, "5000", 500},     // a fourth digit is not taken
        {5, 0, "12", 12},       {-300, 0, nullptr, 1},
    };
    for (const Case& c : cases) {
        MoveNumberDialog d;
        d.moveNumber = static_cast<std::int16_t>(c.start);
        MoveNumberWindow w(d, nullptr);
        w.Spin()->stepBy(c.steps);
        if (c.typed) {
            w.Spin()->selectAll();
            QTest::keyClicks(w.Spin(), c.typed);
        }
        // Nothing moves the focus or presses Enter between the typing and this call, so Read
        // itself has to settle unfinished text such as the 0, which lies below the range.
        w.Read(d);
        EXPECT_GE(d.moveNumber, 1) << c.start;
        EXPECT_LE(d.moveNumber, 999) << c.start;
        EXPECT_EQ(d.moveNumber, c.expected) << c.start;
    }
}

// ---- Comment -------------------------------------------------------------------

TEST_F(DialogsTest, CommentTypedOnThreeLinesIsStoredWithTwoLineFeeds) {
    GameDocument document;
    document.Init();
    CommentDialog d{&document, {}};
    test::WhenModal([](QWidget* dialog) {
        auto* w = static_cast<CommentWindow*>(dialog);
        // The first and last lines go in as text, but the breaks between them are real Return
        // keys, since how those are stored is what is tested.
        w->Edit()->insertPlainText(QString::fromUtf8("один"));
        QTest::keyClick(w->Edit(), Qt::Key_Return);
        QTest::keyClicks(w->Edit(), "two");
        QTest::keyClick(w->Edit(), Qt::Key_Return);
        w->Edit()->insertPlainText(QString::fromUtf8("три"));
        w->Get<QPushButton>(kDialogOk)->click();
    });
    ASSERT_EQ(d.Show(nullptr), kDialogOk);
    EXPECT_EQ(document.Comment(), u"один\ntwo\nтри");

    // Opened again it shows three lines; Cancel after an edit keeps it.
    test::WhenModal([](QWidget* dialog) {
        auto* w = static_cast<CommentWindow*>(dialog);
        EXPECT_EQ(w->Edit()->document()->blockCount(), 3);
        QTest::keyClicks(w->Edit(), "extra");
        w->Get<QPushButton>(kDialogCancel)->click();
    });
    // The record's own comment is empty, so the three lines expected above can only come from the
    // document when Show fills the window.
    CommentDialog again{&document, {}};
    EXPECT_EQ(again.Show(nullptr), kDialogCancel);
    EXPECT_EQ(document.Comment(), u"один\ntwo\nтри");
}

// Qt lays a paragraph out whole: texts too large to edit are shown in part,
// read-only, with a note, and come back exactly as they were. Texts at the
// limits are edited as usual.
TEST_F(DialogsTest, TextsTooLargeToEditAreShownInPartAndKeptWhole) {
    struct Case {
        const char* name;
        std::u16string text;
        bool whole;
    };
    // Grows past 300000 characters out of short lines, to show that the length of a single
    // paragraph decides and not the size of the whole text.
    std::u16string lines;
    while (lines.size() < 300000) lines += u"строка комментария\n";
    const Case cases[] = {
        {"one long paragraph", std::u16string(kEditableParagraphLimit + 1, u'ж'), false},
        {"a paragraph at the limit", std::u16string(kEditableParagraphLimit, u'ж'), true},
        {"many short lines", lines, true},
        {"a long paragraph after short lines",
         lines + std::u16string(kEditableParagraphLimit + 1, u'x') + u"\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsEditableWhole(c.text), c.whole);
        CommentWindow w(CommentDialog{nullptr, c.text}, nullptr);
        EXPECT_EQ(w.Edit()->isReadOnly(), !c.whole);
        const QString shown = w.Edit()->toPlainText();
        if (c.whole) {
            // The whole cases use only "\n" as a break, so the shown text has exactly the length
            // of the original.
            EXPECT_EQ(static_cast<std::size_t>(shown.size()), c.text.size());
        } else {
            // The 200 characters above the preview length leave room for the note, which has to
            // state the full length of the text.
            EXPECT_LT(static_cast<std::size_t>(shown.size()), kPreviewLength + 200);
            EXPECT_TRUE(shown.contains(QString::number(c.text.size())));
        }
        // Starts with an empty comment, so a Read that wrote nothing back for a read-only window
        // would fail below.
        CommentDialog out{nullptr, u""};
        w.Read(out);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a failure,
        // hundreds of thousands of characters each.
        EXPECT_TRUE(out.comment == c.text) << "given back unchanged";
    }
}

}  // namespace
}  // namespace kalvano
