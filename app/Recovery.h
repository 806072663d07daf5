#pragma once

// Crash recovery: while the open collection has unsaved changes, a copy of
// it is kept in the user's state folder (readable by the user alone), so
// that a crash, a kill or a power cut loses nothing. The copy is an SGF file
// in UTF-8 whose first line, before the games where SGF readers skip text,
// names the file the games came from, their encoding and where the user
// was. Only one program runs per user, so one copy is enough.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace kalvano {

class BoardView;

inline constexpr int kTimerRecovery = 1004;

class RecoveryKeeper final : public platform::TimerTarget {
  public:
    // How often the collection is looked at, how long a change may wait at
    // most when writing is not cheap, and what counts as cheap.
    static constexpr int kCheckIntervalMs = 500;
    static constexpr std::uint32_t kLongestWaitMs = 30 * 1000;
    static constexpr int kCheapWriteMs = 100;
    // Nor are megabytes rewritten on every move (a large collection).
    static constexpr std::size_t kCheapWriteBytes = 1 << 20;

    // Keeps the copy in folder (made 0700 when missing); DefaultFolder()
    // for the program. A folder that is not the user's, or that others may
    // write, is never used: no copy is written there and none is offered
    // (the user's own is shut to 0700).
    RecoveryKeeper(platform::Platform& platform, BoardView& view, std::string folder);
    // A normal end: the copy goes (after Start only; before it, a copy is
    // still the one of an earlier crash).
    ~RecoveryKeeper() override;
    RecoveryKeeper(const RecoveryKeeper&) = delete;
    RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

    // $XDG_STATE_HOME/Kalvano, else ~/.local/state/Kalvano.
    static std::string DefaultFolder();

    // At start-up: when a copy is there, asks whether to restore it (naming
    // the file it will be saved to). Yes
    // opens it in the view as a modified game with its old file path (a
    // copy that does not read shows the view's read-failure message and is
    // deleted); No deletes it. Then keeping starts. True when a game was
    // restored.
    bool Start();

    // One look at the collection (the timer's work): writes the copy when
    // something changed, removes it when nothing is unsaved.
    void Check();

    void OnTimer(int timerId) override;

    // Writes are cheap when the last one took less than this (tests set 0
    // to see the 30-second rule).
    void SetCheapWriteLimit(int ms) { cheapWriteMs_ = ms; }

    const std::string& CopyPath() const { return copyPath_; }
    // Copies written since the start (for tests).
    int WriteCount() const { return writes_; }

  private:
    // What a look can tell cheaply: which node is current, in which game,
    // what the root and the current node hold, and whether anything in the
    // collection changed.
    struct Signature {
        const void* game = nullptr;
        const void* root = nullptr;
        const void* node = nullptr;
        std::int32_t gameCount = 0;
        std::int32_t moveNumber = 0;
        std::uint64_t contents = 0;
        std::uint64_t changes = 0;  // the collection's change stamp
        bool operator==(const Signature&) const = default;
    };
    Signature Look() const;
    bool Unsaved(const Signature& look);
    // The header line and the games in UTF-8.
    std::string CopyBytes() const;
    bool Write(const std::string& bytes);
    void Discard();
    bool Restore();

    platform::Platform& platform_;
    BoardView& view_;
    std::string folder_;
    std::string copyPath_;
    bool started_ = false;
    bool copyExists_ = false;
    bool tried_ = false;        // a write was tried since the copy last went
    bool writeFailed_ = false;  // the last one failed
    Signature written_;
    // The last look, and what the last walk of the collection found.
    Signature lookedAt_;
    bool currentUnsaved_ = false;
    bool walked_ = false;
    bool unsaved_ = false;
    std::uint64_t writtenHash_ = 0;
    std::uint32_t lastWriteMs_ = 0;
    bool lastWriteCheap_ = true;
    int cheapWriteMs_ = kCheapWriteMs;
    int writes_ = 0;
};

}  // namespace kalvano
