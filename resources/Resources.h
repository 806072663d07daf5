#pragma once

// Binary resources built into the program (the PNG pictures), by integer id.
// The files and their ids are listed in resources/pictures/index.txt.

#include <cstdint>
#include <span>

namespace kalvano {

// The bytes of the resource with this id, or an empty span when there is
// none. The bytes are static and stay valid for the program's life.
std::span<const std::uint8_t> LoadResourceData(int id);

// The ids of every embedded resource, in increasing order.
std::span<const int> ResourceIds();

}  // namespace kalvano
