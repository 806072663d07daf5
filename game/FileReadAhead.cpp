#include "game/FileReadAhead.h"

#include <sys/stat.h>

#include <utility>

namespace kalvano {

FileReadAhead::FileReadAhead(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
        try {
            read_ = ReadFile(collection_, path_, &identity_, &report_);
        } catch (...) {
            // Out of memory, say: the open reads again and meets it there.
            read_ = false;
        }
    });
}

FileReadAhead::~FileReadAhead() {
    Wait();
}

void FileReadAhead::Wait() {
    if (thread_.joinable()) thread_.join();
}

bool FileReadAhead::Take(const std::string& path, GameCollection& collection,
                         FileIdentity* identity, ReadReport* report) {
    if (taken_ || path != path_) return false;
    taken_ = true;
    Wait();
    if (!read_) return false;
    // A file changed or replaced meanwhile is read again as it is now.
    struct stat info;
    struct stat link;
    if (::stat(path.c_str(), &info) != 0 || ::lstat(path.c_str(), &link) != 0) return false;
    FileIdentity now = IdentityFromStat(info);
    now.throughLink = S_ISLNK(link.st_mode);
    if (!now.Unchanged(identity_) || now.throughLink != identity_.throughLink) return false;
    // As ReadFile leaves a collection it read into.
    collection.ReplaceGames(std::move(collection_.games), std::move(collection_.trailingText));
    collection.encoding = std::move(collection_.encoding);
    collection.fileName = std::move(collection_.fileName);
    if (identity != nullptr) *identity = identity_;
    if (report != nullptr) *report = report_;
    return true;
}

}  // namespace kalvano
