/*
 * Tests reading and saving against a real file system: files, links and a fifo are made in the
 * fixture's temporary folder, the functions under test run on them, and the outcome is looked at
 * with std::filesystem and stat. The identity filled in by ReadRegularFile or ReplaceFile is later
 * handed to CheckBeforeSave, which compares it with what the path holds by then, so the order is
 * read or write, disturb, check. Work that could block, or that has to come from another process,
 * runs in a forked child. Steps needing a file owned by someone else run only as root.
 */
#include "io/File.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/TempFolder.h"

namespace kalvano {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, as an empty one does, so the tests compare
// with text that is not empty.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncates and rewrites in place, so an existing file keeps its inode and a link is written
// through. The stream is a temporary, closed at the end of the statement, so the bytes are there
// for the next line.
void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs work in a child process, which must end within the time limit (a
// read that blocks would hang the test otherwise). The child's exit status,
// or -1 when it had to be killed.
int InChildWithin(std::chrono::milliseconds limit, const std::function<int()>& work) {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
    // which would otherwise print test output twice. Only the low 8 bits of the result reach the
    // parent, so work must return 0 to 255.
    if (child == 0) ::_exit(work());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs, so the loop polls every 5 ms.
    // After a kill the second waitpid blocks, to collect the child and leave no zombie.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal, such as a crash, also gives -1, which no exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct FileTest : ::testing::Test {
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Must stay declared before folder, whose initialiser reads its path.
    kalvano::test::TempFolder temp{"kalvano-io"};
    fs::path folder = temp.Path();
};

TEST_F(FileTest, ReadsRefuseEverythingButRegularFilesWithoutWaiting) {
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    Put(folder / "game.sgf", "(;GM[1])");
    struct Case {
        const char* name;
        std::string path;
        ReadStatus expected;
    };
    // Opening a fifo for reading normally waits for a writer, and /dev/zero never ends, hence the
    // child and its time limit. A path below a regular file fails with ENOTDIR rather than ENOENT,
    // and counts as missing all the same.
    const Case cases[] = {
        {"regular", (folder / "game.sgf").string(), ReadStatus::Ok},
        {"fifo without a writer", (folder / "fifo").string(), ReadStatus::NotRegular},
        {"folder", folder.string(), ReadStatus::NotRegular},
        {"device", "/dev/zero", ReadStatus::NotRegular},
        {"missing", (folder / "none").string(), ReadStatus::Missing},
        {"under a file", (folder / "game.sgf" / "x").string(), ReadStatus::Missing},
    };
    for (const Case& c : cases) {
        const int status = InChildWithin(std::chrono::seconds(1), [&c] {
            std::string bytes = "untouched";
            const ReadStatus read = ReadRegularFile(c.path, bytes);
            // 100 marks a refused read that altered the caller's string; it has to differ from
            // every ReadStatus value expected above.
            if (read != ReadStatus::Ok && bytes != "untouched") return 100;
            return static_cast<int>(read);
        });
        EXPECT_EQ(status, static_cast<int>(c.expected)) << c.name;
    }
}

TEST_F(FileTest, ReadHonoursTheLimitAndReportsTheIdentity) {
    const fs::path path = folder / "data";
    Put(path, std::string(1000, 'x'));
    std::string bytes;
    FileIdentity identity;
    // The limit is inclusive: 1000 bytes are too many for 999 and fit 1000.
    EXPECT_EQ(ReadRegularFile(path.string(), bytes, 999), ReadStatus::TooLarge);
    EXPECT_TRUE(bytes.empty());
    ASSERT_EQ(ReadRegularFile(path.string(), bytes, 1000, &identity), ReadStatus::Ok);
    EXPECT_EQ(bytes, std::string(1000, 'x'));
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(identity.known);
    EXPECT_EQ(identity.inode, info.st_ino);
    EXPECT_EQ(identity.size, 1000);
    EXPECT_FALSE(identity.throughLink);
    fs::create_symlink(path, folder / "link");
    ASSERT_EQ(ReadRegularFile((folder / "link").string(), bytes, 1000, &identity), ReadStatus::Ok);
    EXPECT_TRUE(identity.throughLink);
    // Through the link the inode is still that of the file behind it; throughLink alone tells the
    // two reads apart.
    EXPECT_EQ(identity.inode, info.st_ino);
}

// A regular file holding more than its size says (the kernel's files say
// 0) is read to its end, and the limit still holds past the size.
TEST_F(FileTest, ReadGoesPastTheSizeTheFileStates) {
    const std::string path = "/proc/self/cmdline";
    std::ifstream in(path, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(expected.empty());
    std::string bytes;
    ASSERT_EQ(ReadRegularFile(path, bytes), ReadStatus::Ok);
    EXPECT_EQ(bytes, expected);
    // The stated size is 0 here, so these two limits can only be judged by the bytes really read:
    // exactly the length passes, one less does not.
    ASSERT_EQ(ReadRegularFile(path, bytes, expected.size()), ReadStatus::Ok);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(ReadRegularFile(path, bytes, expected.size() - 1), ReadStatus::TooLarge);
}

TEST_F(FileTest, ReplaceFollowsOnlyTheUsersOwnLinks) {
    const fs::path real = folder / "real.sgf";
    const fs::path link = folder / "link.sgf";
    Put(real, "old");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real, link);
    FileIdentity written;
    ASSERT_TRUE(ReplaceFile(link.string(), "new", {}, &written));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(real), "new");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(written.throughLink);
    // The identity returned by the save describes the new file, so a following save needs no fresh
    // read to be found Safe.
    EXPECT_EQ(CheckBeforeSave(link.string(), written), SaveCheck::Safe);

    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    // lchown changes the owner of the link itself; chown would follow it and give away real.sgf.
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    EXPECT_EQ(CheckBeforeSave(link.string(), FileIdentity{}), SaveCheck::ForeignLink);
    // The target is the link's own path, so the save takes the link's place instead of reaching
    // the file behind it.
    EXPECT_EQ(ReplaceTarget(link.string()), link.string());
    ASSERT_TRUE(ReplaceFile(link.string(), "mine", {}, &written));
    EXPECT_FALSE(fs::is_symlink(link)) << "the link itself was replaced";
    EXPECT_EQ(Contents(link), "mine");
    EXPECT_EQ(Contents(real), "new") << "the file behind another user's link is untouched";
}

TEST_F(FileTest, PrivateFilesAreTheUsersAloneAndReplaceWhatIsInTheWay) {
    const fs::path copy = folder / "recovery.sgf";
    const fs::path elsewhere = folder / "elsewhere";
    Put(elsewhere, "keep");
    fs::create_symlink(elsewhere, copy);
    // With the mask cleared, the 0600 checked below must come from the save itself and not from a
    // strict umask of whoever runs the tests. The mask belongs to the whole process, so the save
    // is checked with EXPECT, which goes on to restore it, where ASSERT would return early.
    const mode_t mask = ::umask(0);
    ReplaceOptions options;
    // The link in the way is the user's own, which an ordinary save would follow; a private file
    // replaces it.
    options.privateFile = true;
    EXPECT_TRUE(ReplaceFile(copy.string(), "copy", options));
    ::umask(mask);
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_EQ(Contents(elsewhere), "keep");
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A save killed before its rename leaves NAME.XXXXXXXX.tmp; the next save
// into the folder removes such files of the user's once they are a minute
// old, and nothing that merely looks like one.
TEST_F(FileTest, StaleTemporaryFilesGoWithTheNextSave) {
    Put(folder / "game.sgf", "old");
    Put(folder / "other.sgf", "old");
    // The times are set after the writing, since Put would bring the modification time back to
    // now.
    const auto age = [this](const char* name, int seconds) {
        Put(folder / name, "half");
        const timespec then[2] = {{std::time(nullptr) - seconds, 0},
                                  {std::time(nullptr) - seconds, 0}};
        ::utimensat(AT_FDCWD, (folder / name).c_str(), then, 0);
    };
    age("game.sgf.0a1b2c3d.tmp", 120);    // stale
    age("other.sgf.zzzzzzzz.tmp", 3600);  // stale, beside another file
    age(".kalvano-k3y9ab00.tmp", 120);    // stale, for a very long name
    age("game.sgf.4e5f6g7h.tmp", 5);      // another save may be writing it
    age("notes.abcdefgh.tmp", 3600);      // nothing called "notes" here
    age("game.sgf.ABCDEFGH.tmp", 3600);   // not our alphabet
    age("game.sgf.abcdefg.tmp", 3600);    // too short
    std::set<std::string> kept = {"game.sgf",
                                  "other.sgf",
                                  "game.sgf.4e5f6g7h.tmp",
                                  "notes.abcdefgh.tmp",
                                  "game.sgf.ABCDEFGH.tmp",
                                  "game.sgf.abcdefg.tmp"};
    if (::geteuid() == 0) {
        age("other.sgf.00000000.tmp", 3600);  // someone else's
        // Changing the owner leaves the modification time an hour old, so only the owner can be
        // what spares this file.
        ASSERT_EQ(::chown((folder / "other.sgf.00000000.tmp").c_str(), 65534, 65534), 0);
        kept.insert("other.sgf.00000000.tmp");
    }
    ASSERT_TRUE(ReplaceFile((folder / "game.sgf").string(), "new"));
    // Comparing the whole folder also shows that the save left no temporary file of its own.
    EXPECT_EQ(Names(), kept);
}

// The attack a save must not fall for: between the read and the save,
// another process (here a child, as another user would be) swaps the file.
TEST_F(FileTest, ASaveSeesWhatAnotherProcessDidToTheFileSinceTheRead) {
    const fs::path game = folder / "game.sgf";
    const fs::path bashrc = folder / "bashrc";
    struct Case {
        const char* name;
        void (*swap)(const fs::path& game, const fs::path& bashrc);
        SaveCheck expected;
        bool rootOnly;
    };
    // Rewriting in place keeps the inode but grows the file from 8 to 18 bytes, so it shows even
    // if the clock's step is too coarse. The replacement file holds the same bytes as the
    // original, so there only the identity can give it away.
    const Case cases[] = {
        {"untouched", [](const fs::path&, const fs::path&) {}, SaveCheck::Safe, false},
        {"rewritten in place",
         [](const fs::path& g, const fs::path&) { Put(g, "(;GM[1]C[changed])"); },
         SaveCheck::Changed, false},
        {"replaced by another file",
         [](const fs::path& g, const fs::path&) {
             // The new file is written while the old one still exists, so the two cannot share an
             // inode number; removing first could let it be reused.
             Put(g.string() + ".new", "(;GM[1])");
             fs::rename(g.string() + ".new", g);
         },
         SaveCheck::Replaced, false},
        {"replaced by a link",
         [](const fs::path& g, const fs::path& b) {
             fs::remove(g);
             fs::create_symlink(b, g);
         },
         SaveCheck::NewLink, false},
        {"replaced by another user's link",
         [](const fs::path& g, const fs::path& b) {
             fs::remove(g);
             fs::create_symlink(b, g);
             if (::lchown(g.c_str(), 65534, 65534) != 0) ::_exit(1);
         },
         SaveCheck::ForeignLink, true},
    };
    for (const Case& c : cases) {
        if (c.rootOnly && ::geteuid() != 0) continue;
        // An earlier case may have left a link to bashrc here. Removing takes away the link
        // itself, whereas Put alone would write through it.
        fs::remove(game);
        Put(game, "(;GM[1])");
        Put(bashrc, "echo hello\n");
        FileIdentity read;
        std::string bytes;
        ASSERT_EQ(ReadRegularFile(game.string(), bytes, 1 << 20, &read), ReadStatus::Ok);
        // The child must end with 0, so a swap that could not be set up, such as a failed lchown,
        // stops the test instead of passing for a verdict.
        ASSERT_EQ(InChildWithin(std::chrono::seconds(5),
                                [&] {
                                    c.swap(game, bashrc);
                                    return 0;
                                }),
                  0)
            << c.name;
        EXPECT_EQ(CheckBeforeSave(game.string(), read), c.expected) << c.name;
        EXPECT_EQ(Contents(bashrc), "echo hello\n") << c.name;
    }
}

TEST_F(FileTest, PrivateFoldersAreTheUsersAndShut) {
    const fs::path mine = folder / "mine";
    fs::create_directory(mine);
    ::chmod(mine.c_str(), 0700);
    EXPECT_TRUE(IsPrivateFolder(mine.string()));
    ::chmod(mine.c_str(), 0770);
    EXPECT_FALSE(IsPrivateFolder(mine.string()));
    ::chmod(mine.c_str(), 0700);
    fs::create_directory_symlink(mine, folder / "link");
    // The folder behind the link passed a moment ago with the same mode, so it is the link that is
    // refused.
    EXPECT_FALSE(IsPrivateFolder((folder / "link").string()));
    EXPECT_FALSE(IsPrivateFolder((folder / "none").string()));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(mine.c_str(), 65534, 65534), 0);
        // The mode is still 0700, so the owner alone decides here.
        EXPECT_FALSE(IsPrivateFolder(mine.string()));
    }
}

}  // namespace
}  // namespace kalvano
