/*
 * Encodes an RGB picture as PNG bytes in memory and puts them on disk through a temporary file.
 * The encoder checks the buffer against the stated size, compresses the rows with zlib and wraps
 * the result in chunks. Its empty vector is the only failure signal, which the file writer tests
 * before it touches the disk.
 */
#include "image/PngEncoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace kalvano {
namespace {

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length field counts only the data, while the CRC covers type and data but not the length. A
// chunk is thus 12 bytes longer than its data: 25 for the 13-byte IHDR, 12 for the empty IEND.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
              std::size_t size) {
    PutBigEndian(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
    PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A call interrupted before writing anything is repeated; a short write just advances
        // done, and the loop sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbPicture& picture) {
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    if (picture.width < 1 || picture.height < 1 ||
        picture.rgb.size() != rowBytes * static_cast<std::size_t>(picture.height))
        return {};
    // Each row with filter 0 (none) in front.
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        const std::uint8_t* row = picture.rgb.data() + rowBytes * static_cast<std::size_t>(y);
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // Goes in as the capacity of packed and comes back as the length really used, so IDAT must
    // take packedSize, not packed.size().
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_SPEED) != Z_OK)
        return {};

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(picture.width));
    PutBigEndian(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(),
                  {8, 2, 0, 0, 0});  // 8 bits, truecolour, deflate, no filter set, no interlace
    PutChunk(out, "IHDR", header.data(), header.size());
    PutChunk(out, "IDAT", packed.data(), packedSize);
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

bool WritePngFile(const RgbPicture& picture, const std::string& path, std::string& error) {
    const std::vector<std::uint8_t> bytes = EncodePng(picture);
    if (bytes.empty()) {
        error = "no picture to write";
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    // Replaces the X's inside the string itself, so temporary is the real name for the rename and
    // unlink below.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // A new file gets the permissions an ordinary one would (mkstemp makes
    // it private to the user).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 this gives 0644.
    bool written = ::fchmod(fd, 0666 & ~mask) == 0 && WriteAll(fd, bytes);
    // Kept here because close may overwrite errno.
    const int writeErrno = errno;
    // The close stands first in the condition so that it runs even after a failed write.
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    error = std::strerror(written ? errno : writeErrno);
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace kalvano
