#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "io/File.h"

namespace kalvano {
namespace {

constexpr std::size_t kSuffixLength = 8;
constexpr std::string_view kLongNamePrefix = ".kalvano-";
constexpr std::string_view kTemporaryEnd = ".tmp";

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A link may be followed when its owner could have written the file behind
// it anyway: the user, or root.
bool TrustedOwner(uid_t owner) {
    return owner == ::geteuid() || owner == 0;
}

bool IsSuffix(std::string_view text) {
    if (text.size() != kSuffixLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// Is `name` one of our temporary files, NAME.XXXXXXXX.tmp beside NAME (or
// .kalvano-XXXXXXXX.tmp for a name too long for that), in `folder`?
bool IsOurTemporaryName(const std::string& folder, const std::string& name) {
    const std::size_t tail = kSuffixLength + kTemporaryEnd.size();
    if (name.size() <= tail + 1 || !name.ends_with(kTemporaryEnd)) return false;
    const std::string_view suffix =
        std::string_view(name).substr(name.size() - tail, kSuffixLength);
    if (!IsSuffix(suffix)) return false;
    const std::string stem = name.substr(0, name.size() - tail);
    if (stem == kLongNamePrefix) return true;
    if (stem.size() < 2 || stem.back() != '.') return false;
    // The file it was meant to replace is still there: a save that did not
    // finish never removes it. A user's own "notes.abcdefgh.tmp" without a
    // "notes" beside it is left alone.
    struct stat target;
    return ::lstat((folder + "/" + stem.substr(0, stem.size() - 1)).c_str(), &target) == 0;
}

// Temporary files a writer killed before its rename left behind: ours by
// name and owner, and old enough that no save of ours is still writing them.
void RemoveStaleTemporaries(const std::string& folder, int staleSeconds) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsOurTemporaryName(folder, name)) continue;
        struct stat info;
        const std::string path = folder + "/" + name;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        // A file's time may run up to a tick ahead of time(): with no age
        // asked for (the caller holds the folder's lock), every one goes.
        if (staleSeconds <= 0 || now - info.st_mtim.tv_sec >= staleSeconds) stale.push_back(path);
    }
    ::closedir(dir);
    for (const std::string& path : stale) ::unlink(path.c_str());
}

FileDescriptor CreateTemporary(const std::string& target, mode_t mode, std::string& temp) {
    std::random_device seed;
    std::mt19937_64 random(seed() ^ (static_cast<std::uint64_t>(::getpid()) << 32));
    const std::size_t nameStart = target.find_last_of('/') + 1;  // 0 without a slash
    for (int attempt = 0; attempt < 100; ++attempt) {
        static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        std::string suffix;
        std::uint64_t r = random();
        for (std::size_t i = 0; i < kSuffixLength; ++i, r /= 36) suffix += kDigits[r % 36];
        // Beside the target under its own name, unless that name is so long
        // that the suffix would pass the limit on the length of a name.
        temp = target.size() - nameStart + suffix.size() + 5 <= NAME_MAX
                   ? target + "." + suffix + std::string(kTemporaryEnd)
                   : target.substr(0, nameStart) + std::string(kLongNamePrefix) + suffix +
                         std::string(kTemporaryEnd);
        // O_EXCL never follows a link planted under the name.
        FileDescriptor fd(
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (fd.IsOpen() || errno != EEXIST) return fd;
    }
    return FileDescriptor();
}

}  // namespace

std::string ReplaceTarget(const std::string& path) {
    std::string current = path;
    // As the system does, give up on a chain of links that does not end.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        if (!TrustedOwner(info.st_uid)) return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return current;
        target.resize(static_cast<std::size_t>(length));
        current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
    }
    return current;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options,
                 FileIdentity* written) {
    if (path.empty()) return false;
    const std::string target = options.privateFile ? path : ReplaceTarget(path);
    struct stat old;
    const bool existed = ::lstat(target.c_str(), &old) == 0;
    // A link left at the target is one not followed: replaced, not written
    // through. Anything else that is not a regular file is refused, but in
    // a private file's own folder whatever is in the way goes.
    if (existed && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode) &&
        (!options.privateFile || S_ISDIR(old.st_mode)))
        return false;
    const bool keepsOld = existed && S_ISREG(old.st_mode) && !options.privateFile;
    // Renaming needs only the folder's permission; a file the user may not
    // write stays refused, as writing into it would be.
    if (keepsOld && ::access(target.c_str(), W_OK) != 0) return false;

    const std::string folder = FolderOf(target);
    RemoveStaleTemporaries(folder, options.staleSeconds);
    std::string temp;
    // 0666 under the user's umask: a new file gets the same bits as one
    // created directly would.
    FileDescriptor file = CreateTemporary(target, options.privateFile ? 0600 : 0666, temp);
    if (!file.IsOpen()) return false;

    bool ok = true;
    if (options.privateFile) {
        ok = ::fchmod(file.Get(), 0600) == 0;
    } else if (keepsOld) {
        // Owner first: changing the owner may clear set-id bits that the
        // mode then restores.
        if (::fchown(file.Get(), old.st_uid, old.st_gid) != 0) {
            // Not permitted for another user's file: keep ours.
        }
        ok = ::fchmod(file.Get(), old.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(file.Get(), bytes);
    ok = ok && ::fsync(file.Get()) == 0;
    struct stat made;
    ok = ok && ::fstat(file.Get(), &made) == 0;
    ok = file.Close() && ok;
    if (ok && existed && !options.keepOldSuffix.empty())
        ::rename(target.c_str(), (target + options.keepOldSuffix).c_str());
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; the new contents are in place already,
    // so a folder that cannot be synced does not undo the save.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen()) ::fsync(dir.Get());
    if (written) {
        *written = IdentityFromStat(made);
        written->throughLink = target != path;
    }
    return true;
}

SaveCheck CheckBeforeSave(const std::string& path, const FileIdentity& read) {
    struct stat link;
    if (path.empty() || ::lstat(path.c_str(), &link) != 0) return SaveCheck::Safe;
    if (S_ISLNK(link.st_mode)) {
        // Followed as far as trusted links go: a link where that ends is one
        // owned by someone else.
        struct stat end;
        if (::lstat(ReplaceTarget(path).c_str(), &end) == 0 && S_ISLNK(end.st_mode))
            return SaveCheck::ForeignLink;
        if (read.known && !read.throughLink) return SaveCheck::NewLink;
    }
    if (!read.known) return SaveCheck::Safe;
    struct stat now;
    if (::stat(path.c_str(), &now) != 0) return SaveCheck::Safe;  // a dangling link of ours
    const FileIdentity current = IdentityFromStat(now);
    if (!current.SameFile(read)) return SaveCheck::Replaced;
    if (!current.Unchanged(read)) return SaveCheck::Changed;
    return SaveCheck::Safe;
}

}  // namespace kalvano
