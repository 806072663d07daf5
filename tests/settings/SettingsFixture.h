#pragma once

// Every settings test gets a fresh, empty XDG config folder of its own, and
// helpers to look at the store from outside: its file's bytes, and what a
// fresh process (kalvano-tool settings) reads from it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "settings/SettingsStore.h"

namespace kalvano::test {

class SettingsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kalvano-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        setenv("XDG_CONFIG_HOME", pattern, 1);
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::permissions(home_, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(home_, error);
        unsetenv("XDG_CONFIG_HOME");
    }

    std::filesystem::path Folder() const { return home_ / "Kalvano"; }
    std::filesystem::path File() const { return Folder() / "settings.reg"; }

    void WriteStoreFile(const std::string& bytes) {
        std::filesystem::create_directories(Folder());
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
    }
    // A store file holding one section of the given value lines.
    void WriteValues(const std::string& lines) {
        WriteStoreFile(
            "Windows Registry Editor Version "
            "5.00\n\n[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\n" +
            lines);
    }
    std::string ReadStoreFile() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs `kalvano-tool settings` in a fresh process; returns its output
    // and sets `status` to its exit status.
    static std::string RunTool(int& status) {
        std::string command =
            std::string("'") + KALVANO_BINARY_DIR + "/tool/kalvano-tool' settings 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        if (!pipe) {
            status = -1;
            return out;
        }
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        int raw = pclose(pipe);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return out;
    }
    // The tool's lines by value name: "VALUE (stored)" or "VALUE (default)".
    static std::map<std::string, std::string> ToolLines() {
        int status = 0;
        std::istringstream lines(RunTool(status));
        EXPECT_EQ(status, 0);
        std::map<std::string, std::string> result;
        std::string line;
        while (std::getline(lines, line)) {
            std::size_t eq = line.find(" = ");
            if (eq != std::string::npos) result[line.substr(0, eq)] = line.substr(eq + 3);
        }
        return result;
    }

    std::filesystem::path home_;
};

}  // namespace kalvano::test
