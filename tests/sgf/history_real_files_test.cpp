// Undo on records nobody here wrote: random edits all over a real game's
// tree, then undo to the start, give back the file's exact bytes as the
// program writes them; redo and undo again change nothing of that.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/GameDocument.h"
#include "sgf/SgfFile.h"
#include "tests/model/RandomEdits.h"

namespace kalvano {
namespace {

namespace fs = std::filesystem;

const fs::path kBulk = fs::path(KALVANO_SHARED_DIR) / "data" / "sgf" / "bulk";

using testing::CursorStep;
using testing::EditStep;

// Edits anywhere in a long game, with texts outside ASCII.
const testing::EditMix kMix{
    {{CursorStep::ToRandomMove, 1},
     {CursorStep::NextVariation, 1},
     {CursorStep::ToEnd, 1},
     {CursorStep::Stay, 1}},
    {{EditStep::Play, 2},
     {EditStep::SetupWhite, 1},
     {EditStep::RemoveStone, 1},
     {EditStep::NumberLabel, 1},
     {EditStep::RussianComment, 1},
     {EditStep::NoNameNewBlack, 1},
     {EditStep::DeleteFromHere, 1},
     {EditStep::Promote, 1},
     {EditStep::SideToMove, 1}},
};

TEST(HistoryRealFiles, RandomEditsUndoneGiveTheFileBack) {
    if (!fs::is_directory(kBulk)) GTEST_SKIP() << "no shared SGF files at " << kBulk << "; skipped";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kBulk))
        if (entry.is_regular_file() && entry.path().extension() == ".sgf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 1000u);
    int tried = 0;
    testing::RandomEdits edits(kMix, 2026);
    for (std::size_t i = 0; i < files.size(); i += 3) {
        SCOPED_TRACE(files[i].string());
        GameDocument doc;
        if (!ReadFile(doc.collection, files[i].string()) || !doc.AdoptCurrentGame(true)) continue;
        const std::string original = WriteBytes(doc.collection);
        int changes = 0;
        for (int k = 0; k < 12; ++k) {
            const std::size_t before = doc.collection.CurrentGame()->history.UndoCount();
            edits.Step(doc);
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
