#pragma once

// The engines the user set up besides GNU Go, and which engine plays and
// which analyses. Stored as
//   "EngineCount"=dword:N
//   "Engine1Name"="Leela Zero"   "Engine1Command"="/usr/games/leelaz --gtp -w net.txt"
//   ...
//   "PlayEngine"="GNU Go"        "AnalysisEngine"="Leela Zero"
// GNU Go itself is not stored: it is always there, found as the program
// looks for it, under the name kGnuGoProfileName.

#include <string>
#include <string_view>
#include <vector>

namespace kalvano {

inline constexpr std::u16string_view kGnuGoProfileName = u"GNU Go";
// At most this many stored engines are read.
inline constexpr int kMaxEngineProfiles = 64;

struct StoredEngineProfile {
    std::u16string name;
    std::u16string commandLine;  // program and arguments, split at spaces ("..." keep them)
    bool operator==(const StoredEngineProfile&) const = default;
};

struct EngineProfileSettings {
    std::vector<StoredEngineProfile> engines;  // without GNU Go
    std::u16string playEngine{kGnuGoProfileName};
    std::u16string analysisEngine;  // empty: the first engine that can analyse
    bool operator==(const EngineProfileSettings&) const = default;
};

// Missing or damaged values keep the defaults; an engine without a name or a
// command, or named like one before it, is left out.
bool ReadEngineProfiles(EngineProfileSettings& settings);
bool WriteEngineProfiles(const EngineProfileSettings& settings);

// The last choice of the whole-game review: visits per move and the number
// of engine processes. Stored as "ReviewVisits" and "ReviewJobs"; the first
// time 200 visits and one process per core, at most kDefaultReviewJobs.
inline constexpr int kMaxReviewVisits = 100000;
inline constexpr int kMaxReviewJobs = 64;
inline constexpr int kDefaultReviewJobs = 8;
struct ReviewChoice {
    int visits = 200;
    int jobs = 1;
    bool operator==(const ReviewChoice&) const = default;
};
// The stored choice, each value clamped to 1..its maximum (jobs to the
// number of cores as well).
ReviewChoice ReadReviewChoice();
bool WriteReviewChoice(const ReviewChoice& choice);
// The machine's cores, at least 1 and at most kMaxReviewJobs.
int ReviewJobsLimit();

// The stored engine of that name, or null (GNU Go is never found here).
const StoredEngineProfile* FindEngineProfile(const EngineProfileSettings& settings,
                                             std::u16string_view name);

}  // namespace kalvano
