/*
 * Prints the settings with their values and whether each comes from the store or is a default, or,
 * with --path, only where the store lies. The arguments are read first and choose the mode; the
 * path is worked out for both, since the listing names it when the store fails to open.
 * DescribeSettings supplies the lines and reports through a flag whether the store opened, and the
 * lines are gathered into one string before they are written. A registrar object ties the handler
 * to its command name at start-up.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "text/Text.h"
#include "tool/Command.h"

namespace kalvano::tool {
namespace {

int RunSettings(int argc, char** argv) {
    bool pathOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--path") == 0) {
            pathOnly = true;
        } else {
            std::fprintf(stderr, "kalvano-tool settings: unknown argument '%s'\n", argv[i]);
            return 2;
        }
    }
    std::string path = SettingsStore::FilePath(kSettingsApplication).string();
    if (pathOnly) {
        // An empty path means that no place for the store could be found, so there is nothing to
        // print.
        if (path.empty()) {
            std::fputs("kalvano-tool settings: no home folder and no XDG_CONFIG_HOME\n", stderr);
            return 1;
        }
        std::printf("%s\n", path.c_str());
        return 0;
    }
    bool opened = false;
    std::string out;
    // The call sets opened, which is therefore meaningful only from here on.
    for (const SettingDescription& line : DescribeSettings(opened)) {
        AppendUtf16ToUtf8(out, line.name);
        out += " = ";
        AppendUtf16ToUtf8(out, line.value);
        out += line.stored ? " (stored)\n" : " (default)\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    // Comes after the listing on purpose: the defaults still reach stdout, while the message and
    // status 1 tell a script that they are not stored values.
    if (!opened) {
        std::fprintf(
            stderr,
            "kalvano-tool settings: cannot open the settings store %s; showing the defaults\n",
            path.empty() ? "(no home folder)" : path.c_str());
        return 1;
    }
    return 0;
}

const ToolCommandRegistrar kSettings({
    "settings",
    "print every setting as Kalvano reads it at start",
    "usage: kalvano-tool settings [--path]\n\n"
    "Prints every settings value, the twenty colours and the twenty key bindings\n"
    "as Kalvano reads them when it starts, one line each:\n"
    "  NAME = VALUE (stored)    the store holds a usable value\n"
    "  NAME = VALUE (default)   the value is missing, of the wrong kind or size,\n"
    "                           or not read at start, and the default stands\n"
    "Flags print as true/false, colours as 0x00BBGGRR, texts in double quotes,\n"
    "key bindings as key codes (0: no key).\n\n"
    "The store is $XDG_CONFIG_HOME/Kalvano/settings.reg (else ~/.config/Kalvano/...).\n"
    "  --path   print the file's path only\n\n"
    "Exit status: 0, or 1 when the store cannot be opened (the defaults are shown).\n",
    RunSettings,
});

}  // namespace
}  // namespace kalvano::tool
