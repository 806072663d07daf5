// kalvano-tool render: drawing the whole view needs Qt, which the tool's
// other commands do without, so that work is done by the drawing program
// kalvano-render, which this command becomes (same process, same
// arguments). A thumbnail, which a file manager asks for every record in a
// folder, is drawn here without Qt whenever it shows nothing that needs a
// font; the others go to the drawing program too.

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "image/PngEncoder.h"
#include "tool/Command.h"
#include "tool/RenderHelp.h"
#include "tool/RenderOptions.h"
#include "tool/Thumbnail.h"

namespace kalvano::tool {
namespace {

// Where the drawing program lies: beside this executable (the build tree),
// else where the install puts it relative to the tool.
std::string FindRenderProgram() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    std::string dir(self, static_cast<std::size_t>(length));
    dir.resize(dir.find_last_of('/') + 1);
    for (const std::string& candidate :
         {dir + "kalvano-render", dir + KALVANO_RENDER_FROM_BIN "/kalvano-render"}) {
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

int Run(int argc, char** argv) {
    RenderOptions options;
    int exitCode = 0;
    if (!ParseRenderOptions(argc, argv, options, exitCode)) return exitCode;
    if (options.thumbnail > 0) {
        const Thumbnail thumbnail = DrawThumbnail(options);
        if (thumbnail.outcome == Thumbnail::Failed) {
            std::fprintf(stderr, "render: %s\n", thumbnail.error.c_str());
            return 1;
        }
        if (thumbnail.outcome == Thumbnail::Drawn) {
            std::string error;
            if (WritePngFile(thumbnail.picture, options.output, error)) return 0;
            std::fprintf(stderr, "render: cannot write %s: %s\n", options.output.c_str(),
                         error.c_str());
            return 1;
        }
    }
    const std::string program = FindRenderProgram();
    if (program.empty()) {
        std::fputs("render: the drawing program kalvano-render is not installed\n", stderr);
        return 1;
    }
    std::fflush(nullptr);
    execv(program.c_str(), argv);
    std::fprintf(stderr, "render: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

const ToolCommandRegistrar kRender({"render",
                                    "draw a position of an SGF file as the board view shows it",
                                    kRenderHelp, Run});

}  // namespace
}  // namespace kalvano::tool
