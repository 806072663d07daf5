/*
 * Turns numbers into digits and fills patterns by walking them once, taking the arguments strictly
 * in order. A mismatch never fails: the placeholder simply yields no text.
 */
#include "view/TextFormat.h"

namespace kalvano {

std::u16string IntText(long long value, int width) {
    bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the lowest long long value from overflowing.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    // The minus sign counts towards the width, so -5 at width 3 gives "-05".
    int pad = width - static_cast<int>(digits.size()) - (negative ? 1 : 0);
    if (pad > 0) digits.insert(0, static_cast<std::size_t>(pad), u'0');
    if (negative) digits.insert(digits.begin(), u'-');
    return digits;
}

std::u16string FormatText(std::u16string_view pattern, const std::vector<TextArg>& args) {
    std::u16string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char16_t c = pattern[i];
        if (c != u'%' || i + 1 >= pattern.size()) {
            out.push_back(c);
            continue;
        }
        std::size_t j = i + 1;
        if (pattern[j] == u'%') {
            out.push_back(u'%');
            i = j;
            continue;
        }
        int width = 0;
        while (j < pattern.size() && pattern[j] >= u'0' && pattern[j] <= u'9')
            width = width * 10 + (pattern[j++] - u'0');
        // A pattern that ends inside a placeholder, such as "%02", loses that tail, while a lone
        // final % is copied as it stands.
        if (j >= pattern.size()) break;
        char16_t kind = pattern[j];
        i = j;
        if (next >= args.size()) continue;
        // The argument is used up before its type is checked, so a wrong type or unknown letter
        // prints nothing but later placeholders still get their own arguments.
        const TextArg& arg = args[next++];
        switch (kind) {
            case u'i':
            case u'd':
                if (auto* number = std::get_if<long long>(&arg)) out += IntText(*number, width);
                break;
            case u's':
                if (auto* text = std::get_if<std::u16string>(&arg)) out += *text;
                break;
            case u'C':
            case u'c':
                if (auto* letter = std::get_if<char16_t>(&arg)) out.push_back(*letter);
                break;
            default:
                break;
        }
    }
    return out;
}

}  // namespace kalvano
