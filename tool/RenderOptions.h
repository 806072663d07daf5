#pragma once

// The command line of `kalvano-tool render`, read alike by the tool (which
// draws thumbnails itself) and by its drawing program kalvano-render.

#include <string>

#include "image/Geometry.h"

namespace kalvano::tool {

struct RenderOptions {
    const char* file = nullptr;
    std::string output;  // FILE with .png in place of its extension unless -o
    int game = 1;
    int move = 0;       // the position after this move; past the end: the last
    int thumbnail = 0;  // the side of the thumbnail, 0 for the whole view
    Size size{478, 618};
};

// Reads argv[1..] (argv[0] is the command's name). False after printing
// why to stderr, with the exit code to end with.
bool ParseRenderOptions(int argc, char** argv, RenderOptions& options, int& exitCode);

}  // namespace kalvano::tool
