/*
 * Tests the settings store as a file shared between processes, both directly through SettingsStore
 * and through the functions that read and write whole groups of settings. A store is opened,
 * values are read or changed in it, and Close puts the changes into settings.reg; until then the
 * file stays as it was. To see what really reached the disk, the tests read the file's bytes,
 * start kalvano-tool in a fresh process, or fork children that write, fail or stop halfway. The
 * fixture gives each test a config folder of its own, so none depends on settings left by another.
 */
#include <sys/resource.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "tests/settings/SettingsFixture.h"
#include "text/Text.h"

namespace kalvano {
namespace {

using test::SettingsFixture;

class Store : public SettingsFixture {};

// False means the store can't be used; tests that go on to use it assert on the result.
bool OpenStore(SettingsStore& store) {
    return store.Open(kSettingsApplication, kSettingsSection);
}

TEST_F(Store, KindRules) {
    // One stored value of each form; every reader tried on every form.
    WriteValues(
        "\"Dword\"=dword:00000007\n"
        "\"Zero\"=dword:00000000\n"
        "\"Float\"=hex:00,00,d0,40\n"
        "\"Double\"=hex:00,00,00,00,00,00,1a,40\n"
        "\"Short\"=hex(4):07,00\n"
        "\"BinText\"=hex:41,00,42,00,00,00,43,00\n"
        "\"OddText\"=hex:41,00,42\n"
        "\"StrText\"=\"Имя\"\n"
        "\"Typed4\"=hex(4):05,00,00,00\n");
    struct Case {
        const char* name;
        const char16_t* value;
        // Holds for ReadFlag too: it accepts the same values as ReadInt.
        bool intOk;
        // -1 is what the variable holds before the call, so in a failing case it shows that the
        // reader left it alone.
        int intValue;
        bool realOk;
        // What ReadText leaves in a variable that held "unchanged". Only the missing value keeps
        // that word, because other kinds are read as text as well.
        std::u16string text;
    };
    // An int needs type 4 and four bytes, a real needs four binary bytes, and text takes whatever
    // bytes there are as UTF-16 up to the first zero unit. So dword 7, stored as 07 00 00 00,
    // reads as the one character "\a". The float 00 00 d0 40 is 0x40D00000, or 6.5, but as text it
    // starts with a zero unit and is empty. In 41 00 42 the odd last byte is dropped, leaving "A".
    const Case kCases[] = {
        {"Dword", u"Dword", true, 7, false, u"\a"},
        {"DwordZero", u"Zero", true, 0, false, u""},
        {"Float", u"Float", false, -1, true, u""},  // the first unit is already 0
        {"EightBytes", u"Double", false, -1, false, u""},
        {"ShortDword", u"Short", false, -1, false, u"\a"},
        {"BinaryText", u"BinText", false, -1, false, u"AB"},
        {"OddBytes", u"OddText", false, -1, false, u"A"},
        {"StringValue", u"StrText", false, -1, false, u"Имя"},
        {"HexTypedDword", u"Typed4", true, 5, false, u"\x05"},
        {"Missing", u"Nothing", false, -1, false, u"unchanged"},
    };
    SettingsStore store;
    ASSERT_TRUE(OpenStore(store));
    for (const Case& c : kCases) {
        int number = -1;
        EXPECT_EQ(store.ReadInt(c.value, number), c.intOk) << c.name;
        EXPECT_EQ(number, c.intValue) << c.name;
        bool flag = false;
        EXPECT_EQ(store.ReadFlag(c.value, flag), c.intOk) << c.name;
        // Any number but zero is true; a refused value leaves the flag at false.
        EXPECT_EQ(flag, c.intOk && c.intValue != 0) << c.name;
        float real = -1.0f;
        EXPECT_EQ(store.ReadReal(c.value, real), c.realOk) << c.name;
        if (c.realOk) {
            EXPECT_EQ(real, 6.5f) << c.name;
        }
        std::u16string text = u"unchanged";
        // The result is left aside here because it tells the kind of value, not whether the text
        // was filled in; the lines after the loop check it.
        store.ReadText(c.value, text);
        EXPECT_EQ(text, c.text) << c.name;
    }
    std::u16string text;
    EXPECT_TRUE(store.ReadText(u"StrText", text));   // a string value
    EXPECT_FALSE(store.ReadText(u"BinText", text));  // binary: filled, but false
    EXPECT_EQ(text, u"AB");
}

TEST_F(Store, WrittenFormsAndSizes) {
    {
        // The inner block ends the store's life before the file is read.
        SettingsStore store;
        ASSERT_TRUE(OpenStore(store));
        // Negative numbers are kept in two's complement: -2 is written as fffffffe.
        EXPECT_TRUE(store.WriteInt(u"Level", -2));
        EXPECT_TRUE(store.WriteFlag(u"ShowClock", true));
        EXPECT_TRUE(store.WriteReal(u"Komi", 6.5f));
        EXPECT_TRUE(store.WriteText(u"BlackName", u""));
        EXPECT_TRUE(store.WriteText(u"WhiteName", u"Ли"));
        EXPECT_TRUE(store.WriteInt(u"Key Назад", 37));
        // A line break in a name would split its line in the file. The refusal concerns this value
        // alone, and the group is still written by Close.
        EXPECT_FALSE(store.WriteInt(u"two\nlines", 1));
        EXPECT_TRUE(store.Close());
    }
    const std::string file = ReadStoreFile();
    // Texts are written as binary, not as quoted strings: UTF-16, low byte first, with a zero unit
    // at the end. Л is U+041B and becomes 1b,04; и is U+0438 and becomes 38,04.
    const char* kExpected[] = {
        "Windows Registry Editor Version "
        "5.00\n\n[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\n",
        "\"Level\"=dword:fffffffe\n",
        "\"ShowClock\"=dword:00000001\n",
        "\"Komi\"=hex:00,00,d0,40\n",
        "\"BlackName\"=hex:00,00\n",  // an empty name takes two zero bytes
        "\"WhiteName\"=hex:1b,04,38,04,00,00\n",
        "\"Key Назад\"=dword:00000025\n",
    };
    for (const char* line : kExpected)
        EXPECT_NE(file.find(line), std::string::npos) << line << "\nin:\n" << file;
    // Not even the first half of the refused name may get into the file.
    EXPECT_EQ(file.find("two"), std::string::npos);
}

TEST_F(Store, WrongNamesAreRefused) {
    SettingsStore store;
    // The application name becomes a folder inside the config folder, so an empty name, ".." or
    // one with a slash would lead somewhere else.
    EXPECT_FALSE(store.Open(u"", kSettingsSection));
    EXPECT_FALSE(store.Open(u"..", kSettingsSection));
    EXPECT_FALSE(store.Open(u"a/b", kSettingsSection));
    EXPECT_FALSE(store.Open(kSettingsApplication, u""));
    // After failed opens the store is closed: writes and reads return false, and a read leaves the
    // caller's variable as it was.
    EXPECT_FALSE(store.WriteInt(u"Level", 1));  // not open
    int level = 3;
    EXPECT_FALSE(store.ReadInt(u"Level", level));
    EXPECT_EQ(level, 3);
}

TEST_F(Store, AFreshProcessReadsWhatThisOneWrote) {
    NewGameSettings game;
    game.blackName = u"Чёрный \"игрок\"";
    game.whiteName = u"";
    game.boardSize = 9;
    game.komi = 6.5f;
    game.handicap = 2;
    game.timeSystem = 2;
    game.mainTime = 600;
    game.byoYomiTime = 30;
    game.byoYomiCount = 5;
    game.level = 7;
    // WriteNewGameSettings doesn't store this field, so BlackIsHuman is still expected as "true
    // (default)" below.
    game.blackHuman = false;
    ASSERT_TRUE(WriteNewGameSettings(game));
    KeyBindings keys;
    // One key is changed, yet the whole set is written: "Key Назад" is expected as stored with 37,
    // though nobody assigned it.
    keys.Assign(static_cast<int>(KeyAction::Pass), 193);
    ASSERT_TRUE(WriteKeyBindings(keys));
    OptionsSettings options;
    options.showCoordinates = false;
    options.showTree = true;
    options.colors[ColorScheme::Board] = 0x00123456;
    // The order of the three writes matters. The game wrote Level as 7, and this later group
    // replaces it with 10.
    ASSERT_TRUE(WriteOptionsSettings(options));

    std::map<std::string, std::string> lines = ToolLines();
    const std::pair<const char*, const char*> kExpected[] = {
        {"ShowCoordinates", "false (stored)"},
        {"ShowClock", "true (stored)"},
        {"ShowTree", "true (stored)"},
        {"Level", "10 (stored)"},  // the options group wrote the engine's level last
        {"GNUGoEnable", "true (stored)"},
        {"BoardSize", "9 (stored)"},
        {"Komi", "6.5 (stored)"},
        {"Handikap", "2 (stored)"},
        {"TymeSystem", "2 (stored)"},
        {"MainTime", "600 (stored)"},
        {"ByoYomiTime", "30 (stored)"},
        {"ByoYomiCount", "5 (stored)"},
        {"BlackName", "\"Чёрный \\\"игрок\\\"\" (stored)"},
        {"WhiteName", "\"\" (stored)"},
        {"BlackIsHuman", "true (default)"},
        {"EngineTimeout", "120 (default)"},
        {"clrBoard", "0x00123456 (stored)"},
        {"clrGrid", "0x00084860 (stored)"},
        {"Key Пас", "193 (stored)"},
        {"Key Назад", "37 (stored)"},
    };
    // For a name the tool didn't print, lines[name] adds an empty text. The comparison then fails,
    // and the count below grows as well.
    for (const auto& [name, value] : kExpected) EXPECT_EQ(lines[name], value) << name;
    EXPECT_EQ(lines.size(), 16u + 3u + 20u + 20u);
}

TEST_F(Store, ThisProcessReadsWhatAChildWrote) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit. If it returned, it would go on as a second test program
    // and its TearDown would remove the folder the parent still reads.
    if (child == 0) {
        NewGameSettings game;
        game.whiteName = u"Белый";
        game.komi = -3.5f;
        _exit(WriteNewGameSettings(game) && WriteShowCoordinates(false) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit status is the child's only report: an expectation that failed there wouldn't be
    // known to the parent.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    NewGameSettings game;
    ASSERT_TRUE(ReadNewGameSettings(game));
    EXPECT_EQ(game.whiteName, u"Белый");
    EXPECT_EQ(game.komi, -3.5f);
    // The startup settings draw on both groups the child wrote: the komi of the new game and the
    // coordinates flag.
    StartupSettings start;
    ASSERT_TRUE(ReadStartupSettings(start));
    EXPECT_FALSE(start.showCoordinates);
    EXPECT_EQ(start.komi, -3.5f);
}

TEST_F(Store, DamagedFilesGiveDefaultsAndTheNextWriteReplacesThem) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Ten bytes over the limit, with a proper beginning put in front, so it is the size that gets
    // it refused.
    std::string huge(SettingsStore::kMaxFileBytes + 10, ' ');
    huge.replace(0, 60, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\So");
    // Some cases can't be read as a file at all, others hold well-formed values that aren't
    // usable. In WrongKinds, Komi is a dword where a float is needed, and BoardSize 0 and Zoom 9
    // are proper numbers outside the accepted ones. NanKomi holds 0x7FC00000, which is not a
    // number.
    const Case kCases[] = {
        {"Truncated",
         "Windows Registry Editor Version "
         "5.00\n\n[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\n"
         "\"Komi\"=hex:00,00,\n\"Key Назад\"=dwo"},
        {"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"Huge", huge},
        {"WrongKinds",
         "[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\n\"ShowClock\"=\"0\"\n"
         "\"Level\"=hex:05,00,00,00\n\"BoardSize\"=dword:00000000\n\"Komi\"=dword:00000006\n"
         "\"Key Назад\"=hex:27,00,00,00\n\"Zoom\"=dword:00000009\n"},
        {"NanKomi", "[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\n\"Komi\"=hex:00,00,c0,7f\n"},
        {"EightByteKomi",
         "[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\n\"Komi\"=hex:00,00,00,00,00,00,1a,"
         "40\n"},
    };
    for (const Case& c : kCases) {
        WriteStoreFile(c.bytes);
        // ToolLines also expects exit status 0, so for the tool a damaged file is no error.
        std::map<std::string, std::string> lines = ToolLines();
        for (const char* name : {"ShowClock", "Level", "BoardSize", "Komi", "Key Назад", "Zoom"})
            EXPECT_NE(lines[name].find("(default)"), std::string::npos)
                << c.name << " " << name << " " << lines[name];
        EXPECT_EQ(lines["Komi"], "0.5 (default)") << c.name;
        StartupSettings start;
        ASSERT_TRUE(ReadStartupSettings(start)) << c.name;
        EXPECT_EQ(start.boardSize, 19) << c.name;
        // One bad binding doesn't disturb the rest: the whole set equals the defaults.
        EXPECT_EQ(start.keys, KeyBindings::Defaults()) << c.name;

        // Writing must work on top of the damage, and the value must then be found both by the
        // store and by the startup settings.
        ASSERT_TRUE(WriteShowTree(true)) << c.name;
        SettingsStore store;
        ASSERT_TRUE(OpenStore(store)) << c.name;
        bool tree = false;
        EXPECT_TRUE(store.ReadFlag(setting::ShowTree, tree) && tree) << c.name;
        store.Close();
        StartupSettings again;
        ASSERT_TRUE(ReadStartupSettings(again)) << c.name;
        EXPECT_TRUE(again.showTree) << c.name;
    }
    // A file that could not be read at all is kept aside, not lost.
    std::filesystem::path aside = File();
    // += appends to the whole name, giving settings.reg.damaged beside the store.
    aside += ".damaged";
    EXPECT_TRUE(std::filesystem::exists(aside));
}

TEST_F(Store, UnusableLocationsGiveDefaults) {
    // The config folder is a file: the store cannot be made.
    std::filesystem::remove_all(home_);
    // The fixture's folder is now a plain file, so no Kalvano folder can be made inside it.
    std::ofstream(home_) << "not a folder";
    StartupSettings start;
    start.boardSize = 13;  // the caller's value stands
    EXPECT_FALSE(ReadStartupSettings(start));
    EXPECT_EQ(start.boardSize, 13);
    EXPECT_FALSE(WriteShowTree(true));
    int status = 0;
    std::string out = RunTool(status);
    // The tool still prints the defaults but reports the unusable store through its exit status.
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("BoardSize = 19 (default)\n"), std::string::npos);
    // The folder is put back because the following steps make their obstacles inside it.
    std::filesystem::remove(home_);
    std::filesystem::create_directories(home_);

    // The store's name is taken by a folder: not readable as a file.
    std::filesystem::create_directories(File());
    // One object serves for both refused opens, so a failure must leave it fit for another try.
    SettingsStore store;
    EXPECT_FALSE(OpenStore(store));
    std::filesystem::remove(File());
    // A FIFO in its place is refused at once, not waited on for a writer
    // (the test would hang here otherwise).
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    EXPECT_FALSE(OpenStore(store));
    std::filesystem::remove(File());

    // No XDG_CONFIG_HOME and no HOME: the password database's home is used;
    // a relative XDG_CONFIG_HOME is ignored.
    setenv("XDG_CONFIG_HOME", "relative/path", 1);
    // Only the path is asked for. Opening a store here would reach the settings of the user who
    // runs the tests.
    std::filesystem::path path = SettingsStore::FilePath(kSettingsApplication);
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_NE(path.string().find("/.config/Kalvano/settings.reg"), std::string::npos) << path;
}

TEST_F(Store, AFailedWriteLeavesTheOldFile) {
    ASSERT_TRUE(WriteShowCoordinates(false));
    // Kept byte for byte, to compare with the file after each interrupted write.
    const std::string before = ReadStoreFile();
    // Run the write in a child whose files may not grow past 64 bytes: the
    // disk is "full" in the middle of writing the new file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the file size limit raises SIGXFSZ, which would kill the child. With the
        // signal ignored, the write call fails instead and the store has to handle it.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and the hard limit, in bytes. A limit belongs to one process, so the parent can
        // still write afterwards.
        struct rlimit limit = {64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        OptionsSettings options;
        _exit(WriteOptionsSettings(options) ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // 3 is used for a write that returned false, so it can't be confused with success.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    // The old bytes are intact, which rules out writing the new contents straight over them.
    EXPECT_EQ(ReadStoreFile(), before);

    // A crash in the middle of a group (no Close) changes nothing either.
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SettingsStore store;
        if (!OpenStore(store)) _exit(1);
        // This changes the group in memory only; without Close it is gone with the process.
        store.WriteFlag(setting::ShowCoordinates, true);
        _exit(0);  // no destructor runs
    }
    waitpid(child, &status, 0);
    EXPECT_EQ(ReadStoreFile(), before);

    // No temporary files are left behind, and one that a writer killed in
    // the middle left goes with the next write; a copy the user keeps beside
    // the store, whatever its name, stays.
    std::ofstream(Folder() / "settings.reg.ab12cd34.tmp") << "half";
    // Both names begin like the leftover but lack its ".tmp" ending, so the cleanup must pass them
    // by.
    for (const char* copy : {"settings.reg.backup", "settings.reg.Ab12Cd"})
        std::ofstream(Folder() / copy) << before;
    ASSERT_TRUE(WriteShowTree(true));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        names.insert(entry.path().filename().string());
    // The lock file stays after a write and is expected here; the leftover ab12cd34.tmp is gone.
    EXPECT_EQ(names, (std::set<std::string>{"settings.reg", "settings.reg.lock",
                                            "settings.reg.backup", "settings.reg.Ab12Cd"}));
    std::ifstream backup(Folder() / "settings.reg.backup", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), std::istreambuf_iterator<char>()),
              before);
}

TEST_F(Store, ConcurrentWritersLoseNothing) {
    // Four processes each write twenty values of their own, one group per
    // value, all at once. Without the lock, groups overwrite one another.
    constexpr int kWriters = 4, kValues = 20;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            // Each round is a full cycle of open, write and close, so the four children make
            // eighty groups that compete for the file.
            for (int i = 0; i < kValues; ++i) {
                SettingsStore store;
                ok = ok && OpenStore(store);
                // Writer 2 with value 7 gives the name W2_7 and the number 207. As i stays below
                // 100, no two values share a number, and a mix-up would show.
                std::u16string name = u"W" + FormatIntU16(w) + u"_" + FormatIntU16(i);
                // The call stands before "&& ok" so that it is made even after an earlier failure.
                ok = store.WriteInt(name, w * 100 + i) && ok;
                ok = store.Close() && ok;
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    // Waits for each child before reading, so the counts below are taken from the finished file.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    SettingsStore store;
    ASSERT_TRUE(OpenStore(store));
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValues; ++i) {
            int value = -1;
            std::u16string name = u"W" + FormatIntU16(w) + u"_" + FormatIntU16(i);
            EXPECT_TRUE(store.ReadInt(name, value)) << w << " " << i;
            EXPECT_EQ(value, w * 100 + i);
        }
}

TEST_F(Store, OtherSectionsAndUnknownValuesSurviveAWrite) {
    // Holds a value of a type the settings don't use and a section they don't know. A write has to
    // carry both through unchanged, since the whole file is written anew.
    WriteValues(
        "\"Custom\"=hex(b):01,02,03,04,05,06,07,08\n"
        "\n[HKEY_CURRENT_USER\\Software\\Kalvano\\Other]\n\"Keep\"=\"me\"\n");
    ASSERT_TRUE(WriteShowTree(true));
    std::string file = ReadStoreFile();
    EXPECT_NE(file.find("\"Custom\"=hex(b):01,02,03,04,05,06,07,08\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Kalvano\\Other]\n\"Keep\"=\"me\"\n"),
              std::string::npos)
        << file;
}

TEST_F(Store, ARegistryExportSavedAsUtf16IsTakenAsItIs) {
    std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\Kalvano]\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\r\n"
        u"\"ShowClock\"=dword:00000000\r\n"
        u"\"Komi\"=hex:00,00,d0,40\r\n"
        u"\"BlackName\"=hex:1f,04,35,04,42,04,4f,04,00,00\r\n"
        u"\"WhiteName\"=\"Сай \\\"Б\\\"\"\r\n"
        u"\"Key \u0412\u043f\u0435\u0440\u0435\u0434\"=dword:000000c1\r\n"
        u"\"clrBoard\"=dword:00112233\r\n\r\n";
    // The mark and the low byte first make this little-endian UTF-16, the form in which Windows
    // saves an export.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    WriteStoreFile(bytes);
    std::map<std::string, std::string> lines = ToolLines();
    EXPECT_EQ(lines["ShowClock"], "false (stored)");
    EXPECT_EQ(lines["Komi"], "6.5 (stored)");
    // Binary text: 1f,04 is П, U+041F. The white name is a quoted string instead, and both forms
    // are accepted.
    EXPECT_EQ(lines["BlackName"], "\"Петя\" (stored)");
    EXPECT_EQ(lines["WhiteName"], "\"Сай \\\"Б\\\"\" (stored)");  // a string value
    EXPECT_EQ(lines["Key Вперед"], "193 (stored)");
    EXPECT_EQ(lines["clrBoard"], "0x00112233 (stored)");
    // The next write keeps every imported value, now as UTF-8.
    ASSERT_TRUE(WriteShowTree(true));
    // Only the expected change is entered in the earlier result. Comparing the whole map then
    // shows that no other setting moved, defaults included.
    lines["ShowTree"] = "true (stored)";
    EXPECT_EQ(ToolLines(), (std::map<std::string, std::string>(lines)));
    EXPECT_NE(ReadStoreFile().find("\"Key Вперед\"=dword:000000c1\n"), std::string::npos);
}

// A file near the size limit, of the many short values a hostile or broken
// writer could leave: every one is found, a later line for a name (in any
// case) replaces the value where it stood, "=-" removes one, and a write
// keeps them all in their order.
TEST_F(Store, AFileOfFourMebibytesReadsAndWritesWhole) {
    // A line takes 29 bytes, so 130000 of them make 3,770,000.
    constexpr int kValues = 130000;
    std::string lines;
    for (int i = 0; i < kValues; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "\"Value%06d\"=dword:%08x\n", i, i);
        lines += line;
    }
    lines += "\"VALUE000005\"=dword:0000abcd\n\"Value000007\"=-\n";
    WriteValues(lines);
    // These two bounds keep the test meaningful if the limit changes: the file must still be
    // accepted, yet fill more than three quarters of it.
    ASSERT_LE(std::filesystem::file_size(File()), SettingsStore::kMaxFileBytes);
    ASSERT_GT(std::filesystem::file_size(File()), SettingsStore::kMaxFileBytes * 3 / 4);
    {
        SettingsStore store;
        ASSERT_TRUE(OpenStore(store));
        int value = -1;
        // Written as "Value129999" and asked for in lower case: the last of the numbered lines is
        // found without regard to case.
        EXPECT_TRUE(store.ReadInt(u"value129999", value));
        EXPECT_EQ(value, 129999);
        EXPECT_TRUE(store.ReadInt(u"Value000005", value));
        EXPECT_EQ(value, 0xabcd);
        EXPECT_FALSE(store.ReadInt(u"Value000007", value));
        // The name was removed by "=-", so this adds a new value and doesn't bring back the old
        // place.
        EXPECT_TRUE(store.WriteInt(u"Value000007", 7));
        EXPECT_TRUE(store.RemoveValue(u"Value000008"));
        ASSERT_TRUE(store.Close());
    }
    const std::string text = ReadStoreFile();
    // The later line's spelling is kept along with its number, while the position is that of the
    // first line.
    const std::size_t five = text.find("\"VALUE000005\"=dword:0000abcd");
    const std::size_t six = text.find("\"Value000006\"");
    const std::size_t seven = text.find("\"Value000007\"=dword:00000007");
    ASSERT_NE(five, std::string::npos);
    EXPECT_LT(five, six) << "replaced where it stood";
    EXPECT_GT(seven, text.find("\"Value129999\"")) << "removed, then added at the end";
    EXPECT_EQ(text.find("\"Value000008\""), std::string::npos);
    SettingsStore again;
    ASSERT_TRUE(OpenStore(again));
    int value = -1;
    // A value from the middle, read from the rewritten file.
    EXPECT_TRUE(again.ReadInt(u"Value064000", value));
    EXPECT_EQ(value, 64000);
}

TEST_F(Store, ALinkedFileIsWrittenWhereItIs) {
    std::filesystem::create_directories(Folder());
    std::filesystem::create_directories(home_ / "dotfiles");
    // An empty target is a valid store without values, and the first write fills it.
    std::ofstream(home_ / "dotfiles" / "kalvano.reg") << "";
    std::filesystem::create_symlink(home_ / "dotfiles" / "kalvano.reg", File());
    ASSERT_TRUE(WriteShowTree(true));
    // Putting a new file in the link's place would leave the user's own copy behind unchanged, so
    // the link must survive and the text must arrive in its target.
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    std::ifstream in(home_ / "dotfiles" / "kalvano.reg");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"ShowTree\"=dword:00000001"), std::string::npos) << text;
}

}  // namespace
}  // namespace kalvano
