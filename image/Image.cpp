/*
 * Paints, blends, washes and resamples pixels held as 32-bit BGRA bytes or 16-bit RGB565 words.
 * Drawing calls first cut their rectangle to the image with Clip, then work row by row on the form
 * that is32Bit selects; blends and washes unpack 16-bit pixels to 8-bit channels, change them and
 * pack them again. The row loops index the buffers without further checks, so width, height,
 * is32Bit and the allocated buffer have to agree. ScaleFrom needs its target allocated beforehand
 * at the final size.
 */
#include "image/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kalvano {

namespace {

struct Rgb {
    int blue;
    int green;
    int red;
};

Rgb ColourChannels(std::uint32_t colour) {
    return {int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF)};
}

// RGB565 unpacking leaves the low bits zero (no replication of the high
// bits), so white reads back as 248, 252, 248.
Rgb Unpack565(std::uint16_t p) {
    return {(p << 3) & 0xF8, (p >> 3) & 0xFC, (p >> 8) & 0xF8};
}

// Keeps the top 5, 6 and 5 bits and masks off anything beyond 8 bits, so an Unpack565 result packs
// back to the same word.
std::uint16_t Pack565(int blue, int green, int red) {
    return std::uint16_t(((red << 8) & 0xF800) | ((green << 3) & 0x07E0) | ((blue & 0xFF) >> 3));
}

// C++20 defines >> on negative values as arithmetic: rounds towards minus
// infinity, which is what the blend relies on.
int Blend(int d, int s, int a) {
    return d + (((s - d) * a + 128) >> 8);
}
// The ninth shifted bit halves the source's weight: d = 0, s = 255, a = 255 gives 65025 >> 9 =
// 127.
int BlendHalf(int d, int s, int a) {
    return d + (((s - d) * a) >> 9);
}

}  // namespace

std::uint16_t Image::ToRgb565(std::uint32_t colour) {
    const Rgb c = ColourChannels(colour);
    return std::uint16_t(((c.red >> 3) << 11) | ((c.green >> 2) << 5) | (c.blue >> 3));
}

// The result never has a negative width or height. On an image 10 wide, x = -5 with w = 20 gives
// 0..10. A rectangle wholly outside comes back empty but may keep a left or top beyond the image,
// so callers test its size before they index with it.
Rect Image::Clip(int x, int y, int w, int h) const {
    // Long arithmetic: callers may pass rectangles far outside the image.
    const long long right = std::min<long long>((long long)x + w, width);
    const long long bottom = std::min<long long>((long long)y + h, height);
    Rect r{std::max(x, 0), std::max(y, 0), int(std::max<long long>(right, 0)),
           int(std::max<long long>(bottom, 0))};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool Image::CreateDib(int newWidth, int newHeight, int bits) {
    // Checked before anything is released, so a refused call leaves the old pixels in place.
    if ((bits != 16 && bits != 32) || newWidth < 0 || newHeight < 0) return false;
    const std::size_t count = std::size_t(newWidth) * std::size_t(newHeight);
    pixels32.reset();
    pixels16.reset();
    width = newWidth;
    height = newHeight;
    is32Bit = bits == 32;
    if (is32Bit)
        pixels32.reset(new std::uint8_t[count * 4]());
    else
        pixels16.reset(new std::uint16_t[count]());
    dib = true;
    return true;
}

void Image::Resize(int newWidth, int newHeight) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    const std::size_t count = std::size_t(newWidth) * std::size_t(newHeight);
    // Only the buffer of the current form counts: if is32Bit was switched from outside, the other
    // buffer does not qualify and a new one is made.
    const bool allocated = is32Bit ? pixels32 != nullptr : pixels16 != nullptr;
    const bool keep = count == std::size_t(width) * std::size_t(height) && allocated;
    if (!keep) {
        pixels32.reset();
        pixels16.reset();
        if (is32Bit)
            pixels32.reset(new std::uint8_t[count * 4]);
        else
            pixels16.reset(new std::uint16_t[count]);
    }
    width = newWidth;
    height = newHeight;
    if (is32Bit)
        std::memset(pixels32.get(), 0, count * 4);
    else
        std::memset(pixels16.get(), 0, count * 2);
}

// The source must be another image, since the target is cleared before the source is read.
void Image::ScaleFrom(const Image& source) {
    if (!is32Bit || pixels32 == nullptr) return;
    // Cleared first whatever the source: a picture that failed to load
    // shrinks to a fully transparent one, not to what was here before.
    std::memset(pixels32.get(), 0, std::size_t(width) * std::size_t(height) * 4);
    if (!source.is32Bit || source.pixels32 == nullptr) return;
    if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return;
    if (source.width < width || source.height < height) {
        EnlargeFrom(source);
        return;
    }

    const double ry = double(source.height) / height;
    const double rx = double(source.width) / width;
    const double area = rx * ry;
    const std::uint8_t* src = source.pixels32.get();

    // The covered span of source rows (or columns) of one destination pixel
    // with the weights of its first and last entry. The end is held inside
    // the source: ratio × size can land a hair above the source's size.
    struct Span {
        int first;
        int last;
        double firstWeight;
        double lastWeight;
    };
    // Example for 5 columns shrunk to 2, ratio 2.5: pixel 0 covers 0 to 2.5, entries 0..2 with
    // weights 1, 1, 0.5; pixel 1 covers 2.5 to 5, entries 2..4 with weights 0.5, 1, 1. Entry 2 is
    // shared half and half.
    const auto spanOf = [](int i, double ratio, int limit) {
        Span s;
        const double start = ratio * i;
        const double end = ratio * (i + 1);
        s.first = std::min(int(start), limit - 1);
        // Adding 0.999999 before truncating rounds the end up, yet an end that lands a hair above
        // a whole number does not pull in one more entry.
        s.last = std::clamp(int(end + 0.999999) - 1, s.first, limit - 1);
        s.firstWeight = 1.0 - (start - s.first);
        s.lastWeight = end - s.last;
        // A span inside one entry gets its length as the weight; neither of the two formulas above
        // accounts for both ends.
        if (s.first == s.last) s.firstWeight = s.lastWeight = end - start;
        return s;
    };

    for (int y = 0; y < height; ++y) {
        const Span rows = spanOf(y, ry, source.height);
        for (int x = 0; x < width; ++x) {
            const Span cols = spanOf(x, rx, source.width);
            double sumA = 0;
            double sum[3] = {0, 0, 0};
            for (int sy = rows.first; sy <= rows.last; ++sy) {
                const bool edgeRow = sy == rows.first || sy == rows.last;
                const double wy = sy == rows.first  ? rows.firstWeight
                                  : sy == rows.last ? rows.lastWeight
                                                    : 1.0;
                const std::uint8_t* p = src + (std::size_t(sy) * source.width + cols.first) * 4;
                for (int sx = cols.first; sx <= cols.last; ++sx, p += 4) {
                    const int a = p[3];
                    if (a == 0) continue;
                    // Inner pixels have weight 1 in both directions and are summed with integer
                    // products; only the border of the covered area needs the fractional weights.
                    if (!edgeRow && sx != cols.first && sx != cols.last) {
                        sumA += a;
                        for (int c = 0; c < 3; ++c) sum[c] += a * p[c] / 255;
                    } else {
                        const double wx = sx == cols.first  ? cols.firstWeight
                                          : sx == cols.last ? cols.lastWeight
                                                            : 1.0;
                        const double w = wy * wx;
                        sumA += w * a;
                        for (int c = 0; c < 3; ++c) sum[c] += w * a * p[c] / 255.0;
                    }
                }
            }
            std::uint8_t* out = &pixels32[(std::size_t(y) * width + x) * 4];
            // Two pixels merged into one, the first opaque with channel 200, the second
            // transparent: area 2, sumA 255, alpha 128, sum 200. The channel becomes 255 × 200 /
            // 128 / 2, stored as 199, so the transparent half lowers the alpha and hardly the
            // colour.
            const int alpha = int(sumA / area + 0.5);
            out[3] = std::uint8_t(std::min(alpha, 255));
            // Avoids a division by zero; the colour bytes stay 0 from the clear at the start.
            if (alpha == 0) continue;
            for (int c = 0; c < 3; ++c)
                out[c] = std::uint8_t(std::min(int(255.0 * sum[c] / alpha / area + 0.5), 255));
        }
    }
}

// Relies on ScaleFrom having checked that both images are 32-bit, allocated and not empty, and on
// its clear for the colour of fully transparent results.
void Image::EnlargeFrom(const Image& source) {
    // Sample centres mapped onto the source; colours weighted by alpha, so
    // that the transparent pixels around a shape do not darken its edge.
    const double rx = double(source.width) / width;
    const double ry = double(source.height) / height;
    const std::uint8_t* src = source.pixels32.get();
    const auto at = [&](int x, int y) {
        x = std::clamp(x, 0, source.width - 1);
        y = std::clamp(y, 0, source.height - 1);
        return src + (std::size_t(y) * source.width + x) * 4;
    };
    for (int y = 0; y < height; ++y) {
        // Two rows enlarged to four, ry 0.5: row 1 maps to 1.5 × 0.5 - 0.5 = 0.25, three quarters
        // of source row 0 and one quarter of row 1. Row 0 would map to -0.25 and is held at 0.
        const double fy = std::max((y + 0.5) * ry - 0.5, 0.0);
        const int y0 = int(fy);
        const double ty = fy - y0;
        for (int x = 0; x < width; ++x) {
            const double fx = std::max((x + 0.5) * rx - 0.5, 0.0);
            const int x0 = int(fx);
            const double tx = fx - x0;
            const std::uint8_t* p[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1),
                                        at(x0 + 1, y0 + 1)};
            const double w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
            double sumA = 0, sum[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const double a = w[k] * p[k][3];
                sumA += a;
                for (int c = 0; c < 3; ++c) sum[c] += a * p[k][c];
            }
            std::uint8_t* out = &pixels32[(std::size_t(y) * width + x) * 4];
            const int alpha = std::min(int(sumA + 0.5), 255);
            out[3] = std::uint8_t(alpha);
            if (sumA <= 0) continue;
            for (int c = 0; c < 3; ++c)
                out[c] = std::uint8_t(std::min(int(sum[c] / sumA + 0.5), 255));
        }
    }
}

// The copy constructor is deleted, so a copy has to be asked for here. The dib flag is not carried
// over and is false in the copy.
Image Image::Copy() const {
    Image copy;
    copy.is32Bit = is32Bit;
    copy.width = width;
    copy.height = height;
    const std::size_t count = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
    if (pixels32) {
        copy.pixels32 = std::make_unique<std::uint8_t[]>(count * 4);
        std::memcpy(copy.pixels32.get(), pixels32.get(), count * 4);
    }
    if (pixels16) {
        copy.pixels16 = std::make_unique<std::uint16_t[]>(count);
        std::memcpy(copy.pixels16.get(), pixels16.get(), count * 2);
    }
    return copy;
}

// The forms of the two images pick one of four paths. A 16-bit source ignores half, having no
// alpha to scale. On a 32-bit target the alpha bytes are never written, so drawing onto a
// transparent pixel leaves it transparent.
void Image::DrawImage(int x, int y, const Image& source, bool half) {
    // Callers keep (x, y) inside the image; a block that reaches out of it on
    // any side is cut to the part that lies inside.
    const Rect block = Clip(x, y, source.width, source.height);
    if (block.Width() <= 0 || block.Height() <= 0) return;
    // The part of the source cut off at the left and top: x = -3 starts reading at source column
    // 3.
    const int sx0 = block.left - x;
    const int sy0 = block.top - y;
    const int w = block.Width();

    for (int row = 0; row < block.Height(); ++row) {
        const std::size_t srcIndex = std::size_t(sy0 + row) * source.width + sx0;
        const std::size_t dstIndex = std::size_t(block.top + row) * width + block.left;
        if (!source.is32Bit) {
            if (source.pixels16 == nullptr) return;
            if (!is32Bit) {
                if (pixels16 == nullptr) return;
                std::memcpy(&pixels16[dstIndex], &source.pixels16[srcIndex], std::size_t(w) * 2);
            } else if (pixels32 != nullptr) {
                // Not used by the program; an opaque copy is the plain reading.
                for (int i = 0; i < w; ++i) {
                    const Rgb c = Unpack565(source.pixels16[srcIndex + i]);
                    std::uint8_t* d = &pixels32[(dstIndex + i) * 4];
                    d[0] = std::uint8_t(c.blue);
                    d[1] = std::uint8_t(c.green);
                    d[2] = std::uint8_t(c.red);
                }
            }
            continue;
        }
        if (source.pixels32 == nullptr) return;
        const std::uint8_t* s = &source.pixels32[srcIndex * 4];
        if (is32Bit) {
            if (pixels32 == nullptr) return;
            std::uint8_t* d = &pixels32[dstIndex * 4];
            for (int i = 0; i < w; ++i, s += 4, d += 4) {
                const int a = s[3];
                if (a == 0) continue;  // both formulas leave d unchanged
                for (int c = 0; c < 3; ++c)
                    d[c] = std::uint8_t(half ? BlendHalf(d[c], s[c], a) : Blend(d[c], s[c], a));
            }
        } else {
            if (pixels16 == nullptr) return;
            std::uint16_t* d = &pixels16[dstIndex];
            // Without a test for transparent pixels (both blends leave the
            // pixel as it is at alpha 0), so that the loop can be vectorised.
            if (half) {
                for (int i = 0; i < w; ++i, s += 4, ++d) {
                    const Rgb c = Unpack565(*d);
                    *d = Pack565(BlendHalf(c.blue, s[0], s[3]), BlendHalf(c.green, s[1], s[3]),
                                 BlendHalf(c.red, s[2], s[3]));
                }
            } else {
                for (int i = 0; i < w; ++i, s += 4, ++d) {
                    const Rgb c = Unpack565(*d);
                    *d = Pack565(Blend(c.blue, s[0], s[3]), Blend(c.green, s[1], s[3]),
                                 Blend(c.red, s[2], s[3]));
                }
            }
        }
    }
}

void Image::FillRect(const Rect& rect, std::uint32_t colour) {
    FillRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, colour);
}

void Image::FillRect(int x, int y, int w, int h, std::uint32_t colour) {
    const Rect r = Clip(x, y, w, h);
    if (r.Width() <= 0 || r.Height() <= 0) return;
    if (is32Bit) {
        // The alpha becomes 0, so an area filled this way is skipped when this image is later the
        // source of DrawImage.
        Paint32(r, colour, true);
        return;
    }
    if (pixels16 == nullptr) return;
    const std::uint16_t p = ToRgb565(colour);
    for (int row = r.top; row < r.bottom; ++row) {
        std::uint16_t* d = &pixels16[std::size_t(row) * width + r.left];
        std::fill(d, d + r.Width(), p);
    }
}

void Image::SetColor(const Rect& rect, std::uint32_t colour) {
    SetColor(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, colour);
}

void Image::SetColor(int x, int y, int w, int h, std::uint32_t colour) {
    if (!is32Bit) {
        FillRect(x, y, w, h, colour);
        return;
    }
    Paint32(Clip(x, y, w, h), colour, false);
}

// Expects a rectangle already cut by Clip, as it does no bounds check of its own; an empty one or
// a missing buffer is a no-op.
void Image::Paint32(const Rect& r, std::uint32_t colour, bool clearAlpha) {
    if (r.Width() <= 0 || r.Height() <= 0 || pixels32 == nullptr) return;
    const Rgb c = ColourChannels(colour);
    for (int row = r.top; row < r.bottom; ++row) {
        std::uint8_t* d = &pixels32[(std::size_t(row) * width + r.left) * 4];
        for (int i = 0; i < r.Width(); ++i, d += 4) {
            d[0] = std::uint8_t(c.blue);
            d[1] = std::uint8_t(c.green);
            d[2] = std::uint8_t(c.red);
            if (clearAlpha) d[3] = 0;
        }
    }
}

namespace {

// Runs op(channel, index) on the blue, green and red of every pixel of the
// rectangle, unpacking and packing 16-bit pixels around it.
template <typename Op>
void ForEachChannel(Image& image, const Rect& r, Op op) {
    // op must depend on nothing but its arguments, since the 16-bit path skips calls for repeated
    // pixels.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    for (int row = r.top; row < r.bottom; ++row) {
        if (image.is32Bit) {
            if (image.pixels32 == nullptr) return;
            std::uint8_t* d = &image.pixels32[(std::size_t(row) * image.width + r.left) * 4];
            for (int i = 0; i < r.Width(); ++i, d += 4)
                for (int c = 0; c < 3; ++c) d[c] = std::uint8_t(op(d[c], c));
        } else {
            if (image.pixels16 == nullptr) return;
            std::uint16_t* d = &image.pixels16[std::size_t(row) * image.width + r.left];
            // The result depends on the pixel alone, and large washes lie
            // over runs of one colour: the last pixel's result is reused.
            int lastIn = -1;
            std::uint16_t lastOut = 0;
            for (int i = 0; i < r.Width(); ++i, ++d) {
                // lastIn starts each row at -1, which no 16-bit word equals, so lastOut is never
                // used before it is set.
                if (*d == lastIn) {
                    *d = lastOut;
                    continue;
                }
                lastIn = *d;
                const Rgb c = Unpack565(*d);
                *d = lastOut =
                    Pack565(op(c.blue, 0) & 0xFF, op(c.green, 1) & 0xFF, op(c.red, 2) & 0xFF);
            }
        }
    }
}

}  // namespace

// With amount 128, k is 129: a colour channel of 200 over a pixel value of 100 gives 100 + (12900
// >> 8) = 150.
void Image::Tint(std::uint32_t colour, int amount, int x, int y, int w, int h) {
    const Rgb c = ColourChannels(colour);
    const int mixed[3] = {(c.blue * amount) >> 8, (c.green * amount) >> 8, (c.red * amount) >> 8};
    // The old colour keeps the weight (1 − amount) mod 256, not 256 − amount:
    // one step heavier than a true mix.
    const int k = (1 - amount) & 0xFF;
    // For amounts 2 to 255 the two weights add up to 257 of 256; even 255 over 255 stays below 256
    // (65535 / 256), so no channel wraps.
    ForEachChannel(*this, Clip(x, y, w, h),
                   [&](int value, int channel) { return mixed[channel] + ((value * k) >> 8); });
}

// A stronger colour channel pulls harder towards 255, while black changes nothing. Channel 255 at
// amount 128 gives f = 127, and a value of 55 becomes 55 + (200 × 127 >> 8) = 154.
void Image::Lighten(std::uint32_t colour, int amount, int x, int y, int w, int h) {
    const Rgb c = ColourChannels(colour);
    const int f[3] = {(c.blue * amount) >> 8, (c.green * amount) >> 8, (c.red * amount) >> 8};
    ForEachChannel(*this, Clip(x, y, w, h), [&](int value, int channel) {
        // For amounts up to 255, f is at most 254, so the added part never exceeds 255 - value and
        // the sum needs no clamp.
        return value + (((255 - value) * f[channel]) >> 8);
    });
}

}  // namespace kalvano
