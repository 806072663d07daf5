#pragma once

// The file named on the command line, read on a thread of its own while the
// window is still being set up, so that a large collection's read overlaps
// the start-up instead of following it. The first open of that path takes
// the result; any other open reads as usual.

#include <string>
#include <thread>

#include "io/File.h"
#include "model/GameCollection.h"
#include "sgf/SgfFile.h"

namespace kalvano {

class FileReadAhead {
  public:
    // Starts reading the file at path (UTF-8).
    explicit FileReadAhead(std::string path);
    // Waits for the read, when it was not taken.
    ~FileReadAhead();
    FileReadAhead(const FileReadAhead&) = delete;
    FileReadAhead& operator=(const FileReadAhead&) = delete;

    // When this read is of path: waits for it and, when it read the file as
    // the file still is (the same file, size and modification time), does
    // what ReadFile(collection, path, identity, report) would have done and
    // gives true. False otherwise, with everything untouched: the caller
    // then reads the file itself. Only the first call can be true.
    bool Take(const std::string& path, GameCollection& collection, FileIdentity* identity,
              ReadReport* report);

    // Waits until the read is over.
    void Wait();

  private:
    std::string path_;
    GameCollection collection_;
    FileIdentity identity_;
    ReadReport report_;
    bool read_ = false;
    bool taken_ = false;
    std::thread thread_;
};

}  // namespace kalvano
