/*
 * Plays the platform's part without an event loop: posts and timers are only stored, and their
 * callbacks run synchronously inside DeliverPosted and Advance. Timers are due by elapsedMs_, not
 * by the public clock, so setting that clock fires nothing. Dialog calls record the request first,
 * then take the next scripted answer.
 */
#include "platform/ScriptedPlatform.h"

#include <algorithm>

namespace kalvano::platform {

void ScriptedPlatform::Post(MessageTarget* target, const PostedMessage& message) {
    posted_.push_back({target, message});
}

void ScriptedPlatform::CancelPosted(MessageTarget* target) {
    std::erase_if(posted_, [target](const Pending& pending) { return pending.target == target; });
}

int ScriptedPlatform::DeliverPosted() {
    int delivered = 0;
    while (!posted_.empty()) {
        // Copied and removed before the call, because the target may post or cancel messages and
        // so change the queue.
        Pending next = posted_.front();
        posted_.pop_front();
        next.target->OnPostedMessage(next.message);
        ++delivered;
    }
    return delivered;
}

void ScriptedPlatform::StartTimer(TimerTarget* target, int timerId, int intervalMs) {
    // Starting a running timer again replaces its interval and counts from now: 250 ms started at
    // 1000 is due at 1250. The minimum step of 1 matters for an interval of 0, which would
    // otherwise stay due and keep Advance looping forever.
    timers_[{target, timerId}] = {intervalMs,
                                  elapsedMs_ + static_cast<std::uint64_t>(std::max(intervalMs, 1))};
}

void ScriptedPlatform::StopTimer(TimerTarget* target, int timerId) {
    timers_.erase({target, timerId});
}

bool ScriptedPlatform::TimerRunning(const TimerTarget* target, int timerId) const {
    return timers_.count({const_cast<TimerTarget*>(target), timerId}) != 0;
}

int ScriptedPlatform::TimerInterval(const TimerTarget* target, int timerId) const {
    auto it = timers_.find({const_cast<TimerTarget*>(target), timerId});
    // A timer started with interval 0 also reports 0; TimerRunning tells the two apart.
    return it == timers_.end() ? 0 : it->second.intervalMs;
}

void ScriptedPlatform::Advance(std::uint32_t ms) {
    std::uint64_t end = elapsedMs_ + ms;
    for (;;) {
        // Searched afresh on each round, since OnTimer may start or stop timers. With intervals of
        // 100 and 250 started at 0, Advance(250) fires at 100, 200 and 250; on a tie the first in
        // map order goes first.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->second.dueMs <= end &&
                (next == timers_.end() || it->second.dueMs < next->second.dueMs))
                next = it;
        if (next == timers_.end()) break;
        std::uint64_t due = next->second.dueMs;
        // The clock moves before the callback, so OnTimer reads the time at which it was due.
        clock.Advance(static_cast<std::uint32_t>(due - elapsedMs_));
        elapsedMs_ = due;
        // Rescheduled before OnTimer runs, so that a stop or restart made there has the last word.
        next->second.dueMs = due + static_cast<std::uint64_t>(std::max(next->second.intervalMs, 1));
        auto [target, id] = next->first;
        target->OnTimer(id);
    }
    clock.Advance(static_cast<std::uint32_t>(end - elapsedMs_));
    elapsedMs_ = end;
}

MessageAnswer ScriptedPlatform::ShowMessage(const std::u16string& text,
                                            const std::u16string& caption, MessageButtons buttons,
                                            MessageIcon icon) {
    messages.push_back({text, caption, buttons, icon});
    // A scripted answer is returned as it is, even if the box has no such button.
    if (!messageAnswers.empty()) {
        MessageAnswer answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    switch (buttons) {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoDefaultNo:
            return MessageAnswer::No;
        case MessageButtons::YesNoCancel:
            return MessageAnswer::Cancel;
    }
    return MessageAnswer::Cancel;
}

std::optional<std::u16string> ScriptedPlatform::AskOpenFile(const FileDialogRequest& request) {
    openRequests.push_back(request);
    // A queued nullopt also means cancelled, but it uses up one turn, which allows a cancel
    // between two answers.
    if (openAnswers.empty()) return std::nullopt;
    auto answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

std::optional<std::u16string> ScriptedPlatform::AskSaveFile(const FileDialogRequest& request) {
    saveRequests.push_back(request);
    if (saveAnswers.empty()) return std::nullopt;
    auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

void ScriptedPlatform::SetBusyCursor(bool on) {
    // Counts changes from off to on: on, on, off, on gives 2.
    if (on && !busy) ++busyShown;
    busy = on;
}

}  // namespace kalvano::platform
