#pragma once

// Writing an 8-bit RGB picture as a PNG file, with zlib.

#include <string>
#include <vector>

#include "image/SmoothScale.h"

namespace kalvano {

// The PNG file's bytes: truecolour, 8 bits a channel, not interlaced.
// Empty for an empty picture or one whose buffer does not match its size.
std::vector<std::uint8_t> EncodePng(const RgbPicture& picture);

// Writes the picture to path: into a new file beside it that then takes its
// place, so that a failed write leaves whatever was there. False, with
// errno's reason in error, when it cannot.
bool WritePngFile(const RgbPicture& picture, const std::string& path, std::string& error);

}  // namespace kalvano
