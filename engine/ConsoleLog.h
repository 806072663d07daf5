#pragma once

// The lines an engine conversation shows in the engine console: the newest
// kLines of them, added from any thread, each numbered from the first so a
// reader asks only for what came after what it has shown (also once the
// oldest lines are gone).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kalvano {

class ConsoleLog {
  public:
    ConsoleLog() : id_(NextId()) {}
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;
    // Different for every log the program makes (a console tells a new
    // conversation from the last by it).
    std::uint64_t Id() const { return id_; }

    static constexpr std::size_t kLines = 2000;
    // A line longer than this is cut.
    static constexpr std::size_t kLineLength = 4096;

    void Add(std::string_view prefix, std::string_view line) {
        std::string text(prefix);
        text.append(line.substr(0, kLineLength));
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(text));
        ++total_;
        while (lines_.size() > kLines) lines_.pop_front();
    }
    // The lines after the first `seen` ever added that are still kept;
    // seen becomes the count of all added.
    std::vector<std::string> Since(std::uint64_t& seen) const {
        std::lock_guard lock(mutex_);
        const std::uint64_t first = total_ - lines_.size();
        const std::uint64_t from = seen > total_ ? total_ : std::max(seen, first);
        seen = total_;
        return {lines_.begin() + static_cast<std::ptrdiff_t>(from - first), lines_.end()};
    }
    std::vector<std::string> All() const {
        std::uint64_t seen = 0;
        return Since(seen);
    }

  private:
    static std::uint64_t NextId() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
    const std::uint64_t id_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::uint64_t total_ = 0;
};

}  // namespace kalvano
