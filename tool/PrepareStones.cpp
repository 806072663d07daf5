// Writes PreparedStones.cpp (the path given): the board's stone pictures
// shrunk for the cell sizes of the thumbnail's view on 9, 13 and 19 lines,
// with the same decoding and shrinking the board view does at run time.

#include <cstdio>
#include <set>

#include "image/SkinImages.h"
#include "tool/RenderOptions.h"
#include "view/BoardLayout.h"

namespace {

// Writes a picture as one byte array, 24 values (six pixels) to a line. It reads width * height *
// 4 bytes from pixels32, so the picture must be a 32-bit one. The comma after the last value is
// allowed in a C++ initializer.
void PutArray(std::FILE* out, const char* name, const kalvano::Image& picture) {
    std::fprintf(out, "constexpr std::uint8_t %s[] = {", name);
    const std::size_t bytes = static_cast<std::size_t>(picture.width) * picture.height * 4;
    for (std::size_t i = 0; i < bytes; ++i)
        std::fprintf(out, "%s%u,", i % 24 == 0 ? "\n    " : "", picture.pixels32[i]);
    std::fputs("\n};\n", out);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kalvano;
    if (argc != 2) {
        std::fputs("usage: kalvano_prepare_stones OUT.cpp\n", stderr);
        return 2;
    }
    Image white, black;
    if (!white.LoadPng(kPictureWhiteStone) || !black.LoadPng(kPictureBlackStone)) {
        std::fputs("kalvano_prepare_stones: the stone pictures do not load\n", stderr);
        return 1;
    }
    // The default view size is also what a thumbnail's layout starts from. A thumbnail that needs
    // a larger view can get a cell size that is not prepared here; FindPreparedStones then returns
    // null and the stones are shrunk at run time.
    const Size view = tool::RenderOptions{}.size;
    // A set, because two board sizes that gave the same cell size would otherwise define the same
    // array names twice.
    std::set<int> cellSizes;
    for (const int lines : {9, 13, 19})
        cellSizes.insert(ComputeBoardLayout({0, 0, view.width, view.height}, lines).cellSize);

    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fputs(
        "// Made by kalvano_prepare_stones at build time.\n"
        "#include \"tool/PreparedStones.h\"\n\n"
        "namespace kalvano::tool {\nnamespace {\n\n",
        out);
    for (const int cellSize : cellSizes) {
        const int side = SkinImages::StoneScaledSize(cellSize);
        const int smallSide = SkinImages::StoneSmallSize(cellSize);
        const auto shrink = [](const Image& source, int size) {
            Image picture;
            picture.Resize(size, size);
            picture.ScaleFrom(source);
            return picture;
        };
        // The cell size in each name keeps the arrays apart, and the table written below has to
        // spell the names the same way.
        char name[64];
        std::snprintf(name, sizeof name, "kWhite%d", cellSize);
        PutArray(out, name, shrink(white, side));
        std::snprintf(name, sizeof name, "kBlack%d", cellSize);
        PutArray(out, name, shrink(black, side));
        std::snprintf(name, sizeof name, "kWhiteSmall%d", cellSize);
        PutArray(out, name, shrink(white, smallSide));
        std::snprintf(name, sizeof name, "kBlackSmall%d", cellSize);
        PutArray(out, name, shrink(black, smallSide));
    }
    // The values of a row must follow the field order of PreparedStones: cell size, the two sides,
    // then white, black, small white and small black.
    std::fputs("\nconstexpr PreparedStones kPrepared[] = {\n", out);
    for (const int cellSize : cellSizes)
        std::fprintf(out, "    {%d, %d, %d, kWhite%d, kBlack%d, kWhiteSmall%d, kBlackSmall%d},\n",
                     cellSize, SkinImages::StoneScaledSize(cellSize),
                     SkinImages::StoneSmallSize(cellSize), cellSize, cellSize, cellSize, cellSize);
    std::fputs(
        "};\n\n}  // namespace\n\n"
        "const PreparedStones* FindPreparedStones(int cellSize) {\n"
        "    for (const PreparedStones& stones : kPrepared)\n"
        "        if (stones.cellSize == cellSize) return &stones;\n"
        "    return nullptr;\n"
        "}\n\n"
        "}  // namespace kalvano::tool\n",
        out);
    // Closing flushes the last buffered text, so a failure of that write becomes exit code 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
