// Any input, read as a file's bytes and as 16-bit text. Beyond surviving
// (no crash, leak or undefined behaviour, which the sanitizers watch), what
// reads must write in a layout that reads back to the same bytes and text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/GameCollection.h"
#include "sgf/SgfFile.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void FromBytes(std::string_view bytes) {
    kalvano::GameCollection collection;
    if (!kalvano::ReadBytes(collection, bytes)) {
        Check(collection.GameCount() == 0);
        return;
    }
    Check(collection.GameCount() > 0 && collection.currentGame == 0);
    const std::string written = kalvano::WriteBytes(collection);
    kalvano::GameCollection again;
    Check(kalvano::ReadBytes(again, written));
    Check(again.GameCount() == collection.GameCount());
    // What set a file of ASCII alone is read in does not matter: a record
    // cut short can lose its only other characters with its last node.
    const bool ascii = std::all_of(written.begin(), written.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    Check(ascii || again.encoding == collection.encoding);
    Check(kalvano::WriteBytes(again) == written);
}

void FromText(std::u16string_view text) {
    kalvano::GameCollection collection;
    if (!kalvano::ReadText(collection, text)) return;
    const std::u16string written = kalvano::WriteText(collection);
    kalvano::GameCollection again;
    Check(kalvano::ReadText(again, written));
    Check(again.GameCount() == collection.GameCount());
    Check(kalvano::WriteText(again) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    // As text: each byte one character (the structure shows at once), and
    // byte pairs as UTF-16 (surrogates, characters past Windows-1251).
    FromText(std::u16string(data, data + size));
    std::u16string pairs(size / 2, u'\0');
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    FromText(pairs);
    return 0;
}
