// The view's dialog interface on the real dialogs: the records travel both
// ways, and Cancel leaves them alone.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <filesystem>

#include "dialogs/NewGameDialog.h"
#include "dialogs/QtViewDialogs.h"
#include "platform/ScriptedPlatform.h"
#include "settings/ui/OptionsDialog.h"
#include "tests/dialogs/QtTestApp.h"

namespace kalvano {
namespace {

// Drives the real dialogs through QtViewDialogs and presses their buttons from code. Both tests
// fill a record, hand test::WhenModal a callback, and only then open the dialog, because the
// opening call does not return until the dialog has been answered. The answers are read back from
// the same record that was passed in.
class ViewDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { test::App(); }
    platform::ScriptedPlatform platform;
    QtViewDialogs dialogs{platform};
};

TEST_F(ViewDialogsTest, NewGameValuesGoInAndComeBack) {
    GameDocument document;
    NewGameValues values;
    values.blackName = u"Б";
    values.boardSize = 13;
    values.komi = 6.5f;
    values.timeSystem = 2;
    values.mainTime = 600;
    values.byoYomiTime = 30;
    values.byoYomiCount = 5;
    // The callback changes one field, 13x13 to 9x9, so boardSize must come back as 9 while the
    // untouched fields keep what was put in.
    test::WhenModal([](QWidget* d) {
        auto* w = static_cast<NewGameWindow*>(d);
        EXPECT_EQ(w->BoardSizeList()->currentText(), QString("13x13"));
        w->BoardSizeList()->setCurrentText("9x9");
        w->Get<QPushButton>(kDialogOk)->click();
    });
    ASSERT_TRUE(dialogs.NewGame(document, values));
    EXPECT_EQ(values.boardSize, 9);
    EXPECT_FLOAT_EQ(values.komi, 6.5f);
    EXPECT_EQ(values.mainTime, 600);
    EXPECT_EQ(values.byoYomiCount, 5);
    EXPECT_EQ(values.blackName, u"Б");

    test::WhenModal([](QWidget* d) { static_cast<TemplateDialog*>(d)->Get<QPushButton>(kDialogCancel)->click(); });
    NewGameValues before = values;
    EXPECT_FALSE(dialogs.NewGame(document, values));
    EXPECT_EQ(values.boardSize, before.boardSize);
}

TEST_F(ViewDialogsTest, OptionsValuesGoInAndComeBack) {
    KeyBindings keys;
    OptionsValues values;
    values.keys = &keys;
    // Enabled goes in as true although no engine was found, so reading back false shows that OK
    // does not simply return the input.
    values.engineFound = false;
    values.engineEnabled = true;
    values.showVariants = true;
    test::WhenModal([](QWidget* d) {
        auto* w = static_cast<OptionsWindow*>(d);
        w->View().Box(1073)->setChecked(false);
        w->Get<QPushButton>(kDialogOk)->click();
    });
    // mkdtemp writes the final name over the X characters, so this must be a writable array, not a
    // pointer to a literal.
    char home[] = "/tmp/kalvano-view-dialogs-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    setenv("XDG_CONFIG_HOME", home, 1);
    ASSERT_TRUE(dialogs.Options(values));
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(home);
    EXPECT_FALSE(values.showVariants);
    EXPECT_FALSE(values.engineEnabled);  // no engine program, so not allowed
    EXPECT_EQ(keys, KeyBindings::Defaults());
}

}  // namespace
}  // namespace kalvano
