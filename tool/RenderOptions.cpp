/*
 * Turns the arguments of the render command into a RenderOptions. One pass reads the options, each
 * taking the argument after it as its value; then come the checks and defaults that depend on
 * several options together. A failure prints to stderr, sets exitCode to 2 and returns false,
 * while success leaves exitCode alone.
 */
#include "tool/RenderOptions.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "tool/RenderHelp.h"

namespace kalvano::tool {
namespace {

// The whole text must be a number: "12x", " 12", "+12", an empty text and a value too large for an
// int all fail. A minus sign is accepted, so callers check the range themselves.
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

bool Fail(int& exitCode, const char* message) {
    std::fputs(message, stderr);
    exitCode = 2;
    return false;
}

}  // namespace

bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, int& exitCode) {
    options = RenderOptions{};
    // -1 stands for no --move at all. An explicit --move 0 thus still gives the start position for
    // a thumbnail, whose default is the last one.
    int move = -1;
    bool sized = false, named = false;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--game") == 0 && hasValue) {
            if (!ParseInt(argv[++i], options.game) || options.game < 1)
                return Fail(exitCode, "render: bad --game\n");
        } else if (std::strcmp(argv[i], "--move") == 0 && hasValue) {
            if (!ParseInt(argv[++i], move) || move < 0)
                return Fail(exitCode, "render: bad --move\n");
        } else if (std::strcmp(argv[i], "--size") == 0 && hasValue) {
            if (!ParseSize(argv[++i], options.size))
                return Fail(exitCode, "render: bad --size (WxH, 64..4096)\n");
            sized = true;
        } else if (std::strcmp(argv[i], "--thumbnail") == 0 && hasValue) {
            if (!ParseInt(argv[++i], options.thumbnail) || options.thumbnail < 16 ||
                options.thumbnail > 2048)
                return Fail(exitCode, "render: bad --thumbnail (16..2048)\n");
        } else if (std::strcmp(argv[i], "-o") == 0 && hasValue) {
            options.output = argv[++i];
            named = true;
        } else if (argv[i][0] == '-' || options.file) {
            // Also reached by a known option that is the last argument and so has no value, and by
            // a second file name.
            std::fprintf(stderr, "render: unexpected argument '%s' (see --help)\n", argv[i]);
            exitCode = 2;
            return false;
        } else {
            options.file = argv[i];
        }
    }
    if (!options.file) return Fail(exitCode, kRenderHelp);
    if (sized && options.thumbnail > 0)
        return Fail(exitCode, "render: --size and --thumbnail exclude each other\n");
    // A file manager's thumbnail shows how the game ended.
    options.move = move >= 0 ? move : options.thumbnail > 0 ? 1 << 30 : 0;
    if (!named) {
        std::string output = options.file;
        // A dot counts as the start of an extension only after the last slash: "a.b/game" becomes
        // "a.b/game.png", not "a.png".
        const std::size_t dot = output.find_last_of('.');
        const std::size_t slash = output.find_last_of('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            output.resize(dot);
        options.output = output + ".png";
    }
    return true;
}

}  // namespace kalvano::tool
