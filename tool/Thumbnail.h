#pragma once

// `kalvano-tool render --thumbnail N` without Qt: the board view's board
// drawn by its own Qt-free code, cut out and shrunk as the drawing program
// does it, for what a file manager asks for every record in a folder.

#include <string>

#include "image/SmoothScale.h"
#include "tool/RenderOptions.h"

namespace kalvano::tool {

struct Thumbnail {
    enum Outcome {
        Drawn,
        // The file cannot be opened or parsed, or has no such game (error
        // says which).
        Failed,
        // Only the drawing program can make this one: the position shows
        // text (letters, numbers or labels on the board) or the engine's
        // analysis, or Qt shrinks a picture by half or less with its painter,
        // whose pixels are not reproduced here.
        NeedsDrawingProgram,
    };
    Outcome outcome = Failed;
    RgbPicture picture;
    std::string error;
};

// options.thumbnail must be above 0.
Thumbnail DrawThumbnail(const RenderOptions& options);

// Whether Qt shrinks a side × side picture to thumbnail × thumbnail with
// its area-averaging smooth scaling (rather than with its painter).
bool ShrinksByAveraging(int side, int thumbnail);

// Whether Qt's painter covers every pixel of a side × side picture scaled
// to thumbnail × thumbnail fully (else the edges are blended with the
// empty picture under them, which the tool leaves to the drawing program).
bool FiltersOntoWholePixels(int side, int thumbnail);

}  // namespace kalvano::tool
