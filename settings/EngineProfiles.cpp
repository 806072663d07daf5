/*
 * Loads and saves the engine list, the engines chosen for play and analysis, and the review
 * limits, all in one section of the settings store. Engines are stored as a count plus numbered
 * name and command values. Reading filters and clamps what it finds, while writing stores the
 * values as given, apart from capping the number of engines.
 */
#include "settings/EngineProfiles.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "settings/Settings.h"
#include "settings/SettingsStore.h"

namespace kalvano {

namespace {

// Builds a numbered value name: 3 with "Name" gives "Engine3Name". The digits are ASCII, so
// widening them one by one is enough.
std::u16string Indexed(int index, std::u16string_view what) {
    std::u16string name = u"Engine";
    for (char c : std::to_string(index)) {
        name.push_back(static_cast<char16_t>(c));
    }
    name += what;
    return name;
}

// Ignores case for A to Z only; other letters, Cyrillic included, must match exactly. Names of
// different lengths are never equal.
bool SameName(std::u16string_view a, std::u16string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char16_t x, char16_t y) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

bool ReadEngineProfiles(EngineProfileSettings& settings) {
    // Nothing stored yet: the defaults, without making the settings folder.
    std::error_code error;
    if (!std::filesystem::exists(SettingsStore::FilePath(kSettingsApplication), error)) {
        settings = EngineProfileSettings{};
        return true;
    }
    SettingsStore store;
    if (!store.Open(kSettingsApplication, kSettingsSection)) {
        return false;
    }
    int count = 0;
    store.ReadInt(u"EngineCount", count);
    count = std::clamp(count, 0, kMaxEngineProfiles);
    // Cleared only after the store has opened, so a failed open leaves the caller's settings
    // untouched.
    settings.engines.clear();
    for (int i = 1; i <= count; ++i) {
        StoredEngineProfile profile;
        store.ReadText(Indexed(i, u"Name"), profile.name);
        store.ReadText(Indexed(i, u"Command"), profile.commandLine);
        // Skips incomplete entries, the reserved built-in name and duplicates. The lookup sees
        // just the entries accepted so far, so the first of two equal names is kept.
        if (profile.name.empty() || profile.commandLine.empty() ||
            SameName(profile.name, kGnuGoProfileName) ||
            FindEngineProfile(settings, profile.name) != nullptr) {
            continue;
        }
        settings.engines.push_back(std::move(profile));
    }
    store.ReadText(u"PlayEngine", settings.playEngine);
    store.ReadText(u"AnalysisEngine", settings.analysisEngine);
    if (settings.playEngine.empty()) {
        settings.playEngine = kGnuGoProfileName;
    }
    store.Close();
    return true;
}

bool WriteEngineProfiles(const EngineProfileSettings& settings) {
    SettingsStore store;
    if (!store.Open(kSettingsApplication, kSettingsSection)) {
        return false;
    }
    int count =
        static_cast<int>(std::min<std::size_t>(settings.engines.size(), kMaxEngineProfiles));
    // Values with higher numbers left from a longer list do no harm, since reading stops at this
    // count.
    store.WriteInt(u"EngineCount", count);
    for (int i = 1; i <= count; ++i) {
        const StoredEngineProfile& profile = settings.engines[static_cast<std::size_t>(i - 1)];
        store.WriteText(Indexed(i, u"Name"), profile.name);
        store.WriteText(Indexed(i, u"Command"), profile.commandLine);
    }
    store.WriteText(u"PlayEngine", settings.playEngine);
    store.WriteText(u"AnalysisEngine", settings.analysisEngine);
    return store.Close();
}

const StoredEngineProfile* FindEngineProfile(const EngineProfileSettings& settings,
                                             std::u16string_view name) {
    for (const StoredEngineProfile& profile : settings.engines) {
        if (SameName(profile.name, name)) {
            return &profile;
        }
    }
    return nullptr;
}

int ReviewJobsLimit() {
    // hardware_concurrency may return 0 when the number is unknown; the lower bound turns that
    // into one job.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxReviewJobs);
}

ReviewChoice ReadReviewChoice() {
    ReviewChoice choice;
    choice.jobs = std::min(ReviewJobsLimit(), kDefaultReviewJobs);
    SettingsStore store;
    if (store.Open(kSettingsApplication, kSettingsSection)) {
        store.ReadInt(u"ReviewVisits", choice.visits);
        store.ReadInt(u"ReviewJobs", choice.jobs);
        store.Close();
    }
    choice.visits = std::clamp(choice.visits, 1, kMaxReviewVisits);
    // Limits a stored number to this machine: with a limit of 4, a stored 9 becomes 4 and 0
    // becomes 1.
    choice.jobs = std::clamp(choice.jobs, 1, ReviewJobsLimit());
    return choice;
}

bool WriteReviewChoice(const ReviewChoice& choice) {
    SettingsStore store;
    if (!store.Open(kSettingsApplication, kSettingsSection)) return false;
    store.WriteInt(u"ReviewVisits", choice.visits);
    store.WriteInt(u"ReviewJobs", choice.jobs);
    return store.Close();
}

}  // namespace kalvano
