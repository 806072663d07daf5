#pragma once

// The interface between Resources.cpp and the source file that the build
// generates from resources/pictures/index.txt (see EmbedResources.cpp).

#include <cstddef>
#include <cstdint>
#include <span>

namespace kalvano {

struct EmbeddedResource {
    int id;
    const std::uint8_t* data;
    std::size_t size;
};

// Sorted by id, each id once.
std::span<const EmbeddedResource> EmbeddedResources();
std::span<const int> EmbeddedResourceIds();

}  // namespace kalvano
