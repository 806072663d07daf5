#include "io/File.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace kalvano {

FileIdentity IdentityFromStat(const struct stat& info) {
    FileIdentity identity;
    identity.known = true;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::int64_t>(info.st_size);
    identity.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return identity;
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

bool FileDescriptor::Close() {
    const int fd = Release();
    return fd < 0 || ::close(fd) == 0;
}

int FileDescriptor::Release() {
    return std::exchange(fd_, -1);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

ReadStatus OpenForReading(const std::string& path, FileDescriptor& file, FileIdentity* identity) {
    if (path.empty()) return ReadStatus::Missing;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; a
    // regular file reads the same either way, and the flag is dropped once
    // the file is known to be one.
    FileDescriptor opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!opened.IsOpen())
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat info;
    if (::fstat(opened.Get(), &info) != 0) return ReadStatus::Failed;
    if (!S_ISREG(info.st_mode)) return ReadStatus::NotRegular;
    const int flags = ::fcntl(opened.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(opened.Get(), F_SETFL, flags & ~O_NONBLOCK);
    if (identity) {
        *identity = IdentityFromStat(info);
        struct stat link;
        identity->throughLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    }
    file = std::move(opened);
    return ReadStatus::Ok;
}

ReadStatus ReadRegularFile(const std::string& path, std::string& bytes, std::size_t limit,
                           FileIdentity* identity) {
    FileDescriptor file;
    FileIdentity found;
    const ReadStatus opened = OpenForReading(path, file, &found);
    if (opened != ReadStatus::Ok) return opened;
    if (static_cast<std::uint64_t>(found.size) > limit) return ReadStatus::TooLarge;
    std::string data;
    // The size is where to start; a file that grows or shrinks meanwhile is
    // read to its end all the same.
    data.resize(static_cast<std::size_t>(found.size));
    std::size_t done = 0;
    for (;;) {
        if (done == data.size()) {
            // Read as far as the size said: a read into a small buffer says
            // whether the file goes on, so that the usual file, which does
            // not, costs no larger buffer and no copy.
            char more[16384];
            // One byte past the limit says the file went past it.
            const std::size_t room = limit - done >= sizeof more ? sizeof more : limit - done + 1;
            ssize_t got;
            do got = ::read(file.Get(), more, room);
            while (got < 0 && errno == EINTR);
            if (got < 0) return ReadStatus::Failed;
            if (got == 0) break;
            if (static_cast<std::size_t>(got) > limit - done) return ReadStatus::TooLarge;
            const auto moreBytes = static_cast<std::size_t>(got);
            data.resize(
                std::min(limit, std::max({done * 2, done + moreBytes, std::size_t{65536}})));
            std::copy(more, more + moreBytes, data.data() + done);
            done += moreBytes;
            continue;
        }
        const ssize_t got = ::read(file.Get(), data.data() + done, data.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return ReadStatus::Failed;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    data.resize(done);
    bytes = std::move(data);
    if (identity) *identity = found;
    return ReadStatus::Ok;
}

FileBuffer::~FileBuffer() {
    if (data_ != nullptr) ::munmap(data_, capacity_);
}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      released_(std::exchange(other.released_, 0)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr) ::munmap(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        released_ = std::exchange(other.released_, 0);
    }
    return *this;
}

void FileBuffer::ReleaseBefore(const char* upTo) {
    if (data_ == nullptr) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = static_cast<std::size_t>(upTo - data_) / page * page;
    if (end <= released_) return;
    // The pages go back at once; the mapping stays until the buffer goes.
    ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

void FileBuffer::ReleaseRange(const char* from, const char* to) const {
    if (data_ == nullptr || to <= from) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t first = (static_cast<std::size_t>(from - data_) + page - 1) / page * page;
    const std::size_t last = static_cast<std::size_t>(to - data_) / page * page;
    if (last > first) ::madvise(data_ + first, last - first, MADV_DONTNEED);
}

namespace {

// Anonymous memory for at least n bytes (one page for none), its pages
// made at once (cheaper than one fault each as the read fills them); null
// when the system has none.
char* MapBytes(std::size_t n, std::size_t& capacity) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    capacity = std::max<std::size_t>(page, (n + page - 1) / page * page);
    void* memory = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<char*>(memory);
}

}  // namespace

ReadStatus ReadRegularFile(const std::string& path, FileBuffer& bytes, FileIdentity* identity) {
    FileDescriptor file;
    FileIdentity found;
    const ReadStatus opened = OpenForReading(path, file, &found);
    if (opened != ReadStatus::Ok) return opened;
    FileBuffer data;
    // The size is where to start; a file that grows or shrinks meanwhile is
    // read to its end all the same. The pages come zeroed, made in one call.
    data.data_ = MapBytes(static_cast<std::size_t>(found.size), data.capacity_);
    if (data.data_ == nullptr) {
        errno = ENOMEM;
        return ReadStatus::Failed;
    }
    std::size_t done = 0;
    for (;;) {
        if (done == data.capacity_) {
            void* grown = ::mremap(data.data_, data.capacity_, data.capacity_ * 2, MREMAP_MAYMOVE);
            if (grown == MAP_FAILED) return ReadStatus::Failed;
            data.data_ = static_cast<char*>(grown);
            data.capacity_ *= 2;
        }
        const ssize_t got = ::read(file.Get(), data.data_ + done, data.capacity_ - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return ReadStatus::Failed;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    data.size_ = done;
    bytes = std::move(data);
    if (identity) *identity = found;
    return ReadStatus::Ok;
}

bool IsPrivateFolder(const std::string& path) {
    struct stat info;
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

}  // namespace kalvano
