#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/RegFile.h"

namespace {

bool SameValues(const kalvano::RegSection& a, const kalvano::RegSection& b) {
    for (const kalvano::RegValue& value : a.values) {
        if (!kalvano::IsWritableRegName(value.name)) continue;
        const kalvano::RegValue* other = b.Find(value.name);
        if (other == nullptr || other->type != value.type || other->data != value.data)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<kalvano::RegDocument> document = kalvano::ParseRegFile(bytes);
    if (!document) return 0;
    // What the store writes back must read back as the same values, or a
    // rewrite would silently change the user's settings.
    std::optional<kalvano::RegDocument> again =
        kalvano::ParseRegFile(kalvano::PrintRegFile(*document));
    if (!again) std::abort();
    for (const kalvano::RegSection& section : document->sections) {
        // A key with a line break or a zero cannot be written; the printer
        // leaves such a section out.
        if (section.key.find_first_of(u"\r\n", 0) != std::u16string::npos ||
            section.key.find(u'\0') != std::u16string::npos)
            continue;
        const kalvano::RegSection* other = again->Find(section.key);
        if (other == nullptr && !section.values.empty()) std::abort();
        if (other != nullptr && !SameValues(section, *other)) std::abort();
    }
    return 0;
}
