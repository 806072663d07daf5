#include "image/SmoothScale.h"

#include <algorithm>

namespace kalvano {
namespace {

// Where each output column (or row) starts in the source: 16.16 fixed
// point steps of source / output.
std::vector<int> StartPoints(int source, int output) {
    std::vector<int> points(static_cast<std::size_t>(output));
    const std::int64_t step = (static_cast<std::int64_t>(source) << 16) / output;
    std::int64_t position = 0;
    for (int i = 0; i < output; ++i) {
        points[static_cast<std::size_t>(i)] = static_cast<int>(position >> 16);
        position += step;
    }
    return points;
}

// For each output column (or row): the weight of one whole source pixel
// (its share of 1 << 14) and the weight of the first, partly covered one.
struct Weight {
    int whole;
    int first;
};
std::vector<Weight> Weights(int source, int output) {
    std::vector<Weight> weights(static_cast<std::size_t>(output));
    const std::int64_t step = (static_cast<std::int64_t>(source) << 16) / output;
    const int whole = ((output << 14) + source - 1) / source;
    std::int64_t position = 0;
    for (int i = 0; i < output; ++i) {
        const int first = static_cast<int>(((0x10000 - (position & 0xffff)) * whole) >> 16);
        weights[static_cast<std::size_t>(i)] = {whole, first};
        position += step;
    }
    return weights;
}

struct Sums {
    int red = 0;
    int green = 0;
    int blue = 0;
    void Add(std::uint32_t pixel, int weight) {
        red += static_cast<int>((pixel >> 16) & 0xff) * weight;
        green += static_cast<int>((pixel >> 8) & 0xff) * weight;
        blue += static_cast<int>(pixel & 0xff) * weight;
    }
};

// The source as Qt walks it: one buffer of rows without gaps, so that a
// step past a row's last pixel lands on the next row's first. A step past
// the last row (which Qt's buffer does not have) reads as black.
template <typename Source>
struct Walk {
    const Source& source;
    std::uint32_t At(int x, int y) const {
        if (x >= source.width) {
            x -= source.width;
            ++y;
        }
        return y < source.height ? source.At(x, y) : 0;
    }
};

template <typename Source>
RgbPicture Shrink(const Source& source, int width, int height) {
    RgbPicture out;
    const int sw = source.width, sh = source.height;
    if (width < 1 || height < 1 || width >= sw || height >= sh) return out;
    const Walk<Source> walk{source};
    const std::vector<int> columns = StartPoints(sw, width), rows = StartPoints(sh, height);
    const std::vector<Weight> across = Weights(sw, width), down = Weights(sh, height);

    // The sums along one source row for every output column: its first
    // pixel weighs first, the whole ones whole, the last what is left of
    // 1 << 14; dropped to 10 bits. Neighbouring output rows share their
    // border row, so the last two rows made are kept.
    struct RowSums {
        int row = -1;
        std::vector<Sums> sums;
    };
    RowSums made[2];
    std::vector<std::uint32_t> line(static_cast<std::size_t>(sw));
    const auto sumsOf = [&](int sy) -> const std::vector<Sums>& {
        for (const RowSums& m : made)
            if (m.row == sy) return m.sums;
        RowSums& m = made[0].row < made[1].row ? made[0] : made[1];
        m.row = sy;
        m.sums.assign(static_cast<std::size_t>(width), Sums{});
        if (sy >= sh) return m.sums;  // below the picture: black
        for (int x = 0; x < sw; ++x) line[static_cast<std::size_t>(x)] = source.At(x, sy);
        const auto pixel = [&](int sx) {
            return sx < sw ? line[static_cast<std::size_t>(sx)] : walk.At(sx, sy);
        };
        for (int x = 0; x < width; ++x) {
            const Weight w = across[static_cast<std::size_t>(x)];
            int sx = columns[static_cast<std::size_t>(x)];
            Sums sums;
            sums.Add(pixel(sx), w.first);
            int left = (1 << 14) - w.first;
            for (; left > w.whole; left -= w.whole) sums.Add(pixel(++sx), w.whole);
            sums.Add(pixel(++sx), left);
            m.sums[static_cast<std::size_t>(x)] = {sums.red >> 4, sums.green >> 4, sums.blue >> 4};
        }
        return m.sums;
    };

    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // Up to 255 << 24 a channel: unsigned.
    std::vector<std::uint32_t> total(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const Weight w = down[static_cast<std::size_t>(y)];
        std::fill(total.begin(), total.end(), 0);
        const auto add = [&](int sy, int weight) {
            const std::vector<Sums>& sums = sumsOf(sy);
            const auto k = static_cast<std::uint32_t>(weight);
            for (std::size_t x = 0; x < sums.size(); ++x) {
                total[3 * x] += static_cast<std::uint32_t>(sums[x].red) * k;
                total[3 * x + 1] += static_cast<std::uint32_t>(sums[x].green) * k;
                total[3 * x + 2] += static_cast<std::uint32_t>(sums[x].blue) * k;
            }
        };
        int sy = rows[static_cast<std::size_t>(y)];
        add(sy, w.first);
        int left = (1 << 14) - w.first;
        for (; left > w.whole; left -= w.whole) add(++sy, w.whole);
        add(++sy, left);
        std::uint8_t* target = out.rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (std::size_t i = 0; i < total.size(); ++i)
            target[i] = static_cast<std::uint8_t>(total[i] >> 24);
    }
    return out;
}

struct RgbSource {
    const RgbPicture& picture;
    int width;
    int height;
    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p =
            picture.rgb.data() +
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
};

struct Rgb565Source {
    const std::uint16_t* pixels;  // the part's top-left pixel
    int stride;
    int width;
    int height;
    std::uint32_t At(int x, int y) const {
        return Widen565(pixels[static_cast<std::ptrdiff_t>(y) * stride + x]);
    }
};

// Bilinear sampling as Qt's raster painter does it for a scaled image: the
// position of each output pixel's centre in the source is kept in 16.16
// fixed point (the painter nudges its transform by 1/65536 first, so a
// position that falls exactly on a boundary lands just before it), the
// top 8 bits of its fraction weigh the neighbours, columns are blended
// before rows are, each step dropping to 8 bits, and the edge pixels
// stretch outwards.
template <typename Source>
RgbPicture Bilinear(const Source& source, int width, int height) {
    RgbPicture out;
    const int sw = source.width, sh = source.height;
    if (width < 1 || height < 1 || sw < 1 || sh < 1) return out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // The painter's matrix is the nudge, then the scale; these are its inverse.
    constexpr double kNudge = 1.0 / 65536;
    const double scaleX = static_cast<double>(width) / sw,
                 scaleY = static_cast<double>(height) / sh;
    const double stepX = 1.0 / scaleX, stepY = 1.0 / scaleY;
    const double shiftX = -(kNudge * scaleX) / scaleX, shiftY = -(kNudge * scaleY) / scaleY;
    const int dx = static_cast<int>(stepX * 65536);
    const int firstX = static_cast<int>((0.5 * stepX + 0.0 + shiftX) * 65536) - 32768;
    const auto bounds = [](int position, int size, int& first, int& second) {
        first = position >> 16;
        if (first < 0) {
            first = second = 0;
        } else if (first >= size - 1) {
            first = second = size - 1;
        } else {
            second = first + 1;
        }
    };
    struct Column {
        int left, right, weight;
    };
    std::vector<Column> columns(static_cast<std::size_t>(width));
    int fx = firstX;
    for (Column& column : columns) {
        bounds(fx, sw, column.left, column.right);
        column.weight = (fx & 0xffff) >> 8;
        fx += dx;
    }
    std::uint8_t* target = out.rgb.data();
    for (int y = 0; y < height; ++y) {
        const int fy = static_cast<int>(((y + 0.5) * stepY + 0.0 + shiftY) * 65536) - 32768;
        int top = 0, bottom = 0;
        bounds(fy, sh, top, bottom);
        const int down = (fy & 0xffff) >> 8;
        for (const Column& column : columns) {
            const std::uint32_t tl = source.At(column.left, top), tr = source.At(column.right, top),
                                bl = source.At(column.left, bottom),
                                br = source.At(column.right, bottom);
            for (int shift = 16; shift >= 0; shift -= 8) {
                const int left = (static_cast<int>((tl >> shift) & 0xff) * (256 - down) +
                                  static_cast<int>((bl >> shift) & 0xff) * down) >>
                                 8;
                const int right = (static_cast<int>((tr >> shift) & 0xff) * (256 - down) +
                                   static_cast<int>((br >> shift) & 0xff) * down) >>
                                  8;
                *target++ = static_cast<std::uint8_t>(
                    (left * (256 - column.weight) + right * column.weight) >> 8);
            }
        }
    }
    return out;
}

}  // namespace

RgbPicture ScaleBilinear565(const std::uint16_t* pixels, int imageWidth, const Rect& part,
                            int width, int height) {
    const Rgb565Source source{
        pixels + part.left + static_cast<std::ptrdiff_t>(part.top) * imageWidth, imageWidth,
        part.Width(), part.Height()};
    return Bilinear(source, width, height);
}

RgbPicture ScaleBilinear(const RgbPicture& source, int width, int height) {
    if (source.width < 1 || source.height < 1 ||
        source.rgb.size() !=
            static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height) * 3)
        return {};
    return Bilinear(RgbSource{source, source.width, source.height}, width, height);
}

RgbPicture ShrinkSmooth(const RgbPicture& source, int width, int height) {
    if (source.width < 1 || source.height < 1 ||
        source.rgb.size() !=
            static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height) * 3)
        return {};
    return Shrink(RgbSource{source, source.width, source.height}, width, height);
}

RgbPicture ShrinkSmooth565(const std::uint16_t* pixels, int imageWidth, const Rect& part, int width,
                           int height) {
    const Rgb565Source source{
        pixels + part.left + static_cast<std::ptrdiff_t>(part.top) * imageWidth, imageWidth,
        part.Width(), part.Height()};
    return Shrink(source, width, height);
}

RgbPicture Widen565(const std::uint16_t* pixels, int imageWidth, const Rect& part) {
    RgbPicture out;
    out.width = part.Width();
    out.height = part.Height();
    out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
    std::uint8_t* target = out.rgb.data();
    for (int y = part.top; y < part.bottom; ++y) {
        const std::uint16_t* row = pixels + static_cast<std::ptrdiff_t>(y) * imageWidth;
        for (int x = part.left; x < part.right; ++x) {
            const std::uint32_t p = Widen565(row[x]);
            *target++ = static_cast<std::uint8_t>(p >> 16);
            *target++ = static_cast<std::uint8_t>(p >> 8);
            *target++ = static_cast<std::uint8_t>(p);
        }
    }
    return out;
}

}  // namespace kalvano
