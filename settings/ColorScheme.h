#pragma once

// The board window's twenty named colours, each 0x00BBGGRR (red in the
// lowest byte), in their fixed order: the order of reading, writing, the
// colours page's list and its reset to the defaults.

#include <array>
#include <cstdint>
#include <string_view>

namespace kalvano {

struct ColorInfo {
    std::u16string_view valueName;  // the settings value, "clrStatusbar" ...
    std::uint32_t defaultColor;
    int labelStringId;  // the label on the colours page
};

class ColorScheme {
  public:
    static constexpr int kCount = 20;
    enum Index {
        StatusBar,
        MoveNumber,
        White,
        Black,
        Clock,
        Background,
        Coordinates,
        Board,
        Grid,
        Hoshi,
        LastMove,
        Variant,
        MarkOnBlack,
        MarkElsewhere,
        LabelOnBlack,
        LabelElsewhere,
        SysMsg,
        Comment,
        TreeBackground,
        TreeLines,
    };

    ColorScheme();  // the defaults

    static const ColorInfo& Info(int index);  // index 0..19
    static ColorScheme Defaults() { return ColorScheme(); }

    std::uint32_t operator[](int index) const { return colors_[index]; }
    std::uint32_t& operator[](int index) { return colors_[index]; }
    bool operator==(const ColorScheme& other) const = default;

    // Colour components of 0x00BBGGRR.
    static int Red(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
    static int Green(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
    static int Blue(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
    static std::uint32_t FromRgb(int r, int g, int b) {
        return static_cast<std::uint32_t>(r & 0xFF) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
               (static_cast<std::uint32_t>(b & 0xFF) << 16);
    }

  private:
    std::array<std::uint32_t, kCount> colors_;
};

}  // namespace kalvano
