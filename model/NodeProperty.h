#pragma once

#include <string>
#include <vector>

#include "model/PropertyCatalogue.h"

namespace kalvano {

// One property of a node: the catalogue's descriptor for its identifier and
// its values in the order read or added (escapes already resolved). A
// property in a node always holds at least one value.
struct NodeProperty : PropertyDescriptor {
    std::vector<std::u16string> values;

    NodeProperty() = default;
    explicit NodeProperty(PropertyDescriptor descriptor) : PropertyDescriptor(std::move(descriptor)) {}
};

}  // namespace kalvano
