/*
 * Cuts the list at line breaks, then pairs the parts as name and pattern, leaving out a last name
 * without a pattern.
 */
#include "platform/Platform.h"

namespace kalvano::platform {

std::vector<FileFilter> ParseFilterList(std::u16string_view list) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    // The start may equal the size, so a final break is followed by one empty part.
    while (start <= list.size()) {
        std::size_t end = list.find(u'\n', start);
        if (end == std::u16string_view::npos) end = list.size();
        parts.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    std::vector<FileFilter> filters;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        filters.push_back({parts[i], parts[i + 1]});
    }
    return filters;
}

}  // namespace kalvano::platform
