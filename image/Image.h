#pragma once

// A pixel image in one of two forms: 32-bit blue-green-red-alpha bytes with
// straight alpha (is32Bit), or 16-bit RGB565 words without alpha. The board
// view draws everything into one 16-bit surface; pictures are 32-bit.
//
// Memory layout (both forms): rows top to bottom with no gap between them,
// so the stride is width × 4 bytes (32-bit) or width × 2 bytes (16-bit) and
// pixel (x, y) is at index x + y × width. A QImage wraps the same memory
// without copying:
//   QImage(image.pixels32.get(), w, h, image.Stride(), QImage::Format_ARGB32)
//   QImage(reinterpret_cast<uchar*>(image.pixels16.get()), w, h,
//          image.Stride(), QImage::Format_RGB16)
// (Format_ARGB32 is 0xAARRGGBB in native order, which is B, G, R, A in
// memory on little-endian machines; it is not premultiplied, like ours.)
// The buffers are allocated with operator new[], so they are aligned for
// 32-bit access. The image must outlive any QImage that wraps it, and the
// buffers move only when CreateDib or Resize is called.
//
// Colour values are 0x00BBGGRR (red in the lowest byte), as the settings
// store keeps them.

#include <cstdint>
#include <memory>
#include <span>

#include "image/Geometry.h"

namespace kalvano {

class Image {
  public:
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;
    ~Image() = default;

    // Decodes the built-in PNG picture with this resource id. Accepts 8-bit
    // palette (with optional transparency) and 8-bit RGBA, non-interlaced;
    // anything else, and any damaged or inconsistent file, gives false. On
    // success the image is 32-bit with the picture's size. On failure the
    // size is that of the header if one was read, and pixels32 is either
    // untouched (refused before decoding began) or null.
    bool LoadPng(int resourceId);
    // The same for PNG bytes held by the caller.
    bool LoadPng(std::span<const std::uint8_t> data);

    // Makes this image a zero-filled surface of the given size that other
    // drawing (text, lines) may paint on through a wrapping QImage; bits is
    // 16 (RGB565) or 32 (BGRA). False, with the image unchanged, for any
    // other bit count or a negative size.
    bool CreateDib(int newWidth, int newHeight, int bits);

    // Sets the size and clears every pixel to 0. The buffer is kept when the
    // pixel count does not change.
    void Resize(int newWidth, int newHeight);

    // Fills this 32-bit image (its size already set) with the 32-bit source
    // shrunk to this size by alpha-weighted area averaging. A source smaller
    // than this image in either direction is enlarged by bilinear
    // interpolation instead, so that its pixels never show as blocks.
    void ScaleFrom(const Image& source);

    // This image's pixels copied into a new one of the same form and size.
    Image Copy() const;

    // Blends the source onto this image with its top-left corner at (x, y);
    // with half set the source counts at half strength. A 16-bit source on a
    // 16-bit image is copied without blending. Pixels outside this image are
    // skipped.
    void DrawImage(int x, int y, const Image& source, bool half);

    // Solid fill; in a 32-bit image the alpha byte becomes 0.
    void FillRect(const Rect& rect, std::uint32_t colour);
    void FillRect(int x, int y, int w, int h, std::uint32_t colour);

    // Recolours keeping each pixel's alpha (an alpha mask becomes a shape of
    // that colour); on a 16-bit image the same as FillRect.
    void SetColor(const Rect& rect, std::uint32_t colour);
    void SetColor(int x, int y, int w, int h, std::uint32_t colour);

    // Colour wash: each channel c becomes (colour·amount >> 8) + (c·k >> 8)
    // with k = (1 − amount) mod 256, amount 0..255.
    void Tint(std::uint32_t colour, int amount, int x, int y, int w, int h);

    // Wash towards white: c becomes c + ((255 − c)·(colour·amount >> 8) >> 8).
    void Lighten(std::uint32_t colour, int amount, int x, int y, int w, int h);

    Size GetSize() const { return {width, height}; }
    Rect GetBounds() const { return {0, 0, width, height}; }
    // Bytes from one row to the next.
    int Stride() const { return width * (is32Bit ? 4 : 2); }

    // A colour value as an RGB565 word.
    static std::uint16_t ToRgb565(std::uint32_t colour);

    // 32-bit pixels, B, G, R, A per pixel; null when unused.
    std::unique_ptr<std::uint8_t[]> pixels32;
    // 16-bit RGB565 pixels; null when unused.
    std::unique_ptr<std::uint16_t[]> pixels16;
    bool is32Bit = true;
    int width = 0;
    int height = 0;
    // Made by CreateDib: a drawing surface others may wrap.
    bool dib = false;

  private:
    // The part of the rectangle (x, y, w, h) that lies inside the image.
    Rect Clip(int x, int y, int w, int h) const;
    void EnlargeFrom(const Image& source);
    // Sets blue, green and red over a clipped rectangle of a 32-bit image.
    void Paint32(const Rect& r, std::uint32_t colour, bool clearAlpha);
};

}  // namespace kalvano
