/*
 * Turns raw 8-bit pixel rows into a complete PNG file in memory and writes it to disk in one go.
 * The three public functions only choose the colour type and the bytes per pixel, and the palette
 * form also builds its two tables. The shared path then filters the rows, compresses them with
 * zlib, wraps the results in chunks and saves them. The raw buffer must hold at least width ×
 * height × bytes per pixel, because rows are addressed by offset without a size check. A false
 * result means that compression, opening, writing or closing failed.
 */
#include "tools/pictures/PngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace kalvano::pictures {

namespace {

// PNG stores its integers with the most significant byte first, whatever the machine's own order:
// 478 (0x1DE) becomes 00 00 01 DE.
void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

// The type must have at least four characters, since exactly four are copied. The length field
// counts the data alone.
void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data) {
    PutBe32(out, std::uint32_t(data.size()));
    // Taken after the length is written, so that the checksum covers the type and the data but not
    // the length, as PNG requires.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, uInt(out.size() - start));
    PutBe32(out, std::uint32_t(crc));
}

// Picks whichever neighbour is nearest to a + b - c. The order of the tests settles ties as left,
// above, upper left, and a decoder relies on that same order. For a = 10, b = 20, c = 15 the
// estimate is 15, the distances are 5, 5 and 0, and c is returned.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Filters every row with the filter that minimises the sum of the filtered
// bytes read as signed values.
std::vector<std::uint8_t> FilterRows(const std::vector<std::uint8_t>& raw, int height,
                                     std::size_t rowLength, std::size_t distance) {
    std::vector<std::uint8_t> out;
    // Stands in for the row above the first one, so row 0 needs no special case in the filters.
    std::vector<std::uint8_t> zero(rowLength, 0);
    std::vector<std::uint8_t> candidate(rowLength), best(rowLength);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = &raw[std::size_t(y) * rowLength];
        const std::uint8_t* up = y > 0 ? &raw[std::size_t(y - 1) * rowLength] : zero.data();
        // Negative means that no filter has been scored yet, so filter 0 is always accepted first.
        long bestScore = -1;
        int bestFilter = 0;
        for (int filter = 0; filter <= 4; ++filter) {
            long score = 0;
            for (std::size_t i = 0; i < rowLength; ++i) {
                // Predictions come from the unfiltered bytes, which a decoder has already restored
                // by the time it needs them. Pixels left of the row count as 0.
                const int left = i >= distance ? row[i - distance] : 0;
                const int upLeft = i >= distance ? up[i - distance] : 0;
                int predicted = 0;
                switch (filter) {
                    case 1:
                        predicted = left;
                        break;
                    case 2:
                        predicted = up[i];
                        break;
                    case 3:
                        predicted = (left + up[i]) >> 1;
                        break;
                    case 4:
                        predicted = Paeth(left, up[i], upLeft);
                        break;
                    default:
                        break;
                }
                // The difference wraps modulo 256: 3 - 5 is stored as 254, which the score below
                // counts as 2.
                candidate[i] = std::uint8_t(row[i] - predicted);
                score += candidate[i] < 128 ? candidate[i] : 256 - candidate[i];
            }
            // A strict comparison, so the lower filter number wins a tie.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestFilter = filter;
                best = candidate;
            }
        }
        // Each output row is one byte longer than the raw row, because the filter number precedes
        // it.
        out.push_back(std::uint8_t(bestFilter));
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

bool WritePng(const std::string& path, int width, int height, int colourType,
              const std::vector<std::uint8_t>& raw, std::size_t distance,
              const std::vector<std::uint8_t>* plte, const std::vector<std::uint8_t>* trns) {
    const std::size_t rowLength = std::size_t(width) * distance;
    const std::vector<std::uint8_t> filtered = FilterRows(raw, height, rowLength, distance);
    // Goes in as the capacity of the buffer and comes back from compress2 as the number of bytes
    // used, hence the resize afterwards.
    uLongf compressedSize = compressBound(uLong(filtered.size()));
    std::vector<std::uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, filtered.data(), uLong(filtered.size()), 9) !=
        Z_OK)
        return false;
    compressed.resize(compressedSize);

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> header;
    PutBe32(header, std::uint32_t(width));
    PutBe32(header, std::uint32_t(height));
    // Bit depth 8, the colour type, then compression method, filter method and interlacing, all 0.
    header.insert(header.end(), {8, std::uint8_t(colourType), 0, 0, 0});
    PutChunk(file, "IHDR", header);
    // PNG wants the palette before the transparency table and both before the image data.
    if (plte) PutChunk(file, "PLTE", *plte);
    if (trns) PutChunk(file, "tRNS", *trns);
    PutChunk(file, "IDAT", compressed);
    PutChunk(file, "IEND", {});

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // The close comes first in the expression so that it also happens after a short write, and
    // buffered data that fails to reach the disk is still reported.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WritePngRgba(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba) {
    return WritePng(path, width, height, 6, rgba, 4, nullptr, nullptr);
}

bool WritePngRgb(const std::string& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb) {
    return WritePng(path, width, height, 2, rgb, 3, nullptr, nullptr);
}

bool WritePngPalette(const std::string& path, int width, int height,
                     const std::vector<std::uint8_t>& indices, const std::vector<Rgba8>& palette) {
    std::vector<std::uint8_t> plte, trns;
    // With alphas 255, 0, 255 this ends at 2 and the table holds 255, 0; a reader takes the
    // entries after the table as opaque. An empty palette yields an empty table because of the
    // second bound in the loop below.
    std::size_t alphaEntries = 1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        plte.insert(plte.end(), {palette[i][0], palette[i][1], palette[i][2]});
        if (palette[i][3] != 255) alphaEntries = i + 1;
    }
    for (std::size_t i = 0; i < alphaEntries && i < palette.size(); ++i)
        trns.push_back(palette[i][3]);
    return WritePng(path, width, height, 3, indices, 1, &plte, &trns);
}

}  // namespace kalvano::pictures
