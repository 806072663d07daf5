#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "io/File.h"
#include "model/GameCollection.h"
#include "sgf/SgfFile.h"
#include "tests/sgf/TreeText.h"

namespace kalvano {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(KALVANO_SHARED_DIR) / "data" / "sgf";
const fs::path kCarried = fs::path(KALVANO_TEST_DATA_DIR) / "sgf";

std::vector<fs::path> AllSgfFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (ext == ".sgf") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class SgfRealFiles : public testing::Test {
  protected:
    void SetUp() override {
        if (!fs::is_directory(kData))
            GTEST_SKIP() << "the large SGF corpus is not at " << kData
                         << " (it sits beside the clone, in ../shared/data; see README.md)";
    }
};

// A file that yields a game writes in the program's layout, that output
// reads back as the same games with the same text around them, and writing
// it again gives the same bytes. False when the file gives no game.
bool RoundTrips(const fs::path& path) {
    SCOPED_TRACE(path.string());
    GameCollection collection;
    if (!ReadFile(collection, path.string())) return false;
    const std::string written = WriteBytes(collection);
    GameCollection again;
    EXPECT_TRUE(ReadBytes(again, written));
    EXPECT_EQ(again.encoding, collection.encoding);
    EXPECT_EQ(WriteBytes(again), written);
    // The first write may name the set in a root's CA; nothing else
    // changes.
    GameCollection third;
    EXPECT_TRUE(ReadBytes(third, written));
    EXPECT_TRUE(test::SameGames(again, third));
    for (GameCollection* c : {&collection, &again})
        for (GameTree& game : c->games)
            while (game.root->RemoveProperty(PropertyId::CA)) {
            }
    EXPECT_TRUE(test::SameGames(collection, again));
    GameCollection fromText;
    EXPECT_TRUE(ReadText(fromText, WriteText(collection)));
    EXPECT_EQ(fromText.GameCount(), collection.GameCount());
    return true;
}

// The records carried with the sources, on every machine: each one gives
// its games (the truncated file those up to its last node) and survives
// writing and reading back.
TEST(SgfCarriedRecords, EachRoundTrips) {
    const std::vector<fs::path> files = AllSgfFiles(kCarried);
    ASSERT_GE(files.size(), 8u) << kCarried;
    for (const fs::path& path : files) EXPECT_TRUE(RoundTrips(path)) << path;
    GameCollection collection;
    ASSERT_TRUE(ReadFile(collection, (kCarried / "gogui__ff4_ex.sgf").string()));
    EXPECT_EQ(collection.GameCount(), 2);
    ASSERT_TRUE(ReadFile(collection, (kCarried / "gnugo__owl42-truncated.sgf").string()));
    EXPECT_EQ(collection.GameCount(), 1);
    ASSERT_TRUE(
        ReadFile(collection, (kCarried / "libsgfc__encoding-cyrillic-windows1251.sgf").string()));
    EXPECT_EQ(collection.encoding, "Windows-1251");
    EXPECT_NE(WriteText(collection).find(u"древняя игра"), std::u16string::npos);
}

// Every file of the shared corpus, nobody here wrote: reading never fails
// badly, and what reads round-trips.
TEST_F(SgfRealFiles, EveryFileRoundTrips) {
    const std::vector<fs::path> files = AllSgfFiles(kData);
    ASSERT_GT(files.size(), 5800u);
    int read = 0;
    for (const fs::path& path : files)
        if (RoundTrips(path)) ++read;
    EXPECT_GT(read, 5800);
}

struct EdgeCase {
    const char* file;
    int games;             // 0: refused
    const char* encoding;  // read in; the collection's own when refused
};

const EdgeCase kEdgeCases[] = {
    {"gnugo__empty-file.sgf", 0, "UTF-8"},
    {"littlego__not-an-sgf-file.sgf", 0, "UTF-8"},
    {"libsgfc__encoding-utf16-withbom.sgf", 1, "UTF-16BE"},
    {"sabakisgf__utf16le-bom.sgf", 1, "UTF-16LE"},
    {"gogui__verbose-property-names.sgf", 1, "Windows-1251"},  // old long names
    {"katrain__igs-pandanet.sgf", 1, "Windows-1251"},
    {"gnugo__owl42-truncated.sgf", 1, "Windows-1251"},  // cut: kept up to its last node
    {"littlego__truncated-fuego-vs-fuego.sgf", 1, "Windows-1251"},
    {"sabakisgf__nihon-kiin-shiftjis.sgf", 1, "Windows-1251"},  // no ";" before its first node
    {"gogui__ff4_ex.sgf", 2, "Windows-1251"},
    {"gogui__invalidmove.sgf", 1, "UTF-8"},  // CA[UTF8]
    {"sgfc__strict.sgf", 11, "Windows-1251"},
    {"sgfc__test.sgf", 24, "Windows-1251"},  // one game's first node has no ";"
    {"sgfc__mixed-encoding.sgf", 5, "Windows-1251"},
    // "(CA[UTF-8])(;FF[4]CA[ISO-8859-3])": the first game has no ";" and names the set.
    {"littlego__encoding-detection-fails.sgf", 2, "UTF-8"},
    {"littlego__encoding-multiple.sgf", 2, "UTF-8"},
    {"libsgfc__deep-game-tree.sgf", 5, "UTF-8"},
    {"libsgfc__encoding-utf8-withbom.sgf", 1, "UTF-8"},
    {"yenw__fox-cgi-truncated-utf8.sgf", 1, "UTF-8"},
};

TEST_F(SgfRealFiles, EdgeFilesGiveTheirGames) {
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.file);
        GameCollection collection;
        const bool read = ReadFile(collection, (kData / "edge" / c.file).string());
        EXPECT_EQ(read ? collection.GameCount() : 0, c.games);
        EXPECT_EQ(collection.encoding, c.encoding);
    }
}

TEST_F(SgfRealFiles, CollectionsKeepEveryGameAndTheTextAroundThem) {
    GameCollection collection;
    const fs::path header = kData / "edge" / "gnugo__hoshi-keima-joseki-tree.sgf";
    ASSERT_TRUE(ReadFile(collection, header.string()));
    std::string original;
    ASSERT_EQ(ReadRegularFile(header.string(), original), ReadStatus::Ok);
    const std::string lead = original.substr(0, original.find("(;"));
    ASSERT_FALSE(lead.empty());
    EXPECT_EQ(WriteBytes(collection).substr(0, lead.size()), lead);

    ASSERT_TRUE(ReadFile(
        collection, (kData / "bulk" / "collections" / "yenw-ai-all-concatenated.sgf").string()));
    EXPECT_EQ(collection.GameCount(), 7250);
}

}  // namespace
}  // namespace kalvano
