#include "sgf/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>

namespace kalvano {
namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now so that a failing close (delayed write errors on some file
    // systems) can be seen.
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A symbolic link is followed, so that saving through it replaces the file
// it points at instead of turning the link into a plain file.
std::string ResolveTarget(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (real != nullptr) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    const std::string target = ResolveTarget(path);
    struct stat old;
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode)) return false;
    // Renaming needs only the folder's permission; a file the user may not
    // write stays refused, as writing into it would be.
    if (existed && ::access(target.c_str(), W_OK) != 0) return false;

    std::random_device seed;
    std::mt19937_64 random(seed() ^ (static_cast<uint64_t>(::getpid()) << 32));
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        std::string suffix;
        uint64_t r = random();
        for (int i = 0; i < 8; ++i, r /= 36) suffix += kDigits[r % 36];
        // Beside the target under its own name, unless that name is so long
        // that the suffix would pass the limit on the length of a name.
        const size_t nameStart = target.find_last_of('/') + 1;  // 0 without a slash
        temp = target.size() - nameStart + suffix.size() + 5 <= NAME_MAX
                   ? target + "." + suffix + ".tmp"
                   : target.substr(0, nameStart) + ".kalvano-" + suffix + ".tmp";
        // 0666 under the user's umask: a new file gets the same bits as one
        // created directly would.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    FileDescriptor file(fd);

    bool ok = true;
    if (existed) {
        // Owner first: changing the owner may clear set-id bits that the
        // mode then restores.
        if (::fchown(file.Get(), old.st_uid, old.st_gid) != 0) {
            // Not permitted for another user's file: keep ours.
        }
        ok = ::fchmod(file.Get(), old.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(file.Get(), bytes);
    ok = ok && ::fsync(file.Get()) == 0;
    ok = file.Close() && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; the new contents are in place already,
    // so a folder that cannot be synced does not undo the save.
    FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) ::fsync(folder.Get());
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return false;
    struct stat info;
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const size_t length = static_cast<size_t>(info.st_size);
    std::string data;
    data.resize(length);
    size_t done = 0;
    while (done < length) {
        ssize_t got = ::read(file.Get(), data.data() + done, length - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return false;  // shorter than its length: refused
        done += static_cast<size_t>(got);
    }
    bytes = std::move(data);
    return true;
}

}  // namespace kalvano
