// Every picture of PngSuite against libpng: the decoder accepts exactly the
// 8-bit palette and 8-bit RGBA non-interlaced pictures (with all significant
// bits), and gives the pixels libpng gives for them; everything else,
// including the suite's damaged files, is refused.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/Image.h"

namespace kalvano {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Reference {
    bool read = false;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    bool allSignificant = true;
    int width = 0;
    int height = 0;
    Bytes bgra;
};

struct Source {
    const Bytes* data;
    std::size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->pos + length > source->data->size()) png_error(png, "read past the end");
    std::copy_n(source->data->begin() + long(source->pos), length, out);
    source->pos += length;
}

// libpng's error handler must not return: jump back to the reader.
void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Decodes with libpng, palette and transparency expanded, to B G R A bytes
// and no other transformation (in particular no gamma).
Reference ReadWithLibpng(const Bytes& file) {
    Reference ref;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    png_infop info = png_create_info_struct(png);
    Source source{&file, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        ref.read = false;
        return ref;
    }
    png_set_read_fn(png, &source, ReadFromMemory);
    png_read_png(png, info, PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_BGR, nullptr);
    ref.width = int(png_get_image_width(png, info));
    ref.height = int(png_get_image_height(png, info));
    // After the transforms the info structure describes the output; the
    // file's own header is what the decoder judges, read from the bytes.
    ref.bitDepth = file[24];
    ref.colourType = file[25];
    ref.interlace = file[28];
    png_color_8p sbit = nullptr;
    if (png_get_sBIT(png, info, &sbit) && sbit != nullptr) {
        // The decoder looks at red, green and blue only, not at alpha.
        ref.allSignificant = sbit->red == 8 && sbit->green == 8 && sbit->blue == 8;
    }
    const int channels = png_get_channels(png, info);
    // Only 8-bit colour output is compared; 16-bit and grey pictures are
    // refused anyway.
    if (png_get_bit_depth(png, info) != 8 || channels < 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        ref.read = true;
        ref.bitDepth = 16;
        return ref;
    }
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const png_bytep p = rows[y] + x * channels;
            ref.bgra.insert(ref.bgra.end(),
                            {p[0], p[1], p[2], channels == 4 ? p[3] : std::uint8_t(255)});
        }
    ref.read = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return ref;
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(PngSuite, AgreesWithLibpng) {
    const fs::path folder = fs::path(KALVANO_TEST_DATA_DIR) / "png";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 100u);

    int accepted = 0;
    for (const fs::path& path : files) {
        const std::string name = path.filename().string();
        const Bytes file = ReadFile(path);
        const Reference ref = ReadWithLibpng(file);
        Image image;
        const bool ours = image.LoadPng(std::span<const std::uint8_t>(file));
        if (name[0] == 'x') {
            EXPECT_FALSE(ours) << name << ": a damaged file was accepted";
            continue;
        }
        ASSERT_TRUE(ref.read) << name << ": libpng cannot read an intact file";
        const bool expected = ref.bitDepth == 8 && (ref.colourType == 3 || ref.colourType == 6) &&
                              ref.interlace == 0 && ref.allSignificant;
        EXPECT_EQ(ours, expected) << name;
        if (!ours || !expected) continue;
        ++accepted;
        EXPECT_EQ(image.width, ref.width) << name;
        EXPECT_EQ(image.height, ref.height) << name;
        const Bytes pixels(image.pixels32.get(),
                           image.pixels32.get() + std::size_t(image.width) * image.height * 4);
        EXPECT_TRUE(pixels == ref.bgra) << name << ": pixels differ from libpng's";
    }
    // The suite's 8-bit palette and RGBA pictures: enough to mean something.
    EXPECT_GE(accepted, 12);
    std::printf("%d of %zu pictures accepted and equal to libpng's\n", accepted, files.size());
}

}  // namespace
}  // namespace kalvano
