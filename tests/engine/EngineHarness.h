#pragma once

// A GameDocument, an EngineClient attached to it, and the test thread in the
// UI thread's place: the wake-up wakes the test, which then delivers the
// queued notifications as the view's posted event would.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineClient.h"
#include "model/GameCollection.h"
#include "model/GameDocument.h"

namespace kalvano::test {

// True for an answer to a move request (a move, a pass, a resignation).
inline bool IsAnswer(const EngineEvent& event) {
    return event.kind == EngineEvent::Kind::Move || event.kind == EngineEvent::Kind::Pass ||
           event.kind == EngineEvent::Kind::Resign;
}

class EngineHarness {
  public:
    explicit EngineHarness(EngineOptions options) : client(std::move(options)) {
        client.Attach(document);
        client.SetNotify([this](const EngineEvent& event) { notices.push_back(event); },
                         [this] {
                             std::lock_guard lock(mutex);
                             ++wakes;
                             woken.notify_all();
                         });
        client.SetCommandObserver([this](std::string_view line) { commands.emplace_back(line); });
    }

    // Runs the UI thread's part until one more notification has been
    // delivered; false when none came within limit.
    bool WaitForNotice(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        std::size_t before = notices.size();
        while (notices.size() == before) {
            {
                std::unique_lock lock(mutex);
                if (!woken.wait_until(lock, deadline, [this] { return wakes > 0; })) {
                    return false;
                }
                wakes = 0;
            }
            client.DeliverNotifications();
        }
        return true;
    }

    // Delivers whatever arrives within the time given.
    void DeliverFor(std::chrono::milliseconds time) {
        auto deadline = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::unique_lock lock(mutex);
                woken.wait_until(lock, deadline, [this] { return wakes > 0; });
                wakes = 0;
            }
            client.DeliverNotifications();
        }
    }

    // The lines sent after the last "clear_board" (the replay and genmove).
    std::vector<std::string> LastReplay() const {
        std::vector<std::string> lines;
        for (const std::string& line : commands) {
            if (line == "clear_board") {
                lines.clear();
            } else {
                lines.push_back(line);
            }
        }
        return lines;
    }

    GameDocument document;
    EngineClient client;
    std::vector<EngineEvent> notices;
    std::vector<std::string> commands;

  private:
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
};

// True when no process with this id exists any more (killed and reaped: a
// zombie still has its id).
bool ProcessGone(int pid);

}  // namespace kalvano::test
