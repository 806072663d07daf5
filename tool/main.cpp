/*
 * Finds the command named by argv[1] among the registered ones and runs it. Registrars fill the
 * list during static initialisation, before main reads it. A command gets the arguments shifted by
 * one, so that its own name is argv[0], and its return value becomes the exit code; a missing or
 * unknown command gives 2.
 */
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tool/Command.h"

namespace kalvano::tool {
namespace {

// A static inside the function is built on first use. Registrars in different source files run in
// no fixed order, so a plain global might not exist yet when the first one adds its command.
std::vector<ToolCommand>& Commands() {
    static std::vector<ToolCommand> commands;
    return commands;
}

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: kalvano-tool COMMAND [ARGS]\n"
        "       kalvano-tool COMMAND --help\n"
        "       kalvano-tool --version\n\n"
        "Works on SGF files, settings and positions with Kalvano's own code.\n\n"
        "commands:\n",
        out);
    // Sorted in a copy, as the order of registration may differ from one link to another.
    std::vector<ToolCommand> sorted = Commands();
    std::sort(sorted.begin(), sorted.end(), [](const ToolCommand& a, const ToolCommand& b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    for (const ToolCommand& command : sorted)
        std::fprintf(out, "  %-10s %s\n", command.name, command.summary);
}

}  // namespace

ToolCommandRegistrar::ToolCommandRegistrar(const ToolCommand& command) {
    Commands().push_back(command);
}

bool WantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

bool ParseCount(const char* text, int& value) {
    const char* end = text + std::strlen(text);
    if (text == end || *text < '0' || *text > '9') return false;
    // On overflow from_chars still moves ptr past all the digits, so "99999999999" reads as
    // INT_MAX while "99999999999x" fails.
    const auto [ptr, ec] = std::from_chars(text, end, value);
    if (ptr != end) return false;
    if (ec == std::errc::result_out_of_range) value = INT_MAX;
    return ec == std::errc() || ec == std::errc::result_out_of_range;
}

}  // namespace kalvano::tool

int main(int argc, char** argv) {
    using namespace kalvano::tool;
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::puts("kalvano-tool " KALVANO_VERSION);
        return 0;
    }
    for (const ToolCommand& command : Commands()) {
        if (std::strcmp(command.name, argv[1]) != 0) continue;
        // Tested before run, so a --help anywhere after the command name prints the help and the
        // command does nothing.
        if (WantsHelp(argc - 1, argv + 1)) {
            std::fputs(command.help, stdout);
            return 0;
        }
        return command.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "kalvano-tool: unknown command '%s' (see kalvano-tool --help)\n", argv[1]);
    return 2;
}
