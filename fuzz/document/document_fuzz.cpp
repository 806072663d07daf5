// A read record is outside input all the way down: sizes, points, labels,
// times and handicaps reach the board and the analysis only through the
// document's replay. Beyond surviving (the sanitizers watch), stepping
// forward and rebuilding must agree on the position.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "model/GameDocument.h"
#include "sgf/SgfFile.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Bounded so that one input cannot take the fuzzer's whole time.
constexpr int kMaxSteps = 500;

void PlayThrough(kalvano::GameDocument& document) {
    document.GoToStart();
    int steps = 0;
    while (steps++ < kMaxSteps && document.Forward()) {
        std::vector<kalvano::VariationPoint> points;
        document.VariationPoints(points);
        if (steps % 7 == 0) document.NextVariation();
        // A node reached step by step shows what a rebuild of it shows. A
        // rebuild replays the whole line, so only now and then.
        if (steps % 32 != 1) continue;
        const std::vector<std::int32_t> stepped = document.board.display;
        const int capturedWhite = document.board.capturedWhite,
                  capturedBlack = document.board.capturedBlack;
        document.ReplayToCurrent();
        Check(document.board.display == stepped);
        Check(document.board.capturedWhite == capturedWhite &&
              document.board.capturedBlack == capturedBlack);
    }
    document.CountScore(true);
    document.RecountScore(true);
    document.GoToMove(3);
    document.StartOfVariation();
    document.Back10();
    document.GoToEnd();
    document.CountScore(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kalvano::GameDocument document;
    document.Init();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!kalvano::ReadBytes(document.collection, bytes)) return 0;
    for (int game = 0; game < document.collection.GameCount() && game < 4; ++game) {
        if (!document.collection.SelectGame(game)) break;
        Check(document.AdoptCurrentGame(true));
        PlayThrough(document);
    }
    return 0;
}
