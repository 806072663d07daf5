#pragma once

// A fresh folder of the test's own in the temporary folder ($TMPDIR or
// /tmp), made with mkdtemp and removed with everything in it at the end, so
// that two runs at once, or runs by two users, never meet in fixed names.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kalvano::test {

class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix = "kalvano-test") {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / (prefix + "-XXXXXX")).string();
        if (error) pattern = "/tmp/" + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot make a folder like " << pattern;
    }
    ~TempFolder() {
        if (path_.empty()) return;
        MakeRemovable(path_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // A path inside the folder, as text.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    // Tests may leave a folder shut (read-only, no search): open it again so
    // that it can be emptied. Links are not followed.
    static void MakeRemovable(const std::filesystem::path& folder) {
        namespace fs = std::filesystem;
        std::error_code error;
        if (!fs::is_directory(fs::symlink_status(folder, error))) return;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            MakeRemovable(it->path());
    }

    std::filesystem::path path_;
};

}  // namespace kalvano::test
