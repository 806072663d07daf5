#include "tool/Thumbnail.h"

#include <algorithm>

#include "game/GameController.h"
#include "model/Board.h"
#include "platform/ScriptedPlatform.h"
#include "text/Text.h"
#include "tool/PreparedStones.h"
#include "tool/ThumbnailLayout.h"
#include "view/BoardPicture.h"

namespace kalvano::tool {
namespace {

// The controller's window: nothing is shown; the layout is made when the
// picture is.
class NoWindow final : public ControllerHost {
  public:
    void Repaint() override {}
    void BoardSizeChanged() override {}
    void ThinkingChanged(bool) override {}
    void RefreshStatus(bool) override {}
    void ColorsChanged() override {}
};

// Text on the board needs the fonts: noted, not drawn.
class NoText final : public BoardText {
  public:
    void Mark(int, int, std::int32_t, const std::u16string&) override { wanted = true; }
    void Label(int, int, std::int32_t, const std::u16string&) override { wanted = true; }
    bool wanted = false;
};

// Decodes and shrinks only the pictures this board shows: the two large
// stone pictures cost more than all the rest of a thumbnail. They come out
// as SkinImages::Load and ComputeLayout make them.
void LoadPicturesFor(SkinImages& images, const BoardScene& scene, int cellSize,
                     std::uint32_t hoshi) {
    bool white = false, black = false, whiteSmall = false, blackSmall = false;
    for (const std::int32_t code : scene.display) {
        white = white || code == DisplayCode::White || code == DisplayCode::DeadWhite;
        black = black || code == DisplayCode::Black || code == DisplayCode::DeadBlack;
        whiteSmall =
            whiteSmall || code == DisplayCode::WhiteTerritory || code == DisplayCode::DeadBlack;
        blackSmall =
            blackSmall || code == DisplayCode::BlackTerritory || code == DisplayCode::DeadWhite;
    }
    const auto shrink = [](Image& target, const Image& source, int side) {
        target.Resize(side, side);
        target.ScaleFrom(source);
    };
    if (scene.size == 9 || scene.size == 13 || scene.size == 19) {
        images.starPoint.LoadPng(kPictureStarPoint);
        images.starPoint.SetColor(images.starPoint.GetBounds(), hoshi);
        shrink(images.starPointScaled, images.starPoint, SkinImages::StarPointScaledSize(cellSize));
    }
    if (const PreparedStones* prepared = FindPreparedStones(cellSize)) {
        if (white) images.whiteStoneScaled = PreparedPicture(prepared->white, prepared->side);
        if (black) images.blackStoneScaled = PreparedPicture(prepared->black, prepared->side);
        if (whiteSmall)
            images.whiteStoneSmall = PreparedPicture(prepared->whiteSmall, prepared->smallSide);
        if (blackSmall)
            images.blackStoneSmall = PreparedPicture(prepared->blackSmall, prepared->smallSide);
        white = black = whiteSmall = blackSmall = false;
    }
    if (white || whiteSmall) images.whiteStone.LoadPng(kPictureWhiteStone);
    if (black || blackSmall) images.blackStone.LoadPng(kPictureBlackStone);
    if (white)
        shrink(images.whiteStoneScaled, images.whiteStone, SkinImages::StoneScaledSize(cellSize));
    if (black)
        shrink(images.blackStoneScaled, images.blackStone, SkinImages::StoneScaledSize(cellSize));
    if (whiteSmall)
        shrink(images.whiteStoneSmall, images.whiteStone, SkinImages::StoneSmallSize(cellSize));
    if (blackSmall)
        shrink(images.blackStoneSmall, images.blackStone, SkinImages::StoneSmallSize(cellSize));
    images.toMoveBlack.LoadPng(kPictureToMoveBlack);
    images.toMoveWhite.LoadPng(kPictureToMoveWhite);
}

}  // namespace

Image PreparedPicture(const std::uint8_t* pixels, int side) {
    Image picture;
    picture.Resize(side, side);
    std::copy_n(pixels, static_cast<std::size_t>(side) * side * 4, picture.pixels32.get());
    return picture;
}

bool ShrinksByAveraging(int side, int thumbnail) {
    // Qt paints a picture smaller by bilinear filtering unless that would
    // skip source pixels (more than half smaller) or the picture is large
    // enough to be shrunk on several threads.
    return thumbnail < side &&
           (2 * thumbnail < side || static_cast<long long>(side) * side >= (1LL << 20));
}

bool FiltersOntoWholePixels(int side, int thumbnail) {
    // Qt's painter fills the scaled picture's outline; where the scale times
    // the side is not exactly the thumbnail's side in floating point, the
    // last row and column are only partly covered and come out darker.
    const double scale = static_cast<double>(thumbnail) / side;
    return scale * side == thumbnail;
}

Thumbnail DrawThumbnail(const RenderOptions& options) {
    Thumbnail result;
    platform::ScriptedPlatform platform;
    NoWindow window;
    GameController controller(platform, window);
    controller.Create();
    controller.OpenFile(Utf8ToUtf16(options.file), false, false);
    if (!platform.messages.empty()) {
        result.error = std::string("cannot open or parse ") + options.file;
        return result;
    }
    GameDocument& document = controller.document;
    if (options.game > 1) {
        if (options.game > document.GameCount() ||
            !document.collection.SelectGame(options.game - 1)) {
            result.error = std::string(options.file) + " has " +
                           std::to_string(document.GameCount()) + " game(s)";
            return result;
        }
        document.AdoptCurrentGame(false);
    }
    if (options.move > 0) {
        document.GoToMove(options.move);
        controller.statusShowsGame = true;
    }
    controller.showCoordinates = false;  // the field only: the user's setting stays

    const int n = document.board.size;
    BoardLayout layout = ComputeBoardLayout({0, 0, options.size.width, options.size.height}, n);
    const Size view = ThumbnailViewSize(layout, options.size, options.thumbnail);
    if (view != options.size) layout = ComputeBoardLayout({0, 0, view.width, view.height}, n);
    const Rect square = ThumbnailSquare(layout, view.width, view.height);
    const int side = square.Width();
    if (side != options.thumbnail && !ShrinksByAveraging(side, options.thumbnail) &&
        !FiltersOntoWholePixels(side, options.thumbnail)) {
        result.outcome = Thumbnail::NeedsDrawingProgram;
        return result;
    }
    const BoardScene scene = controller.Scene(0);
    const ViewState state = controller.State();
    if (scene.analysis.on) {
        result.outcome = Thumbnail::NeedsDrawingProgram;
        return result;
    }
    ColorValues colors{};
    for (int i = 0; i < ColorScheme::kCount; ++i) colors[i] = controller.Colors()[i];
    SkinImages images;
    LoadPicturesFor(images, scene, layout.cellSize, ColorOf(colors, ColorScheme::Hoshi));
    Image& surface = images.backBuffer;
    surface.CreateDib(view.width, view.height, 16);
    // The board alone on the background, as the drawing program draws a
    // thumbnail; only the square is ever read.
    surface.FillRect(square.left, square.top, side, side, ColorOf(colors, ColorScheme::Background));
    const BoardCanvas canvas{surface, images, layout, colors};
    NoText text;
    DrawBoardPoints(canvas, scene, state, text);
    if (text.wanted) {
        result.outcome = Thumbnail::NeedsDrawingProgram;
        return result;
    }
    DrawBoardLines(canvas, scene, state);
    DrawBoardTop(canvas, scene, state);
    const Size corner = ThumbnailCorner(layout, square);
    if (corner.width > 0) {
        std::uint16_t* corner16 = surface.pixels16.get();
        const std::uint16_t fill = corner16[square.right - 1 + square.top * surface.width];
        for (int y = square.top; y < square.top + corner.height; ++y)
            std::fill_n(corner16 + square.left + y * surface.width, corner.width, fill);
    }
    const std::uint16_t* pixels = surface.pixels16.get();
    if (side == options.thumbnail)
        result.picture = Widen565(pixels, surface.width, square);
    else if (ShrinksByAveraging(side, options.thumbnail))
        result.picture =
            ShrinkSmooth565(pixels, surface.width, square, options.thumbnail, options.thumbnail);
    else
        result.picture =
            ScaleBilinear565(pixels, surface.width, square, options.thumbnail, options.thumbnail);
    result.outcome = result.picture.width > 0 ? Thumbnail::Drawn : Thumbnail::NeedsDrawingProgram;
    return result;
}

}  // namespace kalvano::tool
