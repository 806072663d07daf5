#pragma once

// A Platform for tests: message boxes and file dialogs are answered from a
// script, everything shown, beeped and posted is recorded, and timers run
// on a test clock that only moves when the test advances it.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace kalvano::platform {

class TestClock final : public MillisecondClock {
  public:
    std::uint32_t Milliseconds() const override { return now_; }
    void Set(std::uint32_t ms) { now_ = ms; }
    void Advance(std::uint32_t ms) { now_ += ms; }  // wraps like the real counter

  private:
    std::uint32_t now_ = 0;
};

struct ShownMessage {
    std::u16string text;
    std::u16string caption;
    MessageButtons buttons;
    MessageIcon icon;
};

class ScriptedPlatform final : public Platform {
  public:
    // Script: answers in the order the boxes and dialogs come up. A box
    // with no scripted answer gets Cancel (or No, or Ok); a dialog none.
    std::deque<MessageAnswer> messageAnswers;
    std::deque<std::optional<std::u16string>> openAnswers;
    std::deque<std::optional<std::u16string>> saveAnswers;

    // Record.
    std::vector<ShownMessage> messages;
    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;
    std::vector<std::u16string> links;
    std::vector<int> grabbedKeys;
    int beeps = 0;
    bool busy = false;
    int busyShown = 0;

    TestClock clock;
    int dpiY = 96;

    void Post(MessageTarget* target, const PostedMessage& message) override;
    void CancelPosted(MessageTarget* target) override;
    void StartTimer(TimerTarget* target, int timerId, int intervalMs) override;
    void StopTimer(TimerTarget* target, int timerId) override;
    MessageAnswer ShowMessage(const std::u16string& text, const std::u16string& caption,
                              MessageButtons buttons, MessageIcon icon) override;
    void Beep() override { ++beeps; }
    std::optional<std::u16string> AskOpenFile(const FileDialogRequest& request) override;
    std::optional<std::u16string> AskSaveFile(const FileDialogRequest& request) override;
    void SetBusyCursor(bool on) override;
    void GrabKeys(const std::vector<int>& keyCodes) override { grabbedKeys = keyCodes; }
    bool OpenLink(const std::u16string& url) override {
        links.push_back(url);
        return true;
    }
    const MillisecondClock& Clock() const override { return clock; }
    int LogicalDpiY() const override { return dpiY; }

    // Messages posted and not yet delivered, oldest first.
    struct Pending {
        MessageTarget* target;
        PostedMessage message;
    };
    const std::deque<Pending>& PendingMessages() const { return posted_; }
    // Delivers posted messages (also those posted while delivering) until
    // none is left; returns how many were delivered.
    int DeliverPosted();

    bool TimerRunning(const TimerTarget* target, int timerId) const;
    int TimerInterval(const TimerTarget* target, int timerId) const;
    // Moves the clock forward, firing every timer that falls due on the way
    // in time order.
    void Advance(std::uint32_t ms);

  private:
    struct Timer {
        int intervalMs;
        std::uint64_t dueMs;
    };
    std::deque<Pending> posted_;
    std::map<std::pair<TimerTarget*, int>, Timer> timers_;
    std::uint64_t elapsedMs_ = 0;  // the timers' own time, never wrapping
};

}  // namespace kalvano::platform
