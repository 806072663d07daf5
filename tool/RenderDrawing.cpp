// kalvano-render, the drawing half of `kalvano-tool render`: draws the board
// view of one position of an SGF file with the program's own drawing code,
// offscreen, into a PNG. A program of its own so that the tool's other
// commands start without Qt. The tool draws most thumbnails itself and
// hands this program the rest (text on the board, sizes Qt shrinks with its
// painter).

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/QtText.h"
#include "platform/ScriptedPlatform.h"
#include "platform/SingleInstance.h"
#include "tool/RenderHelp.h"
#include "tool/RenderOptions.h"
#include "tool/ThumbnailLayout.h"
#include "view/BoardView.h"

namespace kalvano::tool {
namespace {

class OffscreenHost final : public BoardViewHost {
  public:
    explicit OffscreenHost(Size size) : size_(size) {}
    Size ClientSize() const override { return size_; }
    void SetClientSize(Size size) { size_ = size; }
    void RepaintNow() override {}
    void CopyToWindow(const Rect&) override {}
    void MinimizeMainWindow() override {}

  private:
    Size size_;
};

}  // namespace

int RunRender(int argc, char** argv) {
    RenderOptions options;
    int exitCode = 0;
    if (!ParseRenderOptions(argc, argv, options, exitCode)) return exitCode;
    const int thumbnail = options.thumbnail;

    // Always offscreen: a thumbnailer or a script runs without a display, or
    // with one that must not get a window.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::SetRuntimeFolderIfMissing();
    int qtArgc = 1;
    char name[] = "kalvano-tool";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    platform::ScriptedPlatform platform;
    OffscreenHost host(options.size);
    BoardView view(platform, host);
    view.Create();
    view.Controller().OpenFile(platform::FromQString(QString::fromLocal8Bit(options.file)), false,
                               false);
    if (!platform.messages.empty()) {
        std::fprintf(stderr, "render: cannot open or parse %s\n", options.file);
        return 1;
    }
    if (options.game > 1) {
        if (options.game > view.Controller().document.GameCount() ||
            !view.Controller().document.collection.SelectGame(options.game - 1)) {
            std::fprintf(stderr, "render: %s has %d game(s)\n", options.file,
                         view.Controller().document.GameCount());
            return 1;
        }
        view.Controller().document.AdoptCurrentGame(false);
        view.ComputeLayout();
    }
    if (options.move > 0) {
        view.Controller().document.GoToMove(options.move);
        view.Controller().statusShowsGame = true;
    }
    if (thumbnail > 0) {
        view.Controller().showCoordinates = false;  // the field only: the user's setting stays
        const Size size = ThumbnailViewSize(view.Layout(), options.size, thumbnail);
        if (size != options.size) {
            host.SetClientSize(size);
            view.ComputeLayout();
        }
        // The board alone on the background: the strips around it (the
        // information line's text reaches into the edge stones' margin
        // under the board) are not part of a thumbnail.
        Image& surface = view.Renderer().Images().backBuffer;
        surface.FillRect(view.Layout().client,
                         ColorOf(view.Renderer().Colors(), ColorScheme::Background));
        view.Renderer().DrawBoard(view.MakeScene(), view.MakeViewState());
    } else {
        view.Paint();
    }
    QImage picture = view.Renderer().SurfaceImage().convertToFormat(QImage::Format_RGB888);
    if (thumbnail > 0) {
        const BoardLayout& layout = view.Layout();
        const Rect square = ThumbnailSquare(layout, picture.width(), picture.height());
        const int side = square.Width();
        picture = picture.copy(square.left, square.top, side, side);
        const Size corner = ThumbnailCorner(layout, square);
        if (corner.width > 0) {
            QPainter painter(&picture);
            painter.fillRect(0, 0, corner.width, corner.height, picture.pixelColor(side - 1, 0));
        }
        if (std::max(picture.width(), picture.height()) != thumbnail)
            picture =
                picture.scaled(thumbnail, thumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (!picture.save(QString::fromLocal8Bit(options.output.c_str()), "PNG")) {
        std::fprintf(stderr, "render: cannot write %s\n", options.output.c_str());
        return 1;
    }
    return 0;
}

}  // namespace kalvano::tool

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kalvano::tool::kRenderHelp, stdout);
        return 0;
    }
    // Called as the tool calls it: argv[0] is the command's name.
    return kalvano::tool::RunRender(argc, argv);
}
