/*
 * Keeps the board view's pictures in step with cell size, pixel unit and colours. Load decodes the
 * sources and keeps untouched-size copies of the small pictures, from which SetUnit makes the
 * enlarged ones. ComputeLayout shrinks the star point and stones from their large sources, or
 * takes them from a short cache keyed by cell size. Recolor has to reach sources, results and
 * stored copies alike, since later calls draw on them again.
 */
#include "image/SkinImages.h"

#include <algorithm>

namespace kalvano {

namespace {

// The factor is 1/160, so a cell of 32 pixels gives 0.2.
double ScaleFactor(int cellSize) {
    return cellSize * 0.00625;
}

void Shrink(Image& target, const Image& source, int side) {
    target.Resize(side, side);
    target.ScaleFrom(source);
}

}  // namespace

// Rounds to nearest, then sets the lowest bit so that an even side grows by one and the picture
// has a middle pixel. A cell of 24 gives 4.05, rounded to 4 and raised to 5; a cell of 40 gives
// 6.75, hence 7.
int SkinImages::StarPointScaledSize(int cellSize) {
    return int(27 * ScaleFactor(cellSize) + 0.5) | 1;
}

int SkinImages::StoneScaledSize(int cellSize) {
    return int(200 * ScaleFactor(cellSize) + 0.5);
}

// Halves the unrounded stone size, rounding to nearest: a cell of 24 gives (30 + 1) * 0.5 = 15.5,
// cut to 15.
int SkinImages::StoneSmallSize(int cellSize) {
    return int((200 * ScaleFactor(cellSize) + 1) * 0.5);
}

void SkinImages::Load(std::uint32_t clrHosi, std::uint32_t clrWhite, std::uint32_t clrBlack) {
    starPoint.LoadPng(kPictureStarPoint);
    whiteStone.LoadPng(kPictureWhiteStone);
    blackStone.LoadPng(kPictureBlackStone);
    treeNodeBlack.LoadPng(kPictureTreeNodeBlack);
    treeNodeWhite.LoadPng(kPictureTreeNodeWhite);
    toMoveBlack.LoadPng(kPictureToMoveBlack);
    toMoveWhite.LoadPng(kPictureToMoveWhite);
    whiteMarker.LoadPng(kPictureWhiteMarker);
    blackMarker.LoadPng(kPictureBlackMarker);
    closeButton.LoadPng(kPictureCloseButton);
    closeButtonPressed.LoadPng(kPictureCloseButtonPressed);
    minimizeButton.LoadPng(kPictureMinimizeButton);
    minimizeButtonPressed.LoadPng(kPictureMinimizeButtonPressed);
    for (int i = 0; i < kThinkingFrameCount; ++i)
        thinkingFrames[i].LoadPng(kPictureThinkingFirstFrame + i);
    thinkingLabel.LoadPng(kPictureThinkingLabel);

    // The colours go on before the copies below are taken, so loaded_ holds the marker dots
    // already coloured.
    starPoint.SetColor(starPoint.GetBounds(), clrHosi);
    whiteMarker.SetColor(whiteMarker.GetBounds(), clrWhite);
    blackMarker.SetColor(blackMarker.GetBounds(), clrBlack);
    // Pictures made from the previous sources (or none) are of no use now.
    cellCache.clear();
    loaded_.clear();
    for (Image* picture : SmallPictures()) loaded_.push_back(picture->Copy());
    // The same pictures drawn at twice the pixels, where there are some: a
    // 2× unit uses them instead of enlarging the 1× ones.
    loadedDouble_.clear();
    const std::vector<int> ids = SmallPictureIds();
    for (std::size_t i = 0; i < ids.size() && i < loaded_.size(); ++i) {
        Image doubled;
        // A drawing that is not exactly twice the 1× size is dropped. An empty image still takes
        // its slot, so that index i means the same picture in both lists.
        if (!doubled.LoadPng(ids[i] + kPictureDoubleDensityOffset) || !doubled.pixels32 ||
            doubled.width != 2 * loaded_[i].width || doubled.height != 2 * loaded_[i].height)
            doubled = Image();
        loadedDouble_.push_back(std::move(doubled));
    }
    // Slots 4 and 5 are the white and black marker in the order of SmallPictures.
    if (loadedDouble_.size() > 5) {
        loadedDouble_[4].SetColor(loadedDouble_[4].GetBounds(), clrWhite);
        loadedDouble_[5].SetColor(loadedDouble_[5].GetBounds(), clrBlack);
    }
    // The members now hold freshly decoded 1× pictures, so unit_ is set to match. Otherwise
    // SetUnit would see the unit unchanged, return early and leave them unscaled.
    const int unit = unit_;
    unit_ = 1;
    SetUnit(unit);
}

// The order is shared with SmallPictureIds, loaded_ and loadedDouble_, which are matched by index.
// The markers must also stay at 4 and 5, where Load and Recolor address them by number.
std::vector<Image*> SkinImages::SmallPictures() {
    std::vector<Image*> pictures = {&treeNodeBlack,         &treeNodeWhite,      &toMoveBlack,
                                    &toMoveWhite,           &whiteMarker,        &blackMarker,
                                    &closeButton,           &closeButtonPressed, &minimizeButton,
                                    &minimizeButtonPressed, &thinkingLabel};
    for (Image& frame : thinkingFrames) pictures.push_back(&frame);
    return pictures;
}

std::vector<int> SkinImages::SmallPictureIds() {
    std::vector<int> ids = {
        kPictureTreeNodeBlack,         kPictureTreeNodeWhite,      kPictureToMoveBlack,
        kPictureToMoveWhite,           kPictureWhiteMarker,        kPictureBlackMarker,
        kPictureCloseButton,           kPictureCloseButtonPressed, kPictureMinimizeButton,
        kPictureMinimizeButtonPressed, kPictureThinkingLabel};
    for (int i = 0; i < kThinkingFrameCount; ++i) ids.push_back(kPictureThinkingFirstFrame + i);
    return ids;
}

// Values below 1 count as 1. Before Load there are no stored copies, so only the number is
// recorded, and Load applies it at its end. Each size is made from the stored copies, never from
// the previous result, so repeated changes do not add up blur.
void SkinImages::SetUnit(int unit) {
    unit = std::max(unit, 1);
    if (unit == unit_) return;
    unit_ = unit;
    const std::vector<Image*> pictures = SmallPictures();
    for (std::size_t i = 0; i < pictures.size() && i < loaded_.size(); ++i) {
        const Image& source = loaded_[i];
        if (!source.pixels32) continue;
        if (unit == 1) {
            *pictures[i] = source.Copy();
            continue;
        }
        // Even units start from the double drawing: a picture 10 pixels wide at unit 4 is scaled
        // from 20 to 40, but at unit 3 from 10 to 30.
        const bool fromDouble =
            unit % 2 == 0 && i < loadedDouble_.size() && loadedDouble_[i].pixels32 != nullptr;
        if (fromDouble && unit == 2) {
            *pictures[i] = loadedDouble_[i].Copy();
            continue;
        }
        pictures[i]->Resize(source.width * unit, source.height * unit);
        pictures[i]->ScaleFrom(fromDouble ? loadedDouble_[i] : source);
    }
}

void SkinImages::ComputeLayout(int clientWidth, int clientHeight, int cellSize) {
    // The surface depends only on the client size, so a change of cell size alone keeps it.
    if (!backBuffer.pixels16 || backBuffer.width != clientWidth ||
        backBuffer.height != clientHeight)
        backBuffer.CreateDib(clientWidth, clientHeight, 16);
    const auto hit =
        std::find_if(cellCache.begin(), cellCache.end(),
                     [cellSize](const CellPictures& p) { return p.cellSize == cellSize; });
    if (hit != cellCache.end()) {
        // Moves the hit to the front and shifts those before it back by one: sizes 20, 24, 32 with
        // a hit on 32 become 32, 20, 24. After this hit no longer points at the wanted entry,
        // hence front() below.
        std::rotate(cellCache.begin(), hit, hit + 1);
        const CellPictures& p = cellCache.front();
        starPointScaled = p.starPoint.Copy();
        whiteStoneScaled = p.whiteStone.Copy();
        blackStoneScaled = p.blackStone.Copy();
        whiteStoneSmall = p.whiteSmall.Copy();
        blackStoneSmall = p.blackSmall.Copy();
        return;
    }
    // A picture that failed to load has no pixels; its shrunk copy stays
    // fully transparent, so it is simply not seen.
    Shrink(starPointScaled, starPoint, StarPointScaledSize(cellSize));
    Shrink(whiteStoneScaled, whiteStone, StoneScaledSize(cellSize));
    Shrink(blackStoneScaled, blackStone, StoneScaledSize(cellSize));
    Shrink(whiteStoneSmall, whiteStone, StoneSmallSize(cellSize));
    Shrink(blackStoneSmall, blackStone, StoneSmallSize(cellSize));
    // The last entry is the one unused for longest; dropping it before the insert keeps the cache
    // at kCachedCellSizes.
    if (cellCache.size() >= kCachedCellSizes) cellCache.pop_back();
    CellPictures made;
    made.cellSize = cellSize;
    made.starPoint = starPointScaled.Copy();
    made.whiteStone = whiteStoneScaled.Copy();
    made.blackStone = blackStoneScaled.Copy();
    made.whiteSmall = whiteStoneSmall.Copy();
    made.blackSmall = blackStoneSmall.Copy();
    cellCache.insert(cellCache.begin(), std::move(made));
}

void SkinImages::Recolor(std::uint32_t clrHosi, std::uint32_t clrWhite, std::uint32_t clrBlack) {
    starPoint.SetColor(starPoint.GetBounds(), clrHosi);
    starPointScaled.SetColor(starPointScaled.GetBounds(), clrHosi);
    // Without this, returning to a cached cell size would bring back the star point in its old
    // colour.
    for (CellPictures& p : cellCache) p.starPoint.SetColor(p.starPoint.GetBounds(), clrHosi);
    whiteMarker.SetColor(whiteMarker.GetBounds(), clrWhite);
    blackMarker.SetColor(blackMarker.GetBounds(), clrBlack);
    // The copies as loaded too, for the next change of unit (dots 4 and 5).
    if (loaded_.size() > 5) {
        loaded_[4].SetColor(loaded_[4].GetBounds(), clrWhite);
        loaded_[5].SetColor(loaded_[5].GetBounds(), clrBlack);
    }
    // Even units are made from these, so they need the new colours as much as the 1× copies.
    if (loadedDouble_.size() > 5) {
        loadedDouble_[4].SetColor(loadedDouble_[4].GetBounds(), clrWhite);
        loadedDouble_[5].SetColor(loadedDouble_[5].GetBounds(), clrBlack);
    }
}

}  // namespace kalvano
