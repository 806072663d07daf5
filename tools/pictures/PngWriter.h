#pragma once

// Writes the two PNG forms the program's decoder reads: 8-bit palette with a
// transparency table, and 8-bit RGBA; both non-interlaced. Each scanline
// gets the filter that leaves the smallest sum of bytes, as encoders do.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kalvano::pictures {

using Rgba8 = std::array<std::uint8_t, 4>;

// rgba: width × height × 4 bytes, straight alpha.
bool WritePngRgba(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba);

// indices: width × height palette indices; palette: at most 256 entries.
// The tRNS table covers the palette up to its last entry with alpha < 255
// (at least one entry, so that every palette picture carries one).
bool WritePngPalette(const std::string& path, int width, int height,
                     const std::vector<std::uint8_t>& indices, const std::vector<Rgba8>& palette);

// RGB without alpha, for preview pictures only.
bool WritePngRgb(const std::string& path, int width, int height,
                 const std::vector<std::uint8_t>& rgb);

}  // namespace kalvano::pictures
