#pragma once

// The program's file handling in one place: a descriptor that closes itself,
// reading a regular file without ever blocking on a FIFO or a device,
// replacing a file atomically, and telling whether the file at a path is
// still the one that was read from it.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

struct stat;

namespace kalvano {

// Owns one open file descriptor and closes it when destroyed.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Closes now, so that a failing close (a delayed write error on some
    // file systems) can be seen; false then.
    bool Close();
    // Gives the descriptor up without closing it.
    int Release();

  private:
    int fd_ = -1;
};

// Writes every byte, going on after short writes and interruptions; false on
// the first error.
bool WriteAll(int fd, std::string_view bytes);

// Which file a path led to and what it was like: enough to see that it was
// replaced or changed since.
struct FileIdentity {
    bool known = false;  // false: no file was read (a new game)
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool throughLink = false;  // the path itself was a symbolic link

    // The same file (device and inode), whatever it holds now.
    bool SameFile(const FileIdentity& other) const {
        return known && other.known && device == other.device && inode == other.inode;
    }
    // The same file with the same size and modification time.
    bool Unchanged(const FileIdentity& other) const {
        return SameFile(other) && size == other.size && modifiedSeconds == other.modifiedSeconds &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
};

// The identity of the file a stat or fstat described.
FileIdentity IdentityFromStat(const struct stat& info);

enum class ReadStatus {
    Ok,
    Missing,     // nothing at the path
    NotRegular,  // a folder, a FIFO, a device, a socket
    TooLarge,    // more bytes than the limit
    Failed,      // no permission, an I/O error
};

// Opens a regular file for reading. The open itself never waits (a FIFO
// with no writer would block it), and anything but a regular file is
// refused before a byte is read. `identity`, when given, receives the
// file's identity.
ReadStatus OpenForReading(const std::string& path, FileDescriptor& file,
                          FileIdentity* identity = nullptr);

// Reads a whole regular file of at most `limit` bytes (a file that grows
// past it while being read counts as too large). `bytes` is left as it was
// unless the result is Ok.
ReadStatus ReadRegularFile(const std::string& path, std::string& bytes,
                           std::size_t limit = std::numeric_limits<std::size_t>::max(),
                           FileIdentity* identity = nullptr);

// A file's bytes in memory of their own, which a reader can give back to
// the system from the front while it still works on the rest (a large file
// read once then costs its whole size only at the start).
class FileBuffer {
  public:
    FileBuffer() = default;
    ~FileBuffer();
    FileBuffer(FileBuffer&& other) noexcept;
    FileBuffer& operator=(FileBuffer&& other) noexcept;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    std::string_view View() const { return {data_, size_}; }

    // Gives back the whole pages before `upTo` (a place in View()); the
    // bytes there must not be read again.
    void ReleaseBefore(const char* upTo);
    // Gives back the whole pages inside [from, to) (places in View()),
    // whatever was given back before; the bytes there must not be read
    // again. Threads may give back ranges apart from each other at once.
    void ReleaseRange(const char* from, const char* to) const;

  private:
    friend ReadStatus ReadRegularFile(const std::string& path, FileBuffer& bytes,
                                      FileIdentity* identity);
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;  // bytes mapped
    std::size_t released_ = 0;  // bytes from the start given back
};

// ReadRegularFile into such a buffer, without a limit.
ReadStatus ReadRegularFile(const std::string& path, FileBuffer& bytes,
                           FileIdentity* identity = nullptr);

// Where a replace of `path` writes: symbolic links owned by the user or by
// root are followed to their end; a link owned by anyone else is not, and
// is itself what gets replaced.
std::string ReplaceTarget(const std::string& path);

struct ReplaceOptions {
    // Private files (the crash copy) are 0600 from the moment they exist,
    // never take over an old file's owner or bits, and replace a link at
    // the path rather than follow it.
    bool privateFile = false;
    // Leftover temporary files of this folder are removed when they are at
    // least this old (a writer killed before its rename left them).
    int staleSeconds = 60;
    // When not empty, the old file is kept under its name with this added,
    // renamed just before the new one takes its place (a damaged file the
    // user may want back).
    std::string keepOldSuffix;
};

// Replaces the file at `path` with `bytes` so that a failure at any point
// (full disk, I/O error, a crash) leaves the old file as it was: the bytes go
// to a new file NAME.XXXXXXXX.tmp in the same folder, are flushed to disk,
// the new file is renamed over the target and the folder is flushed. An
// existing target keeps its permission bits (and its owner where the system
// allows). False when any step fails, when the target is not a regular file,
// and for a file the user may not write; the temporary file is then removed.
// `written`, when given, receives the new file's identity.
bool ReplaceFile(const std::string& path, std::string_view bytes,
                 const ReplaceOptions& options = {}, FileIdentity* written = nullptr);

// What a save would meet at a path, compared with what was read from it.
enum class SaveCheck {
    Safe,         // the file read (or nothing, or a new file of the user's)
    Changed,      // the same file, changed on disk since it was read
    Replaced,     // the path now leads to another file
    NewLink,      // the path is a symbolic link and was not one when read
    ForeignLink,  // a link owned by another user (it will not be followed)
};

// Looks at the path as a save is about to replace it. With an unknown
// identity (nothing was read) only a foreign link is reported.
SaveCheck CheckBeforeSave(const std::string& path, const FileIdentity& read);

// Is the path a folder (not a link to one) owned by the user and closed to
// everyone else?
bool IsPrivateFolder(const std::string& path);

}  // namespace kalvano
