// kalvano-tool render: drawing needs Qt, which the tool's other commands do
// without, so the work is done by the drawing program kalvano-render, which
// this command becomes (same process, same arguments).

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "tool/Command.h"
#include "tool/RenderHelp.h"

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
    const std::string program = FindRenderProgram();
    if (program.empty()) {
        std::fputs("render: the drawing program kalvano-render is not installed\n", stderr);
        return 1;
    }
    std::fflush(nullptr);
    (void)argc;
    execv(program.c_str(), argv);
    std::fprintf(stderr, "render: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

const ToolCommandRegistrar kRender({"render",
                                    "draw a position of an SGF file as the board view shows it",
                                    kRenderHelp, Run});

}  // namespace
}  // namespace kalvano::tool
