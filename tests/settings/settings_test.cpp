#include "settings/Settings.h"

#include <string>
#include <vector>

#include "resources/Strings.h"
#include "settings/SettingsStore.h"
#include "tests/settings/SettingsFixture.h"
#include "text/Text.h"

namespace kalvano {
namespace {

using test::SettingsFixture;

class Settings : public SettingsFixture {};

TEST_F(Settings, AnEmptyStoreGivesEveryDefault) {
    StartupSettings start;
    ASSERT_TRUE(ReadStartupSettings(start));
    EXPECT_TRUE(start.showCoordinates);
    EXPECT_TRUE(start.showClock);
    EXPECT_FALSE(start.level.has_value());  // the engine keeps its level 10
    EXPECT_TRUE(start.gnuGoEnable);
    EXPECT_EQ(start.boardSize, 19);
    EXPECT_EQ(start.komi, 0.5f);
    EXPECT_EQ(start.timeSystem, 0);
    EXPECT_EQ(start.byoYomiCount, 1);
    EXPECT_EQ(start.keys, KeyBindings::Defaults());
    EXPECT_EQ(start.colors, ColorScheme::Defaults());
    EXPECT_EQ(start.colors[ColorScheme::Board], 0x0004A0F4u);
    EXPECT_EQ(start.gnuGoArgs, u"");
    EXPECT_EQ(start.engineTimeout, 120);

    NewGameSettings game;
    ASSERT_TRUE(ReadNewGameSettings(game));
    EXPECT_EQ(game.level, 0);
    EXPECT_EQ(game.boardSize, 19);
    EXPECT_EQ(game.byoYomiCount, 1);
    EXPECT_TRUE(game.blackName.empty() && game.whiteName.empty());

    // Reading creates no store file.
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(Settings, AFreshProcessShowsEveryDefaultOfAnEmptyStore) {
    // Every value, colour and key binding, one line each in table order,
    // written out here from the tables rather than from the code's own.
    const std::string kExpected =
        "ShowCoordinates = true (default)\n"
        "ShowClock = true (default)\n"
        "ShowTree = false (default)\n"
        "Level = 10 (default)\n"
        "GNUGoEnable = true (default)\n"
        "BoardSize = 19 (default)\n"
        "Komi = 0.5 (default)\n"
        "Handikap = 0 (default)\n"
        "TymeSystem = 0 (default)\n"
        "MainTime = 0 (default)\n"
        "ByoYomiTime = 0 (default)\n"
        "ByoYomiCount = 1 (default)\n"
        "BlackName = \"\" (default)\n"
        "WhiteName = \"\" (default)\n"
        "BlackIsHuman = true (default)\n"
        "WhiteIsHuman = true (default)\n"
        "GNUGoArgs = \"\" (default)\n"
        "EngineTimeout = 120 (default)\n"
        "Zoom = 0 (default)\n"
        "clrStatusbar = 0x00660000 (default)\n"
        "clrN = 0x00CEAFAF (default)\n"
        "clrWhite = 0x00FFFFFF (default)\n"
        "clrBlack = 0x0000FFFF (default)\n"
        "clrClock = 0x00CEAFAF (default)\n"
        "clrBackgrnd = 0x00FFFFFF (default)\n"
        "clrCoordnt = 0x00666666 (default)\n"
        "clrBoard = 0x0004A0F4 (default)\n"
        "clrGrid = 0x00084860 (default)\n"
        "clrHosi = 0x00000000 (default)\n"
        "clrMove = 0x000000FF (default)\n"
        "clrVariant = 0x0000FF00 (default)\n"
        "clrMWhite = 0x00FFBBBB (default)\n"
        "clrMBlack = 0x00660000 (default)\n"
        "clrLWhite = 0x00FFFFFF (default)\n"
        "clrLBlack = 0x00000000 (default)\n"
        "clrSysMsg = 0x00FF0000 (default)\n"
        "clrComment = 0x00000000 (default)\n"
        "clrLTBckgrnd = 0x00C0C0C0 (default)\n"
        "clrLTree = 0x00000000 (default)\n"
        "Key В начало = 36 (default)\n"
        "Key Назад 10 = 33 (default)\n"
        "Key Назад = 37 (default)\n"
        "Key Вперед = 39 (default)\n"
        "Key Вперед 10 = 34 (default)\n"
        "Key В конец = 35 (default)\n"
        "Key Вариант = 40 (default)\n"
        "Key Начало варианта = 38 (default)\n"
        "Key Удалить = 0 (default)\n"
        "Key Пас = 0 (default)\n"
        "Key Номер хода = 0 (default)\n"
        "Key Новая = 0 (default)\n"
        "Key Открыть = 0 (default)\n"
        "Key Сохранить = 0 (default)\n"
        "Key Режим игры = 0 (default)\n"
        "Key Режим расстановки = 0 (default)\n"
        "Key Координаты = 0 (default)\n"
        "Key Показать результат = 113 (default)\n"
        "Key Показать дерево = 0 (default)\n"
        "Key Комментарии = 13 (default)\n";
    int status = -1;
    EXPECT_EQ(RunTool(status), kExpected);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(std::filesystem::exists(File()));  // looking writes nothing
}

TEST_F(Settings, StoredValuesThatAreNotUsed) {
    WriteValues(
        "\"ShowTree\"=dword:00000001\n"
        "\"BlackIsHuman\"=dword:00000000\n\"WhiteIsHuman\"=dword:00000000\n"
        "\"Komi\"=dword:00000006\n"  // an integer: ignored
        "\"Level\"=dword:00000003\n"
        "\"BlackName\"=\"Сай\"\n"                // a string value reads like the binary form
        "\"WhiteName\"=hex:41,00,00,00,42,00\n"  // up to the first zero
        "\"Key Back\"=dword:00000020\n"          // another language's name: not found
        "\"BoardSize\"=dword:00000034\n"         // 52: not a size the program writes
        "\"EngineTimeout\"=dword:0000001e\n\"Zoom\"=dword:00000003\n"
        "\"GNUGoArgs\"=\"--seed 5 --chinese-rules\"\n");
    NewGameSettings game;
    ASSERT_TRUE(ReadNewGameSettings(game));
    EXPECT_TRUE(game.blackHuman && game.whiteHuman);
    EXPECT_EQ(game.komi, 6.5f);  // the dialog's own start value
    EXPECT_EQ(game.level, 3);
    EXPECT_EQ(game.blackName, u"Сай");
    EXPECT_EQ(game.whiteName, u"A");
    EXPECT_EQ(game.boardSize, 19);

    StartupSettings start;
    ASSERT_TRUE(ReadStartupSettings(start));
    EXPECT_EQ(start.level, 3);
    EXPECT_EQ(start.keys, KeyBindings::Defaults());
    EXPECT_EQ(start.engineTimeout, 30);
    EXPECT_EQ(start.gnuGoArgs, u"--seed 5 --chinese-rules");

    // The first release's board scale is listed as not read, and a later
    // write keeps it in the file for that release.
    EXPECT_EQ(ToolLines()["Zoom"], "0 (default)");
    ASSERT_TRUE(WriteShowTree(false));
    EXPECT_NE(ReadStoreFile().find("\"Zoom\"=dword:00000003\n"), std::string::npos);
}

TEST_F(Settings, GroupsWriteTheirValuesInOrder) {
    NewGameSettings game;
    game.blackName = u"B";
    ASSERT_TRUE(WriteNewGameSettings(game));
    const char* kNewGameOrder[] = {"BlackIsHuman", "WhiteIsHuman", "BlackName",    "WhiteName",
                                   "BoardSize",    "Komi",         "Handikap",     "TymeSystem",
                                   "MainTime",     "ByoYomiTime",  "ByoYomiCount", "Level",
                                   "Rules"};
    std::string file = ReadStoreFile();
    std::size_t last = 0;
    for (const char* name : kNewGameOrder) {
        std::size_t at = file.find(std::string("\"") + name + "\"=");
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name;
        last = at;
    }
    EXPECT_NE(file.find("\"Komi\"=hex:00,00,d0,40\n"), std::string::npos);

    ASSERT_TRUE(WriteKeyBindings(KeyBindings::Defaults()));
    file = ReadStoreFile();
    last = 0;
    for (int i = 0; i < KeyBindings::kActionCount; ++i) {
        std::size_t at = file.find("\"" + Utf16ToUtf8(KeyBindings::ValueName(i)) + "\"=");
        ASSERT_NE(at, std::string::npos) << i;
        EXPECT_GT(at, last) << i;
        last = at;
    }
    EXPECT_NE(file.find("\"Key Комментарии\"=dword:0000000d\n"), std::string::npos);
}

// The stored names of the key bindings stay Russian under the English
// interface, so that a change of language loses no binding; the shown
// names follow the language.
TEST(KeyBindingTable, StoredNamesDoNotFollowTheLanguage) {
    SetLanguage(Language::English);
    const std::u16string stored = KeyBindings::ValueName(2);
    const std::u16string shown(KeyBindings::ActionName(2));
    SetLanguage(Language::Russian);
    EXPECT_EQ(stored, u"Key Назад");
    EXPECT_EQ(shown, u"Back");
}

TEST(KeyBindingTable, NamesCodesAndDefaults) {
    EXPECT_EQ(KeyBindings::ActionName(0), u"В начало");
    EXPECT_EQ(KeyBindings::ActionName(19), u"Комментарии");
    EXPECT_EQ(KeyBindings::ValueName(2), u"Key Назад");
    for (int i = 0; i < KeyBindings::kActionCount; ++i) {
        EXPECT_FALSE(KeyBindings::ActionName(i).empty()) << i;
        EXPECT_EQ(LoadString(KeyBindings::ActionStringId(i)), KeyBindings::ActionName(i));
    }
    KeyBindings keys;
    // Home, End, Page Up, Page Down and F2 beside the cursor keys and Enter.
    const std::pair<int, int> kDefaults[] = {{36, 0}, {33, 1}, {37, 2}, {39, 3},   {34, 4},
                                             {35, 5}, {40, 6}, {38, 7}, {113, 17}, {13, 19}};
    for (auto [code, action] : kDefaults)
        EXPECT_EQ(keys.ActionsFor(code), std::vector<int>{action}) << code;
    EXPECT_TRUE(keys.ActionsFor(0).empty());
    const std::pair<int, const char16_t*> kNames[] = {
        {0, u"Нет"},   {40, u"Вниз"},       {197, u"Кнопка 5"},  {36, u"Home"},
        {35, u"End"},  {33, u"Page Up"},    {34, u"Page Down"},  {112, u"F1"},
        {123, u"F12"}, {'A', u"A"},         {'Z', u"Z"},         {'0', u"0"},
        {'9', u"9"},   {27, u"Неизвестно"}, {124, u"Неизвестно"}};
    for (auto [code, name] : kNames) EXPECT_EQ(KeyBindings::KeyNameOf(code), name) << code;
    EXPECT_EQ(KeyBindings::KeyNamePosition(39), 2);
    // Every key the list offers has a name of its own.
    for (const KeyName& key : KeyBindings::KeyNames())
        EXPECT_NE(KeyBindings::KeyNameOf(key.code), u"Неизвестно") << key.code;
    EXPECT_EQ(keys.EntryText(5), u"В конец - [End]");
}

TEST(KeyBindingTable, ACodeBelongsToOneActionAtMost) {
    const int kDelete = static_cast<int>(KeyAction::Delete),
              kPass = static_cast<int>(KeyAction::Pass);
    KeyBindings keys;
    keys.Assign(kDelete, 193);
    EXPECT_EQ(keys.EntryText(kDelete), u"Удалить - [Кнопка 1]");
    keys.Assign(kPass, 193);
    EXPECT_EQ(keys.Code(kDelete), 0);
    EXPECT_EQ(keys.EntryText(kDelete), u"Удалить");
    EXPECT_EQ(keys.EntryText(kPass), u"Пас - [Кнопка 1]");
    keys.Assign(kPass, 27);  // Escape is not in the key-name list
    EXPECT_EQ(keys.EntryText(kPass), u"Пас - [Неизвестно]");
    keys.Assign(kPass, 0);  // "Нет"
    EXPECT_EQ(keys.EntryText(kPass), u"Пас");
    keys.Assign(kPass, 195);
    keys.Assign(kDelete, 207);
    keys.Assign(static_cast<int>(KeyAction::Back), 194);
    EXPECT_EQ(keys.HotKeyCodes(), (std::vector<int>{194, 207, 195}));
    keys.ClearAll();
    EXPECT_TRUE(keys.HotKeyCodes().empty());
    EXPECT_TRUE(keys.ActionsFor(37).empty());
}

TEST_F(Settings, StoredBindingsBeatDefaultsAndDuplicatesAreSettled) {
    // Right arrow stored for "Пас": "Вперед" keeps no key. Button 2 stored
    // for two actions: the first in table order keeps it.
    WriteValues(
        "\"Key Пас\"=dword:00000027\n"
        "\"Key Назад 10\"=dword:000000c2\n\"Key Новая\"=dword:000000c2\n"
        "\"KEY КОММЕНТАРИИ\"=dword:00000000\n");
    SettingsStore store;
    ASSERT_TRUE(store.Open(kSettingsApplication, kSettingsSection));
    KeyBindings keys;
    keys.Read(store);
    EXPECT_EQ(keys.Code(static_cast<int>(KeyAction::Pass)), 39);
    EXPECT_EQ(keys.Code(static_cast<int>(KeyAction::Forward)), 0);
    EXPECT_EQ(keys.Code(static_cast<int>(KeyAction::Back10)), 194);
    EXPECT_EQ(keys.Code(static_cast<int>(KeyAction::NewGame)), 0);
    EXPECT_EQ(keys.Code(static_cast<int>(KeyAction::Comments)), 0);
    EXPECT_EQ(keys.Code(static_cast<int>(KeyAction::Back)), 37);
    for (int code : {37, 39, 38, 40, 194}) EXPECT_EQ(keys.ActionsFor(code).size(), 1u) << code;
}

}  // namespace
}  // namespace kalvano
