#pragma once

#include <string>
#include <string_view>

namespace kalvano {

// Replaces the file at `path` with `bytes` so that a failure at any point
// (full disk, I/O error, a crash) leaves the old file as it was: the bytes go
// to a new file in the same folder, are flushed to disk, and the new file is
// renamed over the target. An existing target keeps its permission bits (and
// its owner where the system allows); a symbolic link keeps pointing at the
// file it named, which is the one replaced. False when any step fails, and
// for a file the user may not write; the temporary file is then removed.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);

// Reads the whole file in one go; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace kalvano
