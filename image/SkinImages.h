#pragma once

// The board view's pictures: the built-in PNGs as decoded, their shrunk
// copies for the current cell size, and the off-screen 16-bit surface that
// every paint is composed in.

#include <array>
#include <cstdint>
#include <vector>

#include "image/Image.h"

namespace kalvano {

// Resource ids of the built-in pictures.
enum PictureId : int {
    kPictureToolbarNavigation = 229,  // 10 toolbar buttons, 13 × 12 each, RGBA
    kPictureToolbarMarkup = 230,      // 9 toolbar buttons, 13 × 12 each, RGBA
    // A picture drawn again at twice the pixels (toolbar strips, the status
    // strip's pictures) has its id plus this.
    kPictureDoubleDensityOffset = 2000,
    kPictureBlackStone = 231,
    kPictureWhiteStone = 232,
    kPictureStarPoint = 234,
    kPictureSplash = 235,
    kPictureBlackMarker = 237,
    kPictureWhiteMarker = 238,
    kPictureMinimizeButton = 239,
    kPictureMinimizeButtonPressed = 240,
    kPictureCloseButton = 241,
    kPictureCloseButtonPressed = 242,
    kPictureTreeNodeBlack = 245,
    kPictureTreeNodeWhite = 246,
    kPictureProgramName = 251,  // 144 × 17, the About box
    kPictureToMoveBlack = 252,
    kPictureToMoveWhite = 253,
    kPictureThinkingLabel = 1094,
    kPictureThinkingFirstFrame = 1095,  // to 1106
    kPictureAppIcon = 1200,             // 256 × 256 RGBA application icon
};

constexpr int kThinkingFrameCount = 12;

struct SkinImages {
    // Loads every picture (a picture that fails stays empty and is not
    // drawn) and recolours the star point and the two marker dots.
    void Load(std::uint32_t clrHosi, std::uint32_t clrWhite, std::uint32_t clrBlack);

    // Remakes backBuffer as a 16-bit surface of the client size and makes
    // the star point and the stones for this cell size (pixels between grid
    // lines) from the large sources. The pictures of the last few cell
    // sizes are kept, so that resizing back and forth does not make them
    // again.
    void ComputeLayout(int clientWidth, int clientHeight, int cellSize);

    // After a colour change: recolours the star point (both sizes) and the
    // marker dots.
    void Recolor(std::uint32_t clrHosi, std::uint32_t clrWhite, std::uint32_t clrBlack);

    // Makes the small fixed-size pictures (status dots and buttons, side to
    // move, tree nodes, the thinking animation) unit times their size, from
    // the pictures as loaded; 1 gives them back as they are.
    void SetUnit(int unit);
    int Unit() const { return unit_; }

    // Side of the shrunk star point: about 27/160 of a cell, always odd.
    static int StarPointScaledSize(int cellSize);
    // Side of a board stone picture: 1.25 cells.
    static int StoneScaledSize(int cellSize);
    // Side of a small stone (territory, dead stones): about 0.625 cells.
    static int StoneSmallSize(int cellSize);

    Image backBuffer;
    Image starPoint;
    Image whiteStone;
    Image blackStone;
    Image treeNodeBlack;
    Image treeNodeWhite;
    Image toMoveBlack;
    Image toMoveWhite;
    Image whiteMarker;
    Image blackMarker;
    Image closeButton;
    Image closeButtonPressed;
    Image minimizeButton;
    Image minimizeButtonPressed;
    Image starPointScaled;
    Image whiteStoneScaled;
    Image blackStoneScaled;
    Image whiteStoneSmall;
    Image blackStoneSmall;
    std::array<Image, kThinkingFrameCount> thinkingFrames;
    Image thinkingLabel;

    // The pictures made for one cell size.
    struct CellPictures {
        int cellSize = 0;
        Image starPoint;
        Image whiteStone;
        Image blackStone;
        Image whiteSmall;
        Image blackSmall;
    };
    static constexpr std::size_t kCachedCellSizes = 8;
    // Most recently used first.
    std::vector<CellPictures> cellCache;

  private:
    // The small pictures, each with its copy as loaded.
    std::vector<Image*> SmallPictures();
    // Their picture ids, in the same order.
    static std::vector<int> SmallPictureIds();
    int unit_ = 1;
    std::vector<Image> loaded_;
    // The 2× drawings of the same pictures (empty images where there is none).
    std::vector<Image> loadedDouble_;
};

}  // namespace kalvano
