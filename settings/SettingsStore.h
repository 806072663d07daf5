#pragma once

// The per-user settings store: one section of named, typed values, kept in
// $XDG_CONFIG_HOME/<application>/settings.reg (else ~/.config/...) in the
// registry-export text form (see RegFile.h).
//
// A store object is short-lived: Open, read or write a group of values,
// Close. Between Open and Close the file is locked against other Kalvano
// processes, so two programs writing at once never lose each other's values;
// writes are collected and Close replaces the file atomically (a temporary
// file in the same folder, flushed, then renamed over the old one), so a
// crash or a full disk never leaves a damaged or empty file. A damaged,
// binary or huge file reads as empty (every value keeps its default) and the
// next write replaces it, keeping the damaged file beside it as
// settings.reg.damaged. Nothing is cached between groups.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/RegFile.h"

namespace kalvano {

class SettingsStore {
  public:
    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens `Software\<application>\<section>` for the current user: creates
    // the folder when missing, locks the store (waiting up to two seconds for
    // another process's group) and reads the file. False when the folder
    // cannot be made, the lock cannot be had, the file exists but cannot be
    // read, or a name is not usable as a folder name; nothing is open then.
    bool Open(std::u16string_view application, std::u16string_view section);

    // Writes the group's changes, if any, and releases the lock. False when
    // there were changes and they could not be stored (the old file stands).
    // Destroying an open store closes it the same way.
    bool Close();

    // Each read follows the kind rules and leaves `value` unchanged when it
    // does not succeed:
    // - integer and flag: only a 32-bit value (dword) of exactly 4 bytes;
    //   a flag is true when the number is not 0;
    // - real: only a binary value of exactly 4 bytes (a little-endian float);
    // - text: any value's bytes, read as UTF-16LE up to the first zero unit
    //   (an odd last byte is ignored). ReadText fills `value` whenever the
    //   value exists, but returns false when its type is binary (the form
    //   the program writes); the program ignores its result.
    bool ReadInt(std::u16string_view name, int& value) const;
    bool ReadFlag(std::u16string_view name, bool& value) const;
    bool ReadReal(std::u16string_view name, float& value) const;
    bool ReadText(std::u16string_view name, std::u16string& value) const;

    // Writes: an integer as a dword, a flag as dword 0 or 1, a real as 4
    // binary bytes, a text as binary UTF-16LE with one zero unit (2 × length
    // + 2 bytes). The value reaches the file at Close. False when the store
    // is not open or the name cannot be written (a line break or a zero
    // inside).
    bool WriteInt(std::u16string_view name, int value);
    bool WriteFlag(std::u16string_view name, bool value);
    bool WriteReal(std::u16string_view name, float value);
    bool WriteText(std::u16string_view name, std::u16string_view value);

    // The stored value as it is, for tools and tests; nothing when absent.
    std::optional<RegValue> ReadValue(std::u16string_view name) const;
    bool WriteValue(std::u16string_view name, std::uint32_t type,
                    std::span<const std::uint8_t> data);
    bool RemoveValue(std::u16string_view name);

    // Where the store of an application lives (empty when there is neither
    // an absolute XDG_CONFIG_HOME nor a home folder).
    static std::filesystem::path FolderPath(std::u16string_view application);
    static std::filesystem::path FilePath(std::u16string_view application);

    // How long Open waits for another process's lock.
    static constexpr int kLockWaitMilliseconds = 2000;
    // Larger files are treated as damaged.
    static constexpr std::uintmax_t kMaxFileBytes = 4 * 1024 * 1024;

  private:
    const RegSection* Section() const;
    bool Store(RegValue value);
    bool WriteFile();
    void Release();

    bool open_ = false;
    bool dirty_ = false;
    bool damaged_ = false;  // the file on disk could not be read as text
    int lockFd_ = -1;
    std::filesystem::path file_;
    std::u16string sectionKey_;
    RegDocument document_;
};

}  // namespace kalvano
