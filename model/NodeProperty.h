#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "model/NodePool.h"
#include "model/PropertyCatalogue.h"

namespace kalvano {

// The values of one property, in the order read or added (escapes already
// resolved), seen where the tree stores them. Like every view into a node it
// is valid until the next change of that node's properties.
class ValueList {
  public:
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::u16string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::u16string_view;

        Iterator() = default;
        Iterator(const TextArena* text, const ValueRecord* at) : text_(text), at_(at) {}
        std::u16string_view operator*() const { return text_->Text(*at_); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

      private:
        const TextArena* text_ = nullptr;
        const ValueRecord* at_ = nullptr;
    };

    ValueList() = default;
    ValueList(const TextArena* text, const ValueRecord* records, std::uint32_t count)
        : text_(text), records_(records), count_(count) {}

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::u16string_view operator[](std::size_t i) const { return text_->Text(records_[i]); }
    std::u16string_view front() const { return (*this)[0]; }
    std::u16string_view back() const { return (*this)[count_ - 1]; }
    Iterator begin() const { return Iterator(text_, records_); }
    Iterator end() const { return Iterator(text_, records_ + count_); }

    // Copies of the values, for keeping past the next change.
    std::vector<std::u16string> ToStrings() const {
        std::vector<std::u16string> out;
        out.reserve(count_);
        for (std::u16string_view value : *this) {
            out.emplace_back(value);
        }
        return out;
    }

    friend bool operator==(const ValueList& a, const ValueList& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

  private:
    const TextArena* text_ = nullptr;
    const ValueRecord* records_ = nullptr;
    std::uint32_t count_ = 0;
};

// One property of a node: what the catalogue says of its identifier and its
// values. A view: valid until the next change of the node's properties. A
// property in a node always holds at least one value.
struct NodeProperty {
    std::u16string_view name;  // the identifier as written in files, e.g. "AB"
    PropertyId id = PropertyId::Unknown;
    PropertyCategory category = PropertyCategory::Unknown;
    ValueKind valueKind = ValueKind::Unknown;
    ValueList values;
};

class GameNode;

// The properties of one node, in the order read or added; a view like
// NodeProperty.
class PropertyList {
  public:
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = NodeProperty;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = NodeProperty;

        Iterator() = default;
        Iterator(const PropertyList* list, std::size_t index) : list_(list), index_(index) {}
        NodeProperty operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.index_ == b.index_;
        }

      private:
        const PropertyList* list_ = nullptr;
        std::size_t index_ = 0;
    };

    PropertyList(const NodePool* pool, const PropertyRecord* records, std::uint32_t count)
        : pool_(pool), records_(records), count_(count) {}

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    NodeProperty operator[](std::size_t i) const;
    NodeProperty front() const { return (*this)[0]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, count_); }

  private:
    const NodePool* pool_;
    const PropertyRecord* records_;
    std::uint32_t count_;
};

// The catalogue entry of a stored identifier number: every look at a
// property needs one, so the numbers in use are answered from a table.
inline const CatalogueEntry* CatalogueEntryOf(std::uint32_t name) {
    static const auto table = [] {
        std::array<const CatalogueEntry*, PropertyCatalogue::kEntryCount + 1> entries{};
        for (std::size_t id = 0; id < entries.size(); ++id) {
            entries[id] = PropertyCatalogue::Find(static_cast<PropertyId>(id));
        }
        return entries;
    }();
    return name < table.size() ? table[name] : nullptr;
}

inline NodeProperty PropertyList::operator[](std::size_t i) const {
    const PropertyRecord& record = records_[i];
    NodeProperty property;
    if (record.name & PropertyRecord::kUnknownName) {
        property.name = pool_->UnknownName(record.name & ~PropertyRecord::kUnknownName);
    } else {
        property.id = static_cast<PropertyId>(record.name);
        if (const CatalogueEntry* entry = CatalogueEntryOf(record.name)) {
            property.name = entry->name;
            property.category = entry->category;
            property.valueKind = entry->valueKind;
        }
    }
    property.values = ValueList(&pool_->text, record.Values(), record.count);
    return property;
}

}  // namespace kalvano
