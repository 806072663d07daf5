/*
 * Holds the render command's help as one constant, which is also the message printed to stderr
 * when no FILE is given.
 */
#pragma once

// The text of `kalvano-tool render --help`, shared by the tool and its
// drawing program.

namespace kalvano::tool {

// The defaults and limits in this text repeat those of RenderOptions and ParseRenderOptions, such
// as 478x618 and 16..2048, so a change there has to be made here too.
inline constexpr char kRenderHelp[] =
    "usage: kalvano-tool render FILE [--game N] [--move M] [--size WxH | --thumbnail N] [-o "
    "OUT.png]\n\n"
    "Draws the board view for a position of FILE, as the program shows it, and\n"
    "writes it as a PNG (default: FILE with .png in place of its extension).\n\n"
    "  --game N    the Nth game of a collection (from 1; default 1)\n"
    "  --move M    the position after move M of the main line (default: the\n"
    "              start, as the program shows a file it opens; a number past\n"
    "              the end gives the last position)\n"
    "  --size WxH  the view's client size in pixels (default 478x618)\n"
    "  --thumbnail N  the board alone, without the strips above and below it,\n"
    "              fitted into N x N pixels (16..2048); the position is the\n"
    "              last one unless --move says otherwise\n"
    "  -o OUT.png  where to write the picture\n";

}  // namespace kalvano::tool
