#pragma once

// The sub-commands of kalvano-tool. Each Cmd*.cpp file registers its own
// commands with a static ToolCommandRegistrar, so adding a command touches
// no other file.

namespace kalvano::tool {

struct ToolCommand {
    const char* name;                   // as typed after kalvano-tool
    const char* summary;                // one line for the command list
    const char* help;                   // the whole text of `kalvano-tool NAME --help`
    int (*run)(int argc, char** argv);  // argv[0] is the command name
};

struct ToolCommandRegistrar {
    explicit ToolCommandRegistrar(const ToolCommand& command);
};

// True when an argument list asks for help (--help or -h anywhere).
bool WantsHelp(int argc, char** argv);

// A decimal count from 0 read from an argument; false for anything else.
// One too large for an int reads as INT_MAX: a move number past the end of
// any game still means "the end".
bool ParseCount(const char* text, int& value);

}  // namespace kalvano::tool
