/*
 * Holds the string table, the menu's command ids and the embedded pictures to what the rest of the
 * program relies on: exact texts, ids that don't collide, and bytes equal to the source files. The
 * picture test reads index.txt in the source tree again and compares each file it lists with what
 * LoadResourceData returns. The generator tests run the built tool as a separate process on small
 * indexes in a temporary folder, then look at its exit status, its messages and the C++ it wrote.
 * They need the source and binary folders given at compile time, and the text comparisons need
 * Russian to be the language in force.
 */
#include "resources/Resources.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/ui/CommandIds.h"
#include "resources/ui/MainMenu.h"
#include "tests/TempFolder.h"
#include "text/Text.h"

namespace kalvano {
namespace {

namespace fs = std::filesystem;

TEST(StringTable, TextsByIdExactly) {
    struct Case {
        int id;
        std::u16string_view text;
    };
    // Leading spaces, "\r\n" against "\n" and trailing blank lines are part of the texts. A
    // command's label and its tooltip have separate ids: CmdDelete gives "Удалить",
    // TooltipOf(CmdDelete) gives "Удалить ход".
    const Case kCases[] = {
        {128, u"Kalvano"},
        {267, u"Коми=%i%s"},
        {272, u"  Пометьте мертвые группы"},
        {274, u"Ход компьютера: %C%i"},
        {278, u"%s выиграли %i%s"},
        {280, u" выиграли по времени."},
        {282, u"Подсчет результата.\n\nКликните на группе для изменения\nеё статуса жизни/смерти."},
        {284, u"Данные изменились.\nСохранить?"},
        {286, u"SGF файлы (*.sgf)\n*.sgf\nВсе файлы (*.*)\n*.*\n\n"},
        {289, u"SGF файлы (*.sgf)\n*.sgf\n\n\n"},
        {294, u"Удалить все последующие ходы,\nварианты и результат игры?"},
        {296, u"Результат игры."},
        {297, u"Ничья."},
        {300, u"Kalvano играет с GNU Go по протоколу GTP.\r\n\r\nНайден:\r\n"},
        {304, u"%s: не удалось передать команду (%s)"},
        {305, u"%s: не удалось прочитать ответ (%s)"},
        {306, u"%s завершил работу"},
        {308, u"Неизвестно"},
        {309, u"В начало"},
        {340, u"Назад 10"},
        {358, u"Комментарии"},
        {359, u"Нет"},
        {369, u"Кнопка 5"},
        {371, u"Данные изменились.\nСохранить?"},
        {377, u"Канадское"},
        {381, u"Обоими"},
        {384, u"Вид"},
        {388, u"Цвета"},
        {389, u"Статусбар"},
        {408, u"Дерево"},
        {409, u"%s не запустился: %s"},
        {411, u"GNU Go"},
        {CmdDelete, u"Удалить"},
        {text::TooltipOf(CmdDelete), u"Удалить ход"},
        {text::TooltipOf(CmdShowScore), u"Подсчёт очков"},
        {CmdToolLetter, u"Буква"},
        {text::TooltipOf(CmdToolLetter), u"Строчная буква"},
        {57600, u"Создать..."},
    };
    for (const Case& c : kCases) EXPECT_EQ(LoadString(c.id), c.text) << c.id;
}

// Each menu item runs a command of its own: two items on one id would both
// run whichever the frame looks at first.
TEST(MainMenu, EveryCommandHasAnIdOfItsOwn) {
    std::set<int> seen;
    for (const MenuItem& item : MainMenu()) {
        // Entries of other kinds are passed over, so an id they carry can't count as a repeat.
        if (item.kind != MenuItem::Kind::Command) continue;
        EXPECT_TRUE(seen.insert(item.command).second)
            << "id " << item.command << " twice (" << Utf16ToUtf8(item.text) << ")";
    }
    // The encoding commands take up a closed range of ids, both ends included. The set above
    // compares single ids and wouldn't notice a command placed on a free id inside that range.
    for (int command : {CmdAnalysis, CmdReviewGame, CmdEngineConsole})
        EXPECT_FALSE(command >= CmdEncodingFirst && command <= CmdEncodingLast) << command;
}

TEST(StringTable, MissingIdsGiveEmptyText) {
    // Besides the extremes these are ids next to real ones, such as 127 before 128, and gaps like
    // 385, so a lookup that settles for the nearest row would fail.
    for (int id : {0, -1, 1, 127, 269, 277, 298, 307, 385, 410, 99999, 2147483647})
        EXPECT_TRUE(LoadString(id).empty()) << id;
}

TEST(StringTable, IdsUniqueAndEveryRowFindable) {
    std::set<int> seen;
    for (const StringEntry& e : StringTable()) {
        EXPECT_TRUE(seen.insert(e.id).second) << "id twice: " << e.id;
        // Compares addresses, not characters: the lookup must return this row's own text, and
        // another row with equal words wouldn't do.
        EXPECT_EQ(LoadString(e.id).data(), e.text.data()) << e.id;
        // A missing id also gives an empty text, so an empty row couldn't be told from no row.
        EXPECT_FALSE(e.text.empty()) << e.id;
        // Every text must survive the 8-bit code page (GTP, old files).
        EXPECT_TRUE(FitsAnsi(e.text)) << e.id;
    }
    // The twenty action names, eleven key names, twenty colour labels.
    for (int id = 340; id <= 408; ++id) EXPECT_FALSE(LoadString(id).empty() && id != 385) << id;
}

std::string ReadAll(const fs::path& path) {
    // Binary mode and stream buffer iterators keep each byte, whitespace included. A file that
    // can't be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedResources, EveryIndexedFileIsEmbeddedByteForByte) {
    const fs::path folder = fs::path(KALVANO_SOURCE_DIR) / "resources" / "pictures";
    std::ifstream index(folder / "index.txt");
    ASSERT_TRUE(index) << "resources/pictures/index.txt is missing";
    std::string line;
    int listed = 0;
    while (std::getline(index, line)) {
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        int id;
        std::string name;
        // Blank and comment lines yield no id and name, and aren't counted. Extraction stops at
        // whitespace, so the '\r' of a CRLF line doesn't end up in the name.
        if (!(fields >> id >> name)) continue;
        ++listed;
        std::string expected = ReadAll(folder / name);
        std::span<const std::uint8_t> data = LoadResourceData(id);
        // Must stop the test on a mismatch: std::equal below is given no end for the expected
        // bytes and would read past them.
        ASSERT_EQ(data.size(), expected.size()) << id << " " << name;
        // The cast is needed where char is signed: byte 0xFF would be -1 there and never equal
        // 255.
        EXPECT_TRUE(
            std::equal(data.begin(), data.end(), expected.begin(),
                       [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
            << id << " " << name;
    }
    // The loop goes from the index to the embedded data; the count catches data embedded under an
    // id the index doesn't list.
    EXPECT_EQ(ResourceIds().size(), static_cast<std::size_t>(listed));
    EXPECT_TRUE(LoadResourceData(-1).empty());
    EXPECT_TRUE(LoadResourceData(987654321).empty());
}

// The generator, run as the build runs it, on small index files.
class EmbedGenerator : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = temp_.Path(); }

    void Write(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are on file
        // before Run starts the tool.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // The generator's exit status; its output lands in out.cpp, messages in log.
    int Run() {
        // The arguments are the index, the picture folder and the output file. The single quotes
        // keep paths with spaces whole in the shell.
        std::string command = std::string("'") + KALVANO_BINARY_DIR +
                              "/resources/kalvano_embed_resources' '" +
                              (dir_ / "index.txt").string() + "' '" + dir_.string() + "' '" +
                              (dir_ / "out.cpp").string() + "' 2>'" + (dir_ / "log").string() + "'";
        int status = std::system(command.c_str());
        // -1 stands for a run that gave no exit status, such as one ended by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const std::string& name) { return ReadAll(dir_ / name); }

    test::TempFolder temp_{"kalvano-embed"};
    fs::path dir_;
};

TEST_F(EmbedGenerator, WritesBytesSortedById) {
    // The length is given because the first byte is zero; without it the string would end there
    // and be empty.
    Write("b.bin", std::string("\x00\xff\x89", 3));
    Write("a.bin", "");
    // 300 comes before 12 so that the output shows the sorting. The lines also mix in a trailing
    // comment, a tab and a CRLF ending.
    Write("index.txt", "# comment\n\n300 b.bin  # trailing comment\n  12\ta.bin\r\n");
    ASSERT_EQ(Run(), 0) << Read("log");
    std::string out = Read("out.cpp");
    EXPECT_NE(out.find("kData300[] = {\n0,255,137,\n};"), std::string::npos) << out;
    // A row holds the id, the array and its size. The empty a.bin still gets one, with size 0.
    EXPECT_NE(out.find("{12, kData12, 0},\n    {300, kData300, 3},"), std::string::npos) << out;
}

TEST_F(EmbedGenerator, RefusesBadIndexesAndSkipsMissingFiles) {
    Write("a.bin", "x");
    struct Case {
        const char* name;
        const char* index;
        int status;
        const char* message;
    };
    // A malformed or repeated line fails the run, but a picture that can't be read only brings a
    // message and status 0.
    const Case kCases[] = {
        {"Duplicate", "1 a.bin\n1 a.bin\n", 1, "listed twice"},
        {"NoFile", "7\n", 1, "expected \"ID FILENAME\""},
        {"NotNumber", "x1 a.bin\n", 1, "expected \"ID FILENAME\""},
        {"Missing", "1 a.bin\n2 gone.png\n", 0, "cannot read"},
    };
    for (const Case& c : kCases) {
        // Both index.txt and log are overwritten on each round, so a message from the case before
        // can't satisfy this one.
        Write("index.txt", c.index);
        EXPECT_EQ(Run(), c.status) << c.name;
        EXPECT_NE(Read("log").find(c.message), std::string::npos) << c.name << ": " << Read("log");
    }
}

}  // namespace
}  // namespace kalvano
