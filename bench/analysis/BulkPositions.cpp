/*
 * Gathers the .sgf paths below the bulk folder first, then loads each file and hands the final
 * board of every game in it to the visitor. A visitor's false ends the whole walk, not just the
 * current file.
 */
#include "bench/analysis/BulkPositions.h"

#include <algorithm>
#include <filesystem>

#include "model/GameDocument.h"
#include "sgf/SgfFile.h"

namespace kalvano::bench {

void ForEachEndPosition(
    const std::function<bool(const Board&, const std::string&, const std::string&)>& visit) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(KALVANO_SHARED_DIR) / "data" / "sgf" / "bulk";
    std::vector<fs::path> files;
    std::error_code error;
    // The error code replaces exceptions: a missing folder gives an empty list and no visit.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& path = it->path();
        if (path.extension() != ".sgf" || path.string().find("/collections/") != std::string::npos)
            continue;
        files.push_back(path);
    }
    // Directory order is unspecified; sorting lets a visitor that stops early see the same games
    // each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        GameDocument document;
        if (!ReadFile(document.collection, path.string())) continue;
        for (int game = 0; game < document.collection.GameCount(); ++game) {
            document.collection.SelectGame(game);
            document.AdoptCurrentGame(true);
            document.GoToEnd();
            std::string result;
            for (char16_t ch : document.ResultText())
                result.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
            if (!visit(document.board, result, path.string())) return;
        }
    }
}

char CountedWinner(const std::string& result) {
    if (result.size() < 3 || (result[0] != 'B' && result[0] != 'W') || result[1] != '+') return 0;
    // A digit must follow the sign: "W+12.5" gives 'W', "B+R" gives 0.
    return result[2] >= '0' && result[2] <= '9' ? result[0] : 0;
}

}  // namespace kalvano::bench
