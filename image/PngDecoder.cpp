/*
 * Turns PNG bytes into the 32-bit pixels of an Image. One pass walks the chunks and notes where
 * header, palette, transparency and compressed data lie in the caller's bytes, which therefore
 * have to stay in place until LoadPng returns. After the checks, each row is inflated, unfiltered
 * against the row above it and written to the pixel buffer, so rows have to be handled from top to
 * bottom. A failure after that buffer was allocated drops it again.
 */
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "image/Image.h"
#include "resources/Resources.h"

namespace kalvano {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The first letter goes into the highest byte, as in ReadBe32, so types read from the data compare
// directly with these constants: "IHDR" is 0x49484452.
constexpr std::uint32_t ChunkType(const char (&name)[5]) {
    return (std::uint32_t(std::uint8_t(name[0])) << 24) |
           (std::uint32_t(std::uint8_t(name[1])) << 16) |
           (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

constexpr std::uint32_t kIhdr = ChunkType("IHDR");
constexpr std::uint32_t kPlte = ChunkType("PLTE");
constexpr std::uint32_t kTrns = ChunkType("tRNS");
constexpr std::uint32_t kSbit = ChunkType("sBIT");
constexpr std::uint32_t kIdat = ChunkType("IDAT");
constexpr std::uint32_t kIend = ChunkType("IEND");

// Deflate never expands more than about 1032 to 1; a header asking for more
// pixel bytes than the compressed data could ever hold is refused before
// anything is allocated. The absolute cap keeps one picture under 256 MiB.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 26;

std::uint32_t ReadBe32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// Picks the neighbour closest to left + up - upLeft; ties go to left, then up, and this order has
// to match the encoder's. Left 50, up 60 and upLeft 40 predict 70, and up is nearest.
std::uint8_t Paeth(int left, int up, int upLeft) {
    const int p = left + up - upLeft;
    const int pa = p > left ? p - left : left - p;
    const int pb = p > up ? p - up : up - p;
    const int pc = p > upLeft ? p - upLeft : upLeft - p;
    if (pa <= pb && pa <= pc) return std::uint8_t(left);
    if (pb <= pc) return std::uint8_t(up);
    return std::uint8_t(upLeft);
}

// Undoes the filter of one scanline in place; row[0] is the filter byte.
void Unfilter(std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
              std::size_t distance) {
    std::uint8_t* pixels = row + 1;
    const std::uint8_t* above = previous + 1;
    switch (row[0]) {
        case 1:
            // The first pixel has no left neighbour and stays as it is. The loop must run upwards,
            // as each byte adds one that is already restored.
            for (std::size_t i = distance; i < length; ++i)
                pixels[i] = std::uint8_t(pixels[i] + pixels[i - distance]);
            break;
        case 2:
            for (std::size_t i = 0; i < length; ++i) pixels[i] = std::uint8_t(pixels[i] + above[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < length; ++i) {
                const int left = i >= distance ? pixels[i - distance] : 0;
                // The sum is taken as int, so 200 and 100 average to 150 without wrapping at 256.
                pixels[i] = std::uint8_t(pixels[i] + ((left + above[i]) >> 1));
            }
            break;
        case 4:
            for (std::size_t i = 0; i < length; ++i) {
                const int left = i >= distance ? pixels[i - distance] : 0;
                const int upLeft = i >= distance ? above[i - distance] : 0;
                pixels[i] = std::uint8_t(pixels[i] + Paeth(left, above[i], upLeft));
            }
            break;
        default:
            // None, and the unknown filters above 4, which are read as None.
            break;
    }
}

// Owns the inflate stream so that every exit path ends it.
class Inflater {
  public:
    Inflater() { std::memset(&stream_, 0, sizeof stream_); }
    ~Inflater() {
        if (started_) inflateEnd(&stream_);
    }
    // A copy would share zlib's internal state and end it twice.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool Start(const std::uint8_t* data, std::size_t size) {
        // The version string only has to agree with the library in its first
        // digit; the stream keeps zlib's default allocator.
        if (inflateInit_(&stream_, "1.1.4", int(sizeof(z_stream))) != Z_OK) return false;
        // Set only after a successful init, so the destructor does not end a stream that never
        // began.
        started_ = true;
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = uInt(size);
        return true;
    }

    // Inflates exactly one scanline; a stream that cannot fill it is damaged.
    bool Row(std::uint8_t* out, std::size_t size) {
        // All input was handed over in Start, so one call is expected to fill the row.
        // Z_STREAM_END is accepted because the last row may finish the stream; a further row after
        // it gets no bytes and fails on avail_out.
        stream_.next_out = out;
        stream_.avail_out = uInt(size);
        const int result = inflate(&stream_, Z_PARTIAL_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) return false;
        return stream_.avail_out == 0;
    }

    bool Finish() {
        // Cleared first, so that the destructor does not end the stream again.
        started_ = false;
        return inflateEnd(&stream_) == Z_OK;
    }

  private:
    z_stream stream_;
    bool started_ = false;
};

}  // namespace

bool Image::LoadPng(int resourceId) {
    is32Bit = true;
    const std::span<const std::uint8_t> data = LoadResourceData(resourceId);
    // An empty span counts as no picture; size and pixels stay as they were.
    if (data.empty()) return false;
    return LoadPng(data);
}

bool Image::LoadPng(std::span<const std::uint8_t> data) {
    is32Bit = true;
    const std::size_t size = data.size();
    if (size < 8 || std::memcmp(data.data(), kSignature, 8) != 0) return false;
    // A length field of 2^31 or more is invalid PNG; keeping the limit also
    // keeps the offsets below from wrapping.
    if (size > 0x7FFFFFFF) return false;

    bool seenHeader = false;
    bool seenEnd = false;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    const std::uint8_t* palette = nullptr;
    std::size_t paletteEntries = 0;
    const std::uint8_t* alphaTable = nullptr;
    std::size_t alphaLength = 0;
    const std::uint8_t* compressed = nullptr;
    std::size_t compressedSize = 0;
    std::vector<std::uint8_t> gathered;

    std::size_t pos = 8;
    while (pos < size) {
        // Length and type take 8 bytes; this test also keeps the subtraction in the next bounds
        // check from wrapping.
        if (size - pos < 8) return false;
        const std::size_t length = ReadBe32(&data[pos]);
        const std::uint32_t type = ReadBe32(&data[pos + 4]);
        if (length > size - pos - 8) return false;
        const std::uint8_t* body = &data[pos + 8];
        switch (type) {
            case kIhdr:
                if (length < 13) return false;
                // Values of 2^31 and above turn negative and are refused below.
                width = static_cast<std::int32_t>(ReadBe32(body));
                height = static_cast<std::int32_t>(ReadBe32(body + 4));
                bitDepth = body[8];
                colourType = body[9];
                interlace = body[12];
                if (bitDepth != 8 || (colourType != 3 && colourType != 6) || interlace != 0)
                    return false;
                seenHeader = true;
                break;
            case kPlte:
                palette = body;
                // A partial entry at the end is dropped, and more than 256 are of no use, as an
                // index is one byte.
                paletteEntries = std::min<std::size_t>(length / 3, 256);
                break;
            case kTrns:
                alphaTable = body;
                alphaLength = length;
                break;
            case kSbit:
                if (length < 3 || body[0] != 8 || body[1] != 8 || body[2] != 8) return false;
                break;
            case kIdat:
                // A single IDAT chunk is read in place without a copy; the second one starts the
                // gathering.
                if (compressed == nullptr) {
                    compressed = body;
                    compressedSize = length;
                } else {
                    // The chunks lie inside the data, so their sum never exceeds
                    // its size: one allocation holds them all.
                    if (gathered.empty()) {
                        gathered.reserve(size);
                        gathered.assign(compressed, compressed + compressedSize);
                    }
                    gathered.insert(gathered.end(), body, body + length);
                    compressed = gathered.data();
                    compressedSize = gathered.size();
                }
                break;
            case kIend:
                // The walk goes on after IEND, so whatever follows still has to parse as chunks.
                seenEnd = true;
                break;
            default:
                break;
        }
        // The CRC may be cut off after the last chunk; the walk simply ends.
        pos += length + 12;
    }

    if (!seenHeader || compressed == nullptr || !seenEnd) return false;
    if (width <= 0 || height <= 0) return false;
    if (colourType == 3 && paletteEntries == 0) return false;

    const std::size_t distance = colourType == 6 ? 4 : 1;
    const std::size_t rowLength = std::size_t(width) * distance;
    const std::uint64_t pixelCount = std::uint64_t(width) * std::uint64_t(height);
    // Each row carries one filter byte: 10 × 10 RGBA pixels need 41 × 10 = 410 bytes.
    const std::uint64_t inflatedSize = std::uint64_t(rowLength + 1) * std::uint64_t(height);
    // As an example, 100 compressed bytes allow (100 + 16) × 1032 = 119712 inflated bytes.
    if (pixelCount > kMaxPixels ||
        inflatedSize > (std::uint64_t(compressedSize) + 16) * kMaxInflateRatio)
        return false;

    Inflater inflater;
    if (!inflater.Start(compressed, compressedSize)) return false;

    // Left uninitialised, since a completed decode writes every pixel and a failed one frees the
    // buffer.
    pixels32.reset(new std::uint8_t[std::size_t(pixelCount) * 4]);
    std::vector<std::uint8_t> current(rowLength + 1);
    // The PNG filters take the row above the first one as zeros.
    std::vector<std::uint8_t> previous(rowLength + 1, 0);
    std::uint8_t alphaOf[256];
    // Palette entries beyond the tRNS data are opaque.
    for (std::size_t i = 0; i < 256; ++i) alphaOf[i] = i < alphaLength ? alphaTable[i] : 255;

    const auto fail = [this] {
        pixels32.reset();
        return false;
    };
    for (int y = 0; y < height; ++y) {
        if (!inflater.Row(current.data(), current.size())) return fail();
        Unfilter(current.data(), previous.data(), rowLength, distance);
        std::uint8_t* out = &pixels32[std::size_t(y) * std::size_t(width) * 4];
        const std::uint8_t* in = current.data() + 1;
        if (colourType == 6) {
            std::memcpy(out, in, rowLength);
        } else {
            for (int x = 0; x < width; ++x, out += 4) {
                const std::size_t index = in[x];
                // The palette may hold fewer than 256 colours, and an index past its end would
                // read beyond the chunk.
                if (index >= paletteEntries) return fail();
                // PNG stores red first, the image blue first.
                out[0] = palette[3 * index + 2];
                out[1] = palette[3 * index + 1];
                out[2] = palette[3 * index];
                out[3] = alphaOf[index];
            }
        }
        // The restored row becomes the reference for the next one; the older buffer is overwritten
        // by the next Row call.
        current.swap(previous);
    }
    if (!inflater.Finish()) return fail();

    if (colourType == 6) {
        std::uint8_t* p = pixels32.get();
        // RGBA rows were copied in file order, so red and blue change places here; green and alpha
        // are already where they belong.
        for (std::uint64_t i = 0; i < pixelCount; ++i, p += 4) std::swap(p[0], p[2]);
    }
    return true;
}

}  // namespace kalvano
