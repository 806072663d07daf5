// kalvano-render, the drawing half of `kalvano-tool render`: draws the board
// view of one position of an SGF file with the program's own drawing code,
// offscreen, into a PNG. A program of its own so that the tool's other
// commands start without Qt.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/QtText.h"
#include "platform/ScriptedPlatform.h"
#include "tool/RenderHelp.h"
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

bool ParseInt(const char* text, int& value) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

bool ParseSize(const char* text, Size& size) {
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    std::string width(text, x);
    return ParseInt(width.c_str(), size.width) && ParseInt(x + 1, size.height) &&
           size.width >= 64 && size.height >= 64 && size.width <= 4096 && size.height <= 4096;
}

}  // namespace

int RunRender(int argc, char** argv) {
    const char* file = nullptr;
    const char* out = nullptr;
    int game = 1, move = -1, thumbnail = 0;
    Size size{478, 618};
    bool sized = false;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--game") == 0 && hasValue) {
            if (!ParseInt(argv[++i], game) || game < 1)
                return std::fprintf(stderr, "render: bad --game\n"), 2;
        } else if (std::strcmp(argv[i], "--move") == 0 && hasValue) {
            if (!ParseInt(argv[++i], move) || move < 0)
                return std::fprintf(stderr, "render: bad --move\n"), 2;
        } else if (std::strcmp(argv[i], "--size") == 0 && hasValue) {
            if (!ParseSize(argv[++i], size))
                return std::fprintf(stderr, "render: bad --size (WxH, 64..4096)\n"), 2;
            sized = true;
        } else if (std::strcmp(argv[i], "--thumbnail") == 0 && hasValue) {
            if (!ParseInt(argv[++i], thumbnail) || thumbnail < 16 || thumbnail > 2048)
                return std::fprintf(stderr, "render: bad --thumbnail (16..2048)\n"), 2;
        } else if (std::strcmp(argv[i], "-o") == 0 && hasValue) {
            out = argv[++i];
        } else if (argv[i][0] == '-' || file) {
            std::fprintf(stderr, "render: unexpected argument '%s' (see --help)\n", argv[i]);
            return 2;
        } else {
            file = argv[i];
        }
    }
    if (!file) {
        std::fputs(kRenderHelp, stderr);
        return 2;
    }
    if (sized && thumbnail > 0)
        return std::fprintf(stderr, "render: --size and --thumbnail exclude each other\n"), 2;
    // A file manager's thumbnail shows how the game ended.
    if (move < 0) move = thumbnail > 0 ? 1 << 30 : 0;
    std::string output = out ? out : file;
    if (!out) {
        const std::size_t dot = output.find_last_of('.');
        const std::size_t slash = output.find_last_of('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            output.resize(dot);
        output += ".png";
    }

    // Always offscreen: a thumbnailer or a script runs without a display, or
    // with one that must not get a window.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    char name[] = "kalvano-tool";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);

    platform::ScriptedPlatform platform;
    OffscreenHost host(size);
    BoardView view(platform, host);
    view.Create();
    view.Controller().OpenFile(platform::FromQString(QString::fromLocal8Bit(file)), false, false);
    if (!platform.messages.empty()) {
        std::fprintf(stderr, "render: cannot open or parse %s\n", file);
        return 1;
    }
    if (game > 1) {
        if (game > view.Controller().document.GameCount() ||
            !view.Controller().document.collection.SelectGame(game - 1)) {
            std::fprintf(stderr, "render: %s has %d game(s)\n", file,
                         view.Controller().document.GameCount());
            return 1;
        }
        view.Controller().document.AdoptCurrentGame(false);
        view.ComputeLayout();
    }
    if (move > 0) {
        view.Controller().document.GoToMove(move);
        view.Controller().statusShowsGame = true;
    }
    if (thumbnail > 0) {
        view.Controller().showCoordinates = false;  // the field only: the user's setting stays
        // A view large enough that its board covers the thumbnail, so the
        // picture is only ever made smaller.
        const int board = view.Layout().boardRect.Width() + view.Layout().cellSize / 4;
        if (board < thumbnail) {
            const int width = (size.width * thumbnail + board - 1) / board + 1;
            host.SetClientSize({width, size.height * width / size.width + 1});
            view.ComputeLayout();
        }
    }
    view.Paint();
    QImage picture = view.Renderer().SurfaceImage().convertToFormat(QImage::Format_RGB888);
    if (thumbnail > 0) {
        // The board and the edge stones, which reach an eighth of a cell
        // past it; the coordinates stay outside.
        const BoardLayout& layout = view.Layout();
        const int margin = (layout.cellSize + 7) / 8;
        const Rect board = layout.boardRect;
        const int left = std::max(board.left - margin, 0),
                  top = std::max(board.top - margin, layout.statusRect.bottom);
        const int right = std::min(board.right + margin, picture.width());
        const int bottom = std::min(board.bottom + margin, picture.height());
        const int side = std::min(right - left, bottom - top);
        picture = picture.copy(left, top, side, side);
        // The side-to-move dot sits in the corner left of and above the
        // board, where no stone reaches: that corner takes the colour of the
        // opposite one.
        const int cornerWidth = board.left - left, cornerHeight = board.top - top;
        if (cornerWidth > 0 && cornerHeight > 0) {
            QPainter painter(&picture);
            painter.fillRect(0, 0, cornerWidth, cornerHeight, picture.pixelColor(side - 1, 0));
        }
        if (std::max(picture.width(), picture.height()) != thumbnail)
            picture =
                picture.scaled(thumbnail, thumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (!picture.save(QString::fromLocal8Bit(output.c_str()), "PNG")) {
        std::fprintf(stderr, "render: cannot write %s\n", output.c_str());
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
