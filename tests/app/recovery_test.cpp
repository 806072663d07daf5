/*
 * Runs the recovery copy of an unsaved game end to end: a real frame and keeper work on a scripted
 * platform, whose clock and dialog answers the tests supply, while the copy is a real file in a
 * temporary folder. A test opens or plays a game, lets the keeper look at it through Check() or
 * advanced time, and then inspects the file. The restore tests go on with Crash() and Launch(),
 * queue an answer and call Start(), whose result tells whether a game came back. The answer has to
 * be queued first, because Start() asks its question before it returns.
 */
#include "app/Recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/MainFrame.h"
#include "platform/ScriptedPlatform.h"
#include "resources/Strings.h"
#include "sgf/SgfFile.h"
#include "tests/app/AppTestSupport.h"
#include "text/Text.h"

namespace kalvano {
namespace {

using platform::MessageAnswer;

// A file that cannot be opened gives an empty string, just as an empty file does; Crash() relies
// on this to notice a missing copy.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the bytes are flushed and the file is closed before Put() returns.
// An existing file keeps its mode; a new one gets its mode from the umask.
void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The mask drops the file type and keeps the permission and special bits, so a regular file's
// 0100600 comes back as 0600. The -1 for a failed stat equals no real mode.
int Mode(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// The program as main() puts it together: a frame on the scripted platform
// and a keeper beside it, the state folder in a temporary place (two levels
// that do not exist yet).
struct RecoveryFixture : ::testing::Test {
    // The application object has to exist before Launch() creates widgets. Only the folder's name
    // is made up here; the folder itself is left for the keeper or the test to create.
    RecoveryFixture() {
        test::App();
        folder = dir.path().toStdString() + "/state/Kalvano";
        Launch();
    }
    // The old keeper goes first because it was given the view of the frame that is replaced next.
    // Ending a started keeper is a normal end and removes its copy, so a test that wants a copy
    // left over calls Crash() before this. The platform stays the same, with its recorded messages
    // and queued answers.
    void Launch() {
        keeper.reset();
        frame = std::make_unique<MainFrame>(platform);
        frame->Create();
        keeper = std::make_unique<RecoveryKeeper>(platform, frame->View(), folder);
    }
    // A crash: the program is gone without its normal end, the copy stays.
    void Crash() {
        // The bytes are read while the keeper lives, since its normal end deletes the file; they
        // are put back once it is gone.
        const std::string copy = Slurp(keeper->CopyPath());
        // A fatal assertion in a helper returns from the helper only; the calling test runs on.
        ASSERT_FALSE(copy.empty());
        keeper.reset();
        frame.reset();
        Put(folder + "/recovery.sgf", copy);
        ::chmod((folder + "/recovery.sgf").c_str(), 0600);
    }
    std::string Game(const std::string& name, const std::string& text) {
        const std::string path = dir.path().toStdString() + "/" + name;
        Put(path, text);
        return path;
    }
    GameController& Controller() { return frame->Controller(); }
    // The colour comes from the side to move, so calls in a row alternate. Row and column count
    // from 0, and SGF writes the column first: Play(2, 6) by White is W[gc].
    void Play(int row, int col) {
        GameDocument& document = Controller().document;
        ASSERT_TRUE(document.PlayMove(row, col, document.board.sideToMove, false));
    }
    // The moves of the main line of the copy, as any SGF reader sees them.
    std::string CopyMoves() {
        GameCollection copy;
        // The text returned on failure matches no expected move list, so a missing copy cannot
        // pass for one without moves.
        if (!ReadFile(copy, keeper->CopyPath())) return "(unreadable)";
        std::string moves;
        // Following first children leaves variations out. A node without a move, such as the root,
        // adds nothing; B[ee] then W[cc] gives "Bee Wcc " with its trailing space.
        for (GameNode* node = copy.Root(); node; node = node->FirstChild()) {
            for (const char* id : {"B", "W"}) {
                std::u16string value = node->GetValueByName(AsciiToUtf16(id));
                if (!value.empty()) moves += std::string(id) + Utf16ToUtf8(value) + " ";
            }
        }
        return moves;
    }

    // Members are destroyed from last to first: the keeper before the frame, both before the
    // platform, and the temporary folder after all of them.
    QTemporaryDir dir;
    std::string folder;
    platform::ScriptedPlatform platform;
    std::unique_ptr<MainFrame> frame;
    std::unique_ptr<RecoveryKeeper> keeper;
};

TEST_F(RecoveryFixture, CopyFollowsChangesPrivatelyAndGoesOnSaveAndNormalEnd) {
    const std::string game = Game("game.sgf", "(;GM[1]FF[4]SZ[9];B[ee])");
    Controller().OpenFile(Utf8ToUtf16(game), false, false);
    EXPECT_FALSE(keeper->Start());
    keeper->SetCheapWriteLimit(60 * 1000);  // a slow disk must not change the test
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(Exists(keeper->CopyPath())) << "nothing unsaved, nothing kept";

    // The move must follow B[ee], so that it is White's and extends the main line.
    Controller().document.GoToEnd();
    Play(2, 2);
    platform.Advance(RecoveryKeeper::kCheckIntervalMs);
    ASSERT_TRUE(Exists(keeper->CopyPath()));
    EXPECT_EQ(CopyMoves(), "Bee Wcc ");
    EXPECT_EQ(Mode(keeper->CopyPath()), 0600);
    EXPECT_EQ(Mode(folder), 0700);
    // No temporary file may be left beside the finished copy.
    EXPECT_FALSE(Exists(keeper->CopyPath() + ".tmp"));

    Play(3, 3);  // every move, while writing is cheap
    platform.Advance(RecoveryKeeper::kCheckIntervalMs);
    EXPECT_EQ(CopyMoves(), "Bee Wcc Bdd ");
    // Writes are counted because rewriting the same bytes would not show in the file's contents.
    const int writes = keeper->WriteCount();
    platform.Advance(60 * 1000);
    EXPECT_EQ(keeper->WriteCount(), writes) << "an idle game is not written again";

    platform.saveAnswers.push_back(Utf8ToUtf16(game));
    ASSERT_TRUE(Controller().Save());
    platform.Advance(RecoveryKeeper::kCheckIntervalMs);
    EXPECT_FALSE(Exists(keeper->CopyPath())) << "saved";

    Play(6, 6);
    keeper->Check();
    ASSERT_TRUE(Exists(keeper->CopyPath()));
    keeper.reset();  // the program ends normally (the user said No to saving)
    EXPECT_FALSE(Exists(folder + "/recovery.sgf"));
}

TEST_F(RecoveryFixture, OpeningAnotherFileDropsTheCopy) {
    keeper->Start();
    Play(3, 3);
    keeper->Check();
    ASSERT_TRUE(Exists(keeper->CopyPath()));
    Controller().OpenFile(Utf8ToUtf16(Game("other.sgf", "(;GM[1]SZ[19])")), false, false);
    // The newly opened file has no changes, so this look finds nothing to keep and drops the copy
    // of the game before it.
    keeper->Check();
    EXPECT_FALSE(Exists(keeper->CopyPath()));
}

TEST_F(RecoveryFixture, CostlyWritesWaitAtMostThirtySeconds) {
    // Slow to write, or simply large: the second change waits.
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "a file of more than a megabyte" : "a slow disk");
        // Each round needs a new keeper, or the limit of 0 set for the slow disk would still hold
        // for the large file.
        Launch();
        // 1100 * 1024 is 1,126,400 bytes, just over a megabyte of 1,048,576.
        const std::string comment = large ? std::string(1100 * 1024, 'c') : "c";
        Controller().OpenFile(Utf8ToUtf16(Game("game.sgf", "(;GM[1]SZ[19]C[" + comment + "])")),
                              false, false);
        keeper->Start();
        // With a limit of 0 even a quick write counts as costly, so the test needs no slow disk.
        if (!large) keeper->SetCheapWriteLimit(0);
        Play(3, 3);
        keeper->Check();
        EXPECT_EQ(CopyMoves(), "Bdd ") << "the first change is kept at once";
        Play(4, 4);
        // Stops one second short of the longest wait; the next step of 1000 ms completes it and
        // the waiting move is written.
        platform.Advance(RecoveryKeeper::kLongestWaitMs - 1000);
        EXPECT_EQ(CopyMoves(), "Bdd ");
        platform.Advance(1000);
        EXPECT_EQ(CopyMoves(), "Bdd Wee ");
    }
}

TEST_F(RecoveryFixture, YesRestoresTheGameModifiedWithItsPathAndEveryCharacter) {
    // A path SGF would choke on, and a comment the code page cannot hold.
    const std::string game = Game("партия (1) [a].sgf", "(;GM[1]FF[4]SZ[9]C[x];B[ee])");
    Controller().OpenFile(Utf8ToUtf16(game), false, false);
    ASSERT_EQ(Controller().document.collection.encoding, "Windows-1251");
    keeper->Start();
    Controller().document.GoToEnd();
    Play(2, 2);
    // The Chinese character is not in Windows-1251, so the copy must hold text that the game's own
    // encoding cannot.
    Controller().document.SetComment(u"Ход \u4e00 ok");
    // Back at B[ee], the next move starts a second variation: W[cc] with the comment stays the
    // first child, and W[dd] becomes the current node.
    Controller().document.Back();
    Play(3, 3);  // a second line, where the user stays
    keeper->Check();
    Crash();

    Launch();
    platform.messageAnswers.push_back(MessageAnswer::Yes);
    EXPECT_TRUE(keeper->Start());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, u"Обнаружена несохранённая партия файла\n" +
                                             Utf8ToUtf16(game) + u"\nВосстановить её?")
        << "the file a restored game will be saved to is named";
    EXPECT_EQ(platform.messages[0].caption, u"Восстановление");
    EXPECT_EQ(platform.messages[0].buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(platform.messages[0].icon, platform::MessageIcon::Question);

    GameDocument& document = Controller().document;
    EXPECT_EQ(Controller().filePath, Utf8ToUtf16(game));
    EXPECT_EQ(document.collection.fileName, Utf8ToUtf16(game));
    EXPECT_TRUE(document.collection.IsModified());
    EXPECT_EQ(document.collection.encoding, "Windows-1251") << "the file's own encoding comes back";
    EXPECT_EQ(document.collection.Root()->GetValueByName(u"C"), u"x")
        << "no header text in the game";
    EXPECT_TRUE(document.collection.games[0].leadingText.empty());
    EXPECT_EQ(document.MoveNumber(), 2) << "back where the user was";
    EXPECT_EQ(document.collection.Current()->GetValueByName(u"W"), u"dd");
    EXPECT_FALSE(document.IsOnMainLine());
    EXPECT_EQ(document.board.ColorAt(3, 3), StoneColor::White);
    EXPECT_EQ(document.collection.Root()->FirstChild()->FirstChild()->GetValueByName(u"C"),
              u"Ход \u4e00 ok");
    EXPECT_EQ(document.board.size, 9);

    // The restored game is kept on, and saving it goes to its old file.
    keeper->Check();
    // The main line still runs through W[cc], although the user stands on W[dd] in the variation.
    EXPECT_EQ(CopyMoves(), "Bee Wcc ");
    platform.saveAnswers.push_back(Controller().filePath);
    platform.messageAnswers.push_back(MessageAnswer::Yes);  // the comment needs UTF-8
    ASSERT_TRUE(Controller().Save());
    keeper->Check();
    EXPECT_FALSE(Exists(keeper->CopyPath()));
    GameCollection saved;
    ASSERT_TRUE(ReadFile(saved, game));
    EXPECT_TRUE(saved.Root()->FirstChild()->FirstChild() != nullptr);
    EXPECT_EQ(saved.Root()->FirstChild()->FirstChild()->GetValueByName(u"C"), u"Ход \u4e00 ok");
}

TEST_F(RecoveryFixture, YesComesBackToTheGameOfTheFileThatWasOpen) {
    Controller().OpenFile(
        Utf8ToUtf16(Game("two.sgf", "(;GM[1]SZ[19];B[pd])\n(;GM[1]SZ[13];B[dd];W[jj])")), false,
        false);
    keeper->Start();
    GameDocument& document = Controller().document;
    // Games count from 0, so this is the 13 × 13 one. Selecting it changes the collection;
    // AdoptCurrentGame() then brings the document over to it before a move is played.
    ASSERT_TRUE(document.collection.SelectGame(1));
    document.AdoptCurrentGame(false);
    document.GoToEnd();
    Play(6, 6);
    keeper->Check();
    Crash();

    Launch();
    platform.messageAnswers.push_back(MessageAnswer::Yes);
    ASSERT_TRUE(keeper->Start());
    EXPECT_EQ(Controller().document.GameCount(), 2);
    EXPECT_EQ(Controller().document.CurrentGameIndex(), 1);
    EXPECT_EQ(Controller().document.board.size, 13);
    // B[dd] and W[jj] from the file, then the unsaved Black move at (6, 6).
    EXPECT_EQ(Controller().document.MoveNumber(), 3);
    EXPECT_EQ(Controller().document.board.ColorAt(6, 6), StoneColor::Black);
}

TEST_F(RecoveryFixture, AChangeAwayFromTheCurrentNodeReachesTheCopyAtTheNextLook) {
    // The look sees the root and the current node; a change elsewhere is
    // told by the collection's change stamp, not by a walk every so often.
    Controller().OpenFile(Utf8ToUtf16(Game("line.sgf", "(;GM[1]SZ[9];B[ee];W[cc];B[gg])")), false,
                          false);
    keeper->Start();
    keeper->SetCheapWriteLimit(60 * 1000);
    GameDocument& document = Controller().document;
    document.GoToEnd();
    Play(2, 6);
    platform.Advance(RecoveryKeeper::kCheckIntervalMs);
    ASSERT_EQ(CopyMoves(), "Bee Wcc Bgg Wgc ");
    GameNode* second = document.collection.Root()->FirstChild()->FirstChild();
    // Changes W[cc], two nodes before the current one, directly in the tree and not through the
    // document.
    second->SetValue(PropertyId::W, u"dd");
    platform.Advance(RecoveryKeeper::kCheckIntervalMs);
    EXPECT_EQ(CopyMoves(), "Bee Wdd Bgg Wgc ");
    const int writes = keeper->WriteCount();
    platform.Advance(3 * RecoveryKeeper::kLongestWaitMs);
    EXPECT_EQ(keeper->WriteCount(), writes) << "nothing changed, nothing written";
}

TEST_F(RecoveryFixture, AChangeInAnotherGameOfTheFileKeepsTheCopy) {
    Controller().OpenFile(Utf8ToUtf16(Game("two.sgf", "(;GM[1]SZ[19])(;GM[1]SZ[13])")), false,
                          false);
    keeper->Start();
    GameDocument& document = Controller().document;
    Play(3, 3);
    keeper->Check();
    ASSERT_TRUE(document.collection.SelectGame(1));
    // The game now shown has no changes of its own, so the copy must depend on the whole
    // collection being modified.
    document.AdoptCurrentGame(false);
    keeper->Check();
    platform.Advance(2 * RecoveryKeeper::kLongestWaitMs);
    EXPECT_TRUE(Exists(keeper->CopyPath())) << "the first game is still unsaved";
}

TEST_F(RecoveryFixture, NoDeletesTheCopyAndKeepsTheStartGame) {
    keeper->Start();
    Play(3, 3);
    keeper->Check();
    Crash();

    Launch();
    platform.messageAnswers.push_back(MessageAnswer::No);
    EXPECT_FALSE(keeper->Start());
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_FALSE(Exists(keeper->CopyPath()));
    EXPECT_FALSE(Controller().document.collection.IsModified());
    EXPECT_EQ(Controller().document.MoveNumber(), 0);
}

TEST_F(RecoveryFixture, NoStartLeavesTheCopyOfACrashAlone) {
    keeper->Start();
    Play(3, 3);
    keeper->Check();
    Crash();
    Launch();
    // This keeper was not started, so its end must not remove a copy the user has not been asked
    // about.
    keeper.reset();  // e.g. the window could not be made
    EXPECT_TRUE(Exists(folder + "/recovery.sgf"));
}

TEST_F(RecoveryFixture, DamagedCopiesFailToOpenWithTheReadMessageAndGo) {
    // "asked" means the restore question appears; "restored" is the expected result of Start()
    // after the answer Yes.
    struct Case {
        const char* name;
        std::string bytes;
        bool asked;
        bool restored;
    };
    // The junk has an explicit length because it contains zero bytes, which would otherwise end
    // the string.
    const Case cases[] = {
        {"no game at all", "Kalvano-recovery encoding=ansi path=/x.sgf\nnothing here", true, false},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0(;[", 13), true, false},
        {"empty", "", false, false},
        {"no header: a plain SGF file", "(;GM[1]SZ[13];B[aa])", true, true},
        {"header cut short", "Kalvano-recovery encoding=utf-8 pa(;GM[1]SZ[9];B[aa])", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The keeper of the previous case must end before the new file is put in place, or its
        // normal end in Launch() would delete that file.
        keeper.reset();
        frame.reset();
        // The folders remain from one case to the next, so EEXIST is fine; errno is read only when
        // mkdir has failed.
        ASSERT_TRUE(::mkdir((dir.path().toStdString() + "/state").c_str(), 0700) == 0 ||
                    errno == EEXIST);
        ASSERT_TRUE(::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST);
        Put(folder + "/recovery.sgf", c.bytes);
        platform.messages.clear();
        Launch();
        platform.messageAnswers.push_back(MessageAnswer::Yes);
        EXPECT_EQ(keeper->Start(), c.restored);
        // The empty file raises no question, so its unused Yes must not stay queued for the next
        // case.
        platform.messageAnswers.clear();
        // No message for the empty file, one question for a restored game, and a question followed
        // by the read error for a copy that does not open.
        ASSERT_EQ(platform.messages.size(), c.asked ? (c.restored ? 1u : 2u) : 0u);
        if (c.asked && !c.restored) {
            EXPECT_TRUE(platform.messages[1].text.starts_with(LoadString(288)));
        }
        EXPECT_EQ(Exists(keeper->CopyPath()), c.restored);
        EXPECT_EQ(Controller().document.collection.IsModified(), c.restored);
        if (c.restored) {
            EXPECT_TRUE(Controller().filePath.empty());
            Controller().document.GoToEnd();
            EXPECT_EQ(Controller().document.MoveNumber(), 1);
        } else {
            EXPECT_EQ(Controller().filePath, u"")
                << "the copy's own path is not taken for the game's";
        }
    }
}

// A state folder that another user made, or that others may write, is not
// ours: a copy planted there is never offered, and none is written there.
// The user's own folder that others may only read is shut and used.
TEST_F(RecoveryFixture, AFolderOthersCanWriteIsNeverUsed) {
    ASSERT_EQ(::mkdir((dir.path().toStdString() + "/state").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // A well-formed copy, so that a refusal can only come from the folder's owner or mode; the
    // shut folder at the end of the cases shows that it does open.
    const std::string planted =
        "Kalvano-recovery encoding=utf-8 game=0 at= path=%2Fhome%2Fvictim%2F.bashrc\n"
        "(;GM[1]FF[4]SZ[9];B[ee])";
    struct Case {
        const char* name;
        int mode;
        bool foreign;  // owned by another user (only root can arrange that)
        bool used;
    };
    const Case cases[] = {
        {"others may write", 0777, false, false},
        {"the group may write", 0770, false, false},
        {"another user's, shut", 0700, true, false},
        {"the user's, others may read", 0755, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Giving a folder to another user needs root, so other users skip this case.
        if (c.foreign && ::geteuid() != 0) continue;
        // Takes the folder back from the previous case, so that the copy can be planted before the
        // owner and mode under test are set.
        ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), ::getegid()), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
        Put(folder + "/recovery.sgf", planted);
        // chmod sets the exact bits, whereas mkdir would have the umask taken off them.
        ASSERT_EQ(::chmod(folder.c_str(), static_cast<mode_t>(c.mode)), 0);
        if (c.foreign) {
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        }
        platform.messages.clear();
        Launch();
        platform.messageAnswers.push_back(MessageAnswer::Yes);
        EXPECT_EQ(keeper->Start(), c.used);
        platform.messageAnswers.clear();
        EXPECT_EQ(platform.messages.size(), c.used ? 1u : 0u) << "a planted copy is offered";
        if (c.used) {
            EXPECT_EQ(Mode(folder), 0700);
            // The keeper is still running here, and the next Launch() would end it after a new
            // copy was planted, so the used case stands last.
            continue;
        }
        EXPECT_TRUE(Controller().filePath.empty());
        Play(3, 3);
        keeper->Check();
        EXPECT_EQ(keeper->WriteCount(), 0);
        EXPECT_EQ(Slurp(folder + "/recovery.sgf"), planted) << "nothing written into it";
        keeper.reset();
        EXPECT_EQ(Slurp(folder + "/recovery.sgf"), planted) << "nor deleted from it";
        // A refused folder is left as it was, its mode included.
        EXPECT_EQ(Mode(folder), c.mode);
    }
}

// A FIFO where the copy belongs must not hang the start.
TEST_F(RecoveryFixture, AFifoInPlaceOfTheCopyIsPassedOver) {
    ASSERT_EQ(::mkdir((dir.path().toStdString() + "/state").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // Opening a FIFO for reading normally blocks until a writer opens it, and here there is none.
    ASSERT_EQ(::mkfifo((folder + "/recovery.sgf").c_str(), 0600), 0);
    // The fixture's first keeper was made before this folder existed; a new one meets the FIFO as
    // a fresh start would.
    Launch();
    EXPECT_FALSE(keeper->Start());
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace kalvano
