/*
 * Looks up built-in bytes by binary search, which needs the embedded table sorted by id.
 */
#include "resources/Resources.h"

#include <algorithm>

#include "resources/embed/Embedded.h"

namespace kalvano {

std::span<const std::uint8_t> LoadResourceData(int id) {
    std::span<const EmbeddedResource> all = EmbeddedResources();
    auto it = std::lower_bound(all.begin(), all.end(), id,
                               [](const EmbeddedResource& r, int key) { return r.id < key; });
    // The search stops at the first id not below the wanted one: with ids 3 and 7, asking for 5
    // lands on 7.
    if (it == all.end() || it->id != id) return {};
    return {it->data, it->size};
}

std::span<const int> ResourceIds() {
    return EmbeddedResourceIds();
}

}  // namespace kalvano
