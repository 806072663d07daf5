#include "tests/view/ViewTestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

namespace kalvano::test {

void EnsureGuiApp() {
    static int argc = 1;
    static char name[] = "kalvano_view_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own statics are gone by the time a static
    // application object would go.
    if (QGuiApplication::instance()) return;
    // The settings store in a folder of the tests' own: the defaults, and
    // nothing of the user's touched (the tool started from here inherits it).
    static QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    new QApplication(argc, argv);  // widgets too: the board widget is tested here
}

Image SolidPicture(int width, int height, std::uint32_t colour) {
    Image image;
    image.Resize(width, height);
    for (int i = 0; i < width * height; ++i) {
        std::uint8_t* p = image.pixels32.get() + 4 * i;
        p[0] = (colour >> 16) & 0xFF;
        p[1] = (colour >> 8) & 0xFF;
        p[2] = colour & 0xFF;
        p[3] = 0xFF;
    }
    return image;
}

void UseSolidPictures(BoardRenderer& renderer) {
    const int cs = renderer.Layout().cellSize;
    SkinImages& images = renderer.Images();
    // Stones exactly one cell, so that a test sees each cell on its own.
    images.blackStoneScaled = SolidPicture(cs, cs, kStandInBlack);
    images.whiteStoneScaled = SolidPicture(cs, cs, kStandInWhite);
    images.blackStoneSmall = SolidPicture(cs / 2, cs / 2, kStandInBlack);
    images.whiteStoneSmall = SolidPicture(cs / 2, cs / 2, kStandInWhite);
    images.starPointScaled = SolidPicture(3, 3, kStandInStar);
    images.toMoveBlack = SolidPicture(4, 4, kStandInBlack);
    images.toMoveWhite = SolidPicture(4, 4, kStandInWhite);
}

BoardRenderer MakeRenderer(int width, int height, int lines) {
    EnsureGuiApp();
    BoardRenderer renderer(96);
    renderer.ComputeLayout({0, 0, width, height}, lines);
    UseSolidPictures(renderer);
    return renderer;
}

}  // namespace kalvano::test
