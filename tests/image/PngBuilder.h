/*
 * Each call appends one complete chunk after the signature and returns the builder, so chunks land
 * in call order, with no check that they make a valid picture.
 */
#pragma once

// Builds small PNG files chunk by chunk, so that tests can make exactly the
// damaged or unusual files they need.

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kalvano::test {

using Bytes = std::vector<std::uint8_t>;

// Most significant byte first, as PNG stores its integers: 0x01020304 becomes 1, 2, 3, 4.
inline void PutBe32(Bytes& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

// Allocates zlib's worst-case size, then trims to the length compress2 writes back into size.
inline Bytes Deflate(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

struct PngBuilder {
    Bytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

    PngBuilder& Chunk(const std::string& type, const Bytes& data, bool goodCrc = true) {
        PutBe32(bytes, std::uint32_t(data.size()));
        // Taken after the length field, because the CRC covers only type and data.
        const std::size_t start = bytes.size();
        bytes.insert(bytes.end(), type.begin(), type.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        const std::uint32_t crc =
            std::uint32_t(crc32(0, bytes.data() + start, uInt(bytes.size() - start)));
        // Flipping every bit guarantees a mismatch whatever the data.
        PutBe32(bytes, goodCrc ? crc : ~crc);
        return *this;
    }
    PngBuilder& Header(std::uint32_t width, std::uint32_t height, int depth, int colourType,
                       int interlace = 0) {
        Bytes data;
        PutBe32(data, width);
        PutBe32(data, height);
        // With the two sizes this makes IHDR's 13 bytes; the literal zeros are the compression and
        // filter methods.
        data.insert(data.end(),
                    {std::uint8_t(depth), std::uint8_t(colourType), 0, 0, std::uint8_t(interlace)});
        return Chunk("IHDR", data);
    }
    // Scanlines given with their filter bytes.
    PngBuilder& Data(const Bytes& scanlines) { return Chunk("IDAT", Deflate(scanlines)); }
    PngBuilder& End() { return Chunk("IEND", {}); }
};

}  // namespace kalvano::test
