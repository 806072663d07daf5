/*
 * Keeps one settings file in memory while a group of values is read or changed. Open takes the
 * lock, parses the file into a document and builds the key of the one section in use; the typed
 * readers and writers then work on that section in memory. Writers end in Store, which marks the
 * document as changed, and Close prints the whole document back only if that mark is set. Release
 * then drops the lock and resets the object, so it can be opened again.
 */
#include "settings/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "io/File.h"
#include "text/Text.h"

namespace kalvano {
namespace {

namespace fs = std::filesystem;

// Paths are byte strings here; going through UTF-8 gives a name the same folder whatever the
// locale.
fs::path Utf8Path(std::u16string_view text) {
    return fs::path(Utf16ToUtf8(text));
}

// The application name becomes a folder name: it must be one plain component.
bool IsFolderName(std::u16string_view name) {
    // "." and ".." would lead to the configuration folder itself or its parent. A slash would add
    // path levels, and a zero would cut the path short in system calls.
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name)
        if (c == u'/' || c == 0) return false;
    // The name also becomes part of the section key, so it must be writable there too.
    return IsWritableRegName(name);
}

// Tries XDG_CONFIG_HOME, then HOME, then the user database, and takes only absolute paths. An
// empty result means there is no place for settings, and callers must test for it.
fs::path ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return fs::path(xdg);  // relative values are to be ignored
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".config";
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // A missing user entry also returns 0, with `found` left null, so both are tested. The strings
    // lie in `buffer`, so the path is built before returning.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return fs::path(found->pw_dir) / ".config";
    return {};
}

// Needs at least four bytes; callers check the size first. The top byte is made unsigned before
// the shift, as 0x80 or more would otherwise run into the sign bit of an int.
std::uint32_t LittleEndian32(const std::vector<std::uint8_t>& d) {
    return d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<std::uint32_t>(d[3]) << 24);
}

// Lowest byte first on any machine: 19 gives 13 00 00 00 in hex, which LittleEndian32 turns back
// into 19.
std::vector<std::uint8_t> Bytes32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

}  // namespace

// A failed write cannot be reported from here; a caller who needs to know must call Close.
SettingsStore::~SettingsStore() {
    Close();
}

fs::path SettingsStore::FolderPath(std::u16string_view application) {
    fs::path home = ConfigHome();
    if (home.empty() || !IsFolderName(application)) return {};
    return home / Utf8Path(application);
}

fs::path SettingsStore::FilePath(std::u16string_view application) {
    fs::path folder = FolderPath(application);
    // An empty folder stays empty; adding the file name would give a relative path in the current
    // directory.
    return folder.empty() ? folder : folder / "settings.reg";
}

// The lock comes before the read. The other way round, values another process stored in between
// would be overwritten at Close.
bool SettingsStore::Open(std::u16string_view application, std::u16string_view section) {
    // Opening an open store first finishes its earlier group, pending writes included.
    Close();
    if (section.empty() || !IsWritableRegName(section)) return false;
    fs::path folder = FolderPath(application);
    if (folder.empty()) return false;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (error) return false;
        // Only a folder made just now gets these permissions; an existing one keeps the user's
        // own. A failure here does not stop the opening.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    }

    // The lock lives in a file of its own: the store itself is replaced by
    // rename, and a lock on the old file would not hold the new one.
    fs::path lockPath = folder / "settings.reg.lock";
    // Close-on-exec matters for the lock: a started program that inherited the descriptor would
    // keep the lock held after Close. A symbolic link under this name is refused.
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        // A read-only folder: reading still works, writing will fail at Close.
        if (errno != EACCES && errno != EROFS) return false;
    } else {
        // The steady clock keeps the wait the same length if the system time is changed.
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMilliseconds);
        // flock has no time limit of its own, so it is tried without blocking every 5 ms, about
        // 400 times at most in the two seconds.
        while (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() >= deadline) {
                // Close would do nothing here, since `open_` is not set yet, and the descriptor
                // would stay open.
                Release();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // A settings file kept elsewhere and linked here is written where it
    // is (the replace follows the user's own links).
    file_ = folder / "settings.reg";

    document_ = RegDocument();
    damaged_ = false;
    std::string bytes;
    switch (ReadRegularFile(file_.string(), bytes, kMaxFileBytes)) {
        case ReadStatus::Missing:
            break;
        case ReadStatus::Ok:
            if (std::optional<RegDocument> parsed = ParseRegFile(bytes))
                document_ = std::move(*parsed);
            else
                damaged_ = true;
            break;
        case ReadStatus::TooLarge:
            damaged_ = true;
            break;
        case ReadStatus::NotRegular:
        case ReadStatus::Failed:
            // Something is there but its content is unknown. Going on with an empty document would
            // let the next write replace it.
            Release();
            return false;
    }

    // For the program's own store this gives HKEY_CURRENT_USER\Software\Kalvano\Settings.
    sectionKey_ = u"HKEY_CURRENT_USER\\Software\\";
    sectionKey_.append(application);
    sectionKey_ += u'\\';
    sectionKey_.append(section);
    open_ = true;
    dirty_ = false;
    return true;
}

bool SettingsStore::Close() {
    if (!open_) return true;
    // Must come before Release, which clears the document and path and gives up the lock. If
    // writing fails the changes are gone too; a retry has to open the store and set the values
    // again.
    bool ok = !dirty_ || WriteFile();
    Release();
    return ok;
}

// Also cleans up after an Open that failed halfway, so it must work whether or not `open_` is set.
// Unwritten changes are discarded.
void SettingsStore::Release() {
    if (lockFd_ >= 0) ::close(lockFd_);  // closing drops the lock
    lockFd_ = -1;
    open_ = false;
    dirty_ = false;
    damaged_ = false;
    document_ = RegDocument();
    sectionKey_.clear();
    file_.clear();
}

bool SettingsStore::WriteFile() {
    ReplaceOptions options;
    // Under the lock no other writer is at work: a temporary file of any
    // age was left by one that died.
    if (lockFd_ >= 0) options.staleSeconds = 0;
    // Keep what could not be read; the user may want it back.
    if (damaged_) options.keepOldSuffix = ".damaged";
    if (!ReplaceFile(file_.string(), PrintRegFile(document_), options)) return false;
    damaged_ = false;
    return true;
}

// Null both for a closed store and for a section not in the file, so readers treat either as no
// value.
const RegSection* SettingsStore::Section() const {
    return open_ ? document_.Find(sectionKey_) : nullptr;
}

std::optional<RegValue> SettingsStore::ReadValue(std::u16string_view name) const {
    const RegSection* section = Section();
    const RegValue* v = section ? section->Find(name) : nullptr;
    if (!v) return std::nullopt;
    // A copy, so it outlives Close, which resets the document.
    return *v;
}

bool SettingsStore::ReadInt(std::u16string_view name, int& value) const {
    const RegSection* section = Section();
    const RegValue* v = section ? section->Find(name) : nullptr;
    if (!v || v->type != static_cast<std::uint32_t>(RegType::Dword) || v->data.size() != 4)
        return false;
    // The full 32 bits are kept: FF FF FF FF reads as -1.
    value = static_cast<int>(LittleEndian32(v->data));
    return true;
}

bool SettingsStore::ReadFlag(std::u16string_view name, bool& value) const {
    int number = 0;
    if (!ReadInt(name, number)) return false;
    value = number != 0;
    return true;
}

// The bytes are copied as a bit pattern without judging the number: 00 00 D0 40 gives 6.5, and a
// NaN passes as well.
bool SettingsStore::ReadReal(std::u16string_view name, float& value) const {
    const RegSection* section = Section();
    const RegValue* v = section ? section->Find(name) : nullptr;
    if (!v || v->type != static_cast<std::uint32_t>(RegType::Binary) || v->data.size() != 4)
        return false;
    std::uint32_t bits = LittleEndian32(v->data);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool SettingsStore::ReadText(std::u16string_view name, std::u16string& value) const {
    const RegSection* section = Section();
    const RegValue* v = section ? section->Find(name) : nullptr;
    if (!v) return false;
    value.clear();
    // Written as `i + 1 < size` because `size - 1` would wrap round for empty data. The bytes 41
    // 00 42 00 43 give "AB".
    for (std::size_t i = 0; i + 1 < v->data.size(); i += 2) {
        char16_t c = static_cast<char16_t>(v->data[i] | (v->data[i + 1] << 8));
        if (c == 0) break;
        value.push_back(c);
    }
    return v->type != static_cast<std::uint32_t>(RegType::Binary);
}

// Marks the document as changed even if the new value equals the old one, so Close rewrites the
// file after any successful write.
bool SettingsStore::Store(RegValue value) {
    if (!open_ || !IsWritableRegName(value.name)) return false;
    document_.Get(sectionKey_).Set(std::move(value));
    dirty_ = true;
    return true;
}

// Type and length are not matched against each other: a dword of three bytes is stored, but
// ReadInt will refuse it.
bool SettingsStore::WriteValue(std::u16string_view name, std::uint32_t type,
                               std::span<const std::uint8_t> data) {
    return Store(
        RegValue{std::u16string(name), type, std::vector<std::uint8_t>(data.begin(), data.end())});
}

// True means the value is not there afterwards, even if it never was. Only a real removal causes
// the file to be rewritten.
bool SettingsStore::RemoveValue(std::u16string_view name) {
    if (!open_) return false;
    RegSection* section = document_.Find(sectionKey_);
    if (!section) return true;
    if (section->Remove(name)) dirty_ = true;
    return true;
}

bool SettingsStore::WriteInt(std::u16string_view name, int value) {
    return Store(RegValue{std::u16string(name), static_cast<std::uint32_t>(RegType::Dword),
                          Bytes32(static_cast<std::uint32_t>(value))});
}

bool SettingsStore::WriteFlag(std::u16string_view name, bool value) {
    return WriteInt(name, value ? 1 : 0);
}

bool SettingsStore::WriteReal(std::u16string_view name, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return Store(
        RegValue{std::u16string(name), static_cast<std::uint32_t>(RegType::Binary), Bytes32(bits)});
}

// "AB" becomes 41 00 42 00 00 00, and an empty text just the two zero bytes. A zero inside the
// text is stored, but ReadText stops at it.
bool SettingsStore::WriteText(std::u16string_view name, std::u16string_view value) {
    std::vector<std::uint8_t> data;
    data.reserve(value.size() * 2 + 2);
    for (char16_t c : value) {
        data.push_back(static_cast<std::uint8_t>(c & 0xFF));
        data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    data.insert(data.end(), {0, 0});
    return Store(RegValue{std::u16string(name), static_cast<std::uint32_t>(RegType::Binary),
                          std::move(data)});
}

}  // namespace kalvano
