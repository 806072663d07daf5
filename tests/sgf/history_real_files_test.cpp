// Undo on records nobody here wrote: random edits all over a real game's
// tree, then undo to the start, give back the file's exact bytes as the
// program writes them; redo and undo again change nothing of that.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/GameDocument.h"
#include "sgf/SgfFile.h"

namespace kalvano {
namespace {

namespace fs = std::filesystem;

const fs::path kBulk = fs::path(KALVANO_SHARED_DIR) / "data" / "sgf" / "bulk";

void RandomEdit(GameDocument& doc, std::mt19937& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    switch (pick(4)) {
        case 0:
            doc.GoToMove(pick(200));
            break;
        case 1:
            doc.NextVariation();
            break;
        case 2:
            doc.GoToEnd();
            break;
        default:
            break;
    }
    const int size = doc.board.size;
    const int row = pick(size), col = pick(size);
    switch (pick(10)) {
        case 0:
        case 1:
            if (doc.board.IsLegal(row, col, doc.board.sideToMove, true))
                doc.PlayMove(row, col, doc.board.sideToMove, false);
            break;
        case 2:
            if (doc.board.IsLegal(row, col, StoneColor::White, false))
                doc.AddSetupStone(row, col, StoneColor::White);
            break;
        case 3:
            if (doc.board.ColorAt(row, col) != StoneColor::Empty) doc.RemoveStone(row, col);
            break;
        case 4:
            doc.AddNumberLabel(row, col);
            break;
        case 5:
            doc.SetComment(u"Примечание");
            break;
        case 6: {
            GameInfoTexts info = doc.ReadGameInfo();
            info[0] = u"";  // GN removed
            info[4] = u"Новый";
            doc.ApplyGameInfo(info);
            break;
        }
        case 7:
            doc.DeleteFromHere();
            break;
        case 8:
            doc.PromoteToMainLine();
            break;
        default:
            doc.SetSideToMove(pick(2) ? StoneColor::White : StoneColor::Black);
            break;
    }
}

TEST(HistoryRealFiles, RandomEditsUndoneGiveTheFileBack) {
    if (!fs::is_directory(kBulk)) GTEST_SKIP() << "no shared SGF files at " << kBulk << "; skipped";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kBulk))
        if (entry.is_regular_file() && entry.path().extension() == ".sgf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 1000u);
    int tried = 0;
    std::mt19937 random(2026);
    for (std::size_t i = 0; i < files.size(); i += 3) {
        SCOPED_TRACE(files[i].string());
        GameDocument doc;
        if (!ReadFile(doc.collection, files[i].string()) || !doc.AdoptCurrentGame(true)) continue;
        const std::string original = WriteBytes(doc.collection);
        int changes = 0;
        for (int k = 0; k < 12; ++k) {
            const std::size_t before = doc.collection.CurrentGame()->history.UndoCount();
            RandomEdit(doc, random);
            changes += doc.collection.CurrentGame()->history.UndoCount() != before ? 1 : 0;
        }
        for (int k = 0; k < changes; ++k) ASSERT_TRUE(doc.Undo());
        ASSERT_FALSE(doc.CanUndo());
        ASSERT_EQ(WriteBytes(doc.collection), original);
        // Writing marks the file saved: everything redone, then undone
        // again, comes back to it.
        for (int k = 0; k < changes; ++k) ASSERT_TRUE(doc.Redo());
        for (int k = 0; k < changes; ++k) ASSERT_TRUE(doc.Undo());
        EXPECT_FALSE(doc.collection.IsModified());
        ASSERT_EQ(WriteBytes(doc.collection), original);
        ++tried;
    }
    EXPECT_GT(tried, 100);
}

}  // namespace
}  // namespace kalvano
