/*
 * Tests the SGF reader and writer in memory first, then through real files. The layout and
 * encoding tests parse a string into a GameCollection and compare what WriteBytes and WriteText
 * print from it. The SgfSave tests give each case a folder of its own, save or open files there,
 * and check the bytes on disk, the collection's state and the number of folder entries, which
 * exposes a leftover temporary file. Failed saves and opens get the same attention as successful
 * ones: the old file and the loaded collection have to survive them.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "io/File.h"
#include "model/GameCollection.h"
#include "model/GameDocument.h"
#include "sgf/SgfFile.h"
#include "tests/TempFolder.h"
#include "tests/sgf/TreeText.h"
#include "text/Text.h"

namespace kalvano {
namespace {

namespace fs = std::filesystem;

// Puts a CR before each LF without looking at what precedes it, so "\r\n" would come out as
// "\r\r\n". The strings passed in must use bare "\n".
std::string Crlf(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A parse failure is recorded with EXPECT, so the calling test goes on with whatever the
// collection then holds.
GameCollection Read(const std::string& utf8) {
    GameCollection collection;
    EXPECT_TRUE(ReadText(collection, Utf8ToUtf16(utf8)));
    return collection;
}

// One input with its expected output in both layouts: `file` is compared with WriteBytes, `text`
// with WriteText.
struct LayoutCase {
    const char* name;
    const char* input;
    const char* file;  // "\n" stands for CR LF ...
    const char* text;
    // ... except where the output is the text read around the games, which
    // keeps its own line ends.
    bool verbatimLineEnds = false;
};

// Both layouts start each node on a new line and put children in parentheses only where there are
// several. The text layout also gives each further property of a node its own line, indented by
// four spaces. In the escape row, C[d\e] comes back as C[de], because a backslash before an
// ordinary character is not part of the value, and "[" is written without one.
const LayoutCase kLayoutCases[] = {
    {"OneVariation", "(;GM[1]FF[4]SZ[19]KM[6.5]PW[]PB[];B[pd](;W[dp];B[pp])(;W[dd]))",
     "(;GM[1]FF[4]SZ[19]KM[6.5]PW[]PB[]\n;B[pd]\n(;W[dp]\n;B[pp])\n(;W[dd]))",
     "(;GM[1]\n    FF[4]\n    SZ[19]\n    KM[6.5]\n    PW[]\n    "
     "PB[]\n;B[pd]\n(;W[dp]\n;B[pp])\n(;W[dd]))"},
    {"ThreeChildrenAllInParentheses", "(;B[aa](;W[bb])(;W[cc])(;W[dd]))",
     "(;B[aa]\n(;W[bb])\n(;W[cc])\n(;W[dd]))", "(;B[aa]\n(;W[bb])\n(;W[cc])\n(;W[dd]))"},
    {"EscapesBracketAndBackslashOnly", "(;C[a\\]b\\\\c[d\\e]AB[aa][bb])",
     "(;C[a\\]b\\\\c[de]AB[aa][bb])", "(;C[a\\]b\\\\c[de]\n    AB[aa][bb])"},
    {"EmptyRootAndEmptyValue", "(;;B[])", "(;\n;B[])", "(;\n;B[])"},
    {"TextAroundGamesVerbatim", "head\n(;B[aa])\n\n(;W[bb])\nfoot",
     "head\n(;B[aa])\n\n(;W[bb])\nfoot", "head\n(;B[aa])\n\n(;W[bb])\nfoot", true},
};

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, PrintsBothLayouts) {
    const LayoutCase& c = GetParam();
    GameCollection collection = Read(c.input);
    // The line end after "head" is text around the games, so it must not gain a CR; such a row is
    // compared exactly as it stands.
    EXPECT_EQ(WriteBytes(collection), c.verbatimLineEnds ? std::string(c.file) : Crlf(c.file));
    EXPECT_EQ(Utf16ToUtf8(WriteText(collection)),
              c.verbatimLineEnds ? std::string(c.text) : Crlf(c.text));
}

// Shown by name in test listings and failure reports, not as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sgf, LayoutTest, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& param) {
                             // The row's name becomes part of the test's name, so it has to be
                             // unique and hold only letters, digits and underscores.
                             return param.param.name;
                         });

// The value mixes three line ends. In the text layout only the LF after "b" gains a CR, while the
// existing CR LF and the lone CR after "c" stay; WriteBytes leaves all three alone.
TEST(SgfWriter, TextLayoutTurnsBareLineFeedsIntoCrLf) {
    GameCollection collection = Read("(;C[a\r\nb\nc\rd])");
    EXPECT_EQ(WriteText(collection), u"(;C[a\r\nb\r\nc\rd])");
    EXPECT_EQ(WriteBytes(collection), "(;C[a\r\nb\nc\rd])");
}

// Changing `encoding` between writes is enough to change the output, with no new parse. It governs
// the text before the game as well as the values, and the CA property is written from it although
// the input has none.
TEST(SgfWriter, EncodesEachPieceAfterTheCollectionsEncoding) {
    GameCollection collection;
    ASSERT_TRUE(ReadText(collection, u"\u0416(;C[\u0416\u4E2D])"));
    collection.encoding = "UTF-8";
    EXPECT_EQ(WriteBytes(collection), "\xD0\x96(;CA[UTF-8]C[\xD0\x96\xE4\xB8\xAD])");
    EXPECT_TRUE(CanWriteLosslessly(collection));
    collection.encoding = "Windows-1251";
    // U+0416 is the single byte C6 in this set, but U+4E2D has no place in it and turns into "?".
    // That substitution is the loss CanWriteLosslessly reports, and it ends once the next step
    // removes the character.
    EXPECT_EQ(WriteBytes(collection), "\xC6(;CA[Windows-1251]C[\xC6?])");
    EXPECT_FALSE(CanWriteLosslessly(collection));
    collection.Root()->SetValue(PropertyId::C, u"\u0416");
    EXPECT_TRUE(CanWriteLosslessly(collection));
    collection.encoding = "UTF-8";
    // Half of a surrogate pair is no character, so not even UTF-8 can hold it.
    collection.Root()->SetValue(PropertyId::C, std::u16string(1, char16_t(0xD800)));
    EXPECT_FALSE(CanWriteLosslessly(collection));
    collection.encoding = "GB18030";
    collection.Root()->SetValue(PropertyId::C, u"\u4E2D\u0416");
    EXPECT_TRUE(CanWriteLosslessly(collection));
    EXPECT_EQ(WriteBytes(collection), "\xA7\xA8(;CA[GB18030]C[\xD6\xD0\xA7\xA8])");
    collection.encoding = "Big5";
    // Big5 has the first character but not U+00E9; a single character that doesn't fit makes the
    // whole collection lossy.
    collection.Root()->SetValue(PropertyId::C, u"\u4E2D\u00E9");
    EXPECT_FALSE(CanWriteLosslessly(collection));
}

// Brackets and backslashes have to be escaped on writing and restored on reading. The GN value is
// the hardest case: a lone backslash written as it is would escape the closing bracket and run the
// value on into what follows.
TEST(SgfWriter, ValuesReadBackEqual) {
    GameCollection collection;
    collection.NewGame();
    collection.SetCurrentValue(PropertyId::C, u"]\\[\\]\\\\\r\n\u0416");
    collection.SetCurrentValue(PropertyId::GN, u"\\");
    GameCollection again;
    ASSERT_TRUE(ReadText(again, WriteText(collection)));
    EXPECT_EQ(again.Root()->GetValue(PropertyId::C), u"]\\[\\]\\\\\r\n\u0416");
    ASSERT_TRUE(ReadBytes(again, WriteBytes(collection)));
    EXPECT_EQ(again.Root()->GetValue(PropertyId::GN), u"\\");
}

// The test framework builds a new fixture for each test, so each starts with its own TempFolder
// and the entry counts are not disturbed by other tests.
class SgfSave : public testing::Test {
  protected:
    void SetUp() override { folder = temp.Path(); }

    // Binary mode keeps CR LF visible to the comparison. A file that can't be opened gives an
    // empty string, not an error.
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Put(const fs::path& path, const std::string& bytes) {
        // The unnamed stream is destroyed at the end of the statement, so the bytes are flushed
        // and the file closed before the test goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Counts direct entries of every kind, folders and links included, without descending into
    // them.
    int EntriesInFolder() const {
        return static_cast<int>(
            std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    test::TempFolder temp{"kalvano-sgf"};
    fs::path folder;
};

TEST_F(SgfSave, ReplacesTheFileKeepingItsPermissions) {
    const fs::path target = folder / "game.sgf";
    Put(target, "old contents");
    // A mode unlike the 0644 expected of a new file below, so that keeping the old permissions can
    // be told from setting the usual ones.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    GameCollection collection = Read("(;B[aa];W[bb])");
    collection.SetCurrentValue(PropertyId::C, u"changed");
    // Without this check, the later one that saving clears the flag could pass on a flag that was
    // never set.
    ASSERT_TRUE(collection.IsModified());
    ASSERT_TRUE(WriteFile(collection, target.string()));
    EXPECT_EQ(Contents(target), "(;B[aa]C[changed]\r\n;W[bb])");
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits that stat puts in the same field.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_FALSE(collection.IsModified());
    EXPECT_EQ(collection.fileName, Utf8ToUtf16(target.string()));
    EXPECT_EQ(EntriesInFolder(), 1);  // no temporary file left
}

TEST_F(SgfSave, NewFileGetsTheUsualPermissions) {
    const fs::path target = folder / "new.sgf";
    // The mask belongs to the whole process, so it is set to a known value and put back
    // afterwards. The save in between uses EXPECT, as a failed ASSERT would return before the mask
    // is restored. Here 0666 without the bits of 022 gives 0644.
    const mode_t mask = ::umask(022);
    GameCollection collection = Read("(;B[aa])");
    EXPECT_TRUE(WriteFile(collection, target.string()));
    ::umask(mask);
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(SgfSave, SavingThroughALinkReplacesTheLinkedFile) {
    const fs::path real = folder / "real.sgf";
    const fs::path link = folder / "link.sgf";
    Put(real, "old");
    fs::create_symlink(real, link);
    GameCollection collection = Read("(;B[aa])");
    ASSERT_TRUE(WriteFile(collection, link.string()));
    // Replacing the path that was passed in would turn the link into an ordinary file and leave
    // real.sgf with its old contents.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(real), "(;B[aa])");
}

// The temporary file must fit the limit on a name even when the target's
// name nearly fills it.
TEST_F(SgfSave, SavesUnderTheLongestNames) {
    // The length covers the whole name: 251 letters and ".sgf" make 255. At 242 the name itself
    // fits, but only 13 bytes are left for anything a temporary name adds.
    for (const size_t length : {size_t{255}, size_t{242}}) {
        const fs::path target = folder / (std::string(length - 4, 'g') + ".sgf");
        Put(target, "old");
        GameCollection collection = Read("(;B[aa])");
        EXPECT_TRUE(WriteFile(collection, target.string())) << length;
        EXPECT_EQ(Contents(target), "(;B[aa])");
        fs::remove(target);
    }
    EXPECT_EQ(EntriesInFolder(), 0);
}

// Three targets that can't be written: one in a folder that doesn't exist, one that is itself a
// folder, and an empty path. The collection must stay marked as modified, since its change is
// still unsaved, and dir.sgf must remain the only entry.
TEST_F(SgfSave, FailuresLeaveEverythingAsItWas) {
    GameCollection collection = Read("(;B[aa])");
    collection.SetCurrentValue(PropertyId::C, u"unsaved");
    EXPECT_FALSE(WriteFile(collection, (folder / "missing" / "x.sgf").string()));
    fs::create_directory(folder / "dir.sgf");
    EXPECT_FALSE(WriteFile(collection, (folder / "dir.sgf").string()));
    EXPECT_FALSE(WriteFile(collection, ""));
    EXPECT_TRUE(collection.IsModified());
    EXPECT_EQ(EntriesInFolder(), 1);
}

// A write that fails halfway (here: the file size limit, as a full disk
// would) keeps the old file whole and leaves no temporary file behind.
TEST_F(SgfSave, WriteFailingHalfwayKeepsTheOldFile) {
    const fs::path target = folder / "game.sgf";
    const std::string old = "(;C[the user's game])";
    Put(target, old);
    GameCollection collection = Read("(;C[" + std::string(100000, 'x') + "])");
    collection.SetCurrentValue(PropertyId::GN, u"unsaved");
    // The size limit applies to a whole process, and a lowered hard limit can't be raised again
    // without privilege, so the save runs in a child and the test process keeps its own limits.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. Once it is ignored, a write past the limit
        // returns an error that WriteFile can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // The game holds 100000 characters, so writing starts normally and fails after 4096 bytes.
        struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child reports only through its exit status: 0 if the save failed and the change
        // still counts as unsaved. Leaving with _exit keeps it from running the test framework's
        // remaining work a second time.
        const bool saved = WriteFile(collection, target.string());
        ::_exit(!saved && collection.IsModified() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Contents(target), old);
    EXPECT_EQ(EntriesInFolder(), 1);
}

// After one good read, three failing ones follow on the same collection: an empty file, a missing
// one and a folder. Encoding, name and value must still be those of the first file.
TEST_F(SgfSave, ReadFileRecordsNameAndEncodingAndRefusesWhatItCannotRead) {
    const fs::path utf8 = folder / "utf8.sgf";
    Put(utf8, "(;CA[UTF-8]C[\xD0\x96])");
    GameCollection collection;
    ASSERT_TRUE(ReadFile(collection, utf8.string()));
    EXPECT_EQ(collection.encoding, "UTF-8");
    EXPECT_EQ(collection.fileName, Utf8ToUtf16(utf8.string()));
    const fs::path empty = folder / "empty.sgf";
    Put(empty, "");
    EXPECT_FALSE(ReadFile(collection, empty.string()));
    EXPECT_FALSE(ReadFile(collection, (folder / "none.sgf").string()));
    EXPECT_FALSE(ReadFile(collection, folder.string()));
    EXPECT_EQ(collection.encoding, "UTF-8");
    EXPECT_EQ(collection.fileName, Utf8ToUtf16(utf8.string()));
    EXPECT_EQ(collection.Root()->GetValue(PropertyId::C), u"\u0416");
}

// A large file is given back to the system as it is parsed: what ReadFile
// finds must still be what the same bytes give, the text between games, a
// game that breaks, one without its first ";" and one cut at the end
// included, and when a game broken before the first one sends the reader
// back to the start.
TEST_F(SgfSave, ReadingALargeFileGivesWhatItsBytesGive) {
    std::string games;
    // A game takes roughly 157 bytes, so 9 MiB holds about 60,000 of them. Game 30000, the one
    // without ";", therefore lies near the middle, and each 5000th game ends in a variation with a
    // stray "]".
    for (int i = 0; games.size() < (9 << 20); ++i) {
        // One game, well past the first pages given back, has no ";" first.
        games += "note " + std::to_string(i) + " \xC3\xA9\n(" + (i == 30000 ? "" : ";") +
                 "GM[1]C[caf\xC3\xA9 " + std::to_string(i) + "]";
        for (int move = 0; move < 20; ++move) games += move % 2 ? ";W[dd]" : ";B[pp]";
        games += i % 5000 == 4999 ? "(;B[aa]])\n" : ")\n";
    }
    const std::string cut = "(;B[cc];W[dd];C[unfinished";
    const std::string brokenFirst = "(;B[aa];W[bb]])\n(;CA[ISO-8859-1]C[\xC3\xA9])\n";
    // The first input ends in a cut game. The second begins with a broken one, followed by a game
    // whose CA names another encoding than the UTF-8 bytes in the rest suggest.
    for (const std::string& bytes : {games + cut, brokenFirst + games}) {
        const fs::path file = folder / "large.sgf";
        Put(file, bytes);
        GameCollection fromFile;
        GameCollection fromBytes;
        ReadReport fileReport;
        ReadReport bytesReport;
        ASSERT_TRUE(ReadFile(fromFile, file.string(), nullptr, &fileReport));
        ASSERT_TRUE(ReadBytes(fromBytes, bytes, &bytesReport));
        EXPECT_EQ(fromFile.GameCount(), fromBytes.GameCount());
        EXPECT_EQ(fromFile.encoding, fromBytes.encoding);
        // Compared inside EXPECT_TRUE so that a mismatch doesn't print megabytes of both strings.
        EXPECT_TRUE(WriteBytes(fromFile) == WriteBytes(fromBytes));
        EXPECT_EQ(fileReport.cut, bytesReport.cut);
        EXPECT_EQ(fileReport.line, bytesReport.line);
        EXPECT_EQ(fileReport.column, bytesReport.column);
        // Makes sure the game without ";" was noticed at all, so that the positions compared next
        // mean something.
        EXPECT_TRUE(bytesReport.unopened);
        EXPECT_EQ(fileReport.unopenedLine, bytesReport.unopenedLine);
        EXPECT_EQ(fileReport.unopenedColumn, bytesReport.unopenedColumn);
    }
}

TEST_F(SgfSave, OpeningAFileAdoptsItsFirstGame) {
    const fs::path file = folder / "nine.sgf";
    Put(file, "(;SZ[9]PW[w]PB[b];B[ee];W[cc])(;SZ[13])");
    GameDocument document;
    // Set to something the file doesn't mention, to show that opening resets it to None instead of
    // keeping the previous document's value.
    document.timeSystem = TimeSystem::ByoYomi;
    ASSERT_TRUE(OpenInDocument(document, file.string()));
    EXPECT_EQ(document.board.size, 9);
    EXPECT_EQ(document.whiteName, u"w");
    EXPECT_EQ(document.timeSystem, TimeSystem::None);
    EXPECT_EQ(document.collection.GameCount(), 2);
    EXPECT_EQ(document.collection.Current(), document.collection.Root());
    // Moves off the root, so that a failed open which reset the position would show up as move
    // number 0.
    document.collection.Forward();
    EXPECT_FALSE(OpenInDocument(document, (folder / "none.sgf").string()));
    EXPECT_EQ(document.board.size, 9);
    EXPECT_EQ(document.collection.MoveNumber(), 1);
}

}  // namespace
}  // namespace kalvano
