/*
 * Holds the fixed table of SGF properties and answers lookups in it by identifier or by number.
 * Two index arrays, both computed from the table at compile time, turn either key into a table
 * position, so a lookup costs a range check and an array read rather than a search. Both Find
 * overloads return pointers into that constant table, or null for an unknown key. Describe and
 * NameOf are built on them and replace null with a neutral answer. Nothing here changes at run
 * time, so no set-up call is needed.
 */
#include "model/PropertyCatalogue.h"

#include <array>

namespace kalvano {

namespace {

using C = PropertyCategory;
using K = ValueKind;
using I = PropertyId;

// Rows are grouped by category, not ordered by id: CR has id 20 but stands at position 26, so an
// id cannot serve as a position here. The size is fixed by kEntryCount: a row too many does not
// compile, and a missing one leaves an entry with an empty name, which stops BuildNameIndex at
// compile time.
constexpr std::array<CatalogueEntry, PropertyCatalogue::kEntryCount> kEntries{{
    {u"B", I::B, C::Move, K::Move},
    {u"BL", I::BL, C::Move, K::Real},
    {u"BM", I::BM, C::Move, K::Double},
    {u"DO", I::DO, C::Move, K::None},
    {u"IT", I::IT, C::Move, K::None},
    {u"KO", I::KO, C::Move, K::None},
    {u"MN", I::MN, C::Move, K::Number},
    {u"OB", I::OB, C::Move, K::Number},
    {u"OW", I::OW, C::Move, K::Number},
    {u"TE", I::TE, C::Move, K::Double},
    {u"W", I::W, C::Move, K::Move},
    {u"WL", I::WL, C::Move, K::Real},

    {u"AB", I::AB, C::Setup, K::StoneList},
    {u"AE", I::AE, C::Setup, K::PointList},
    {u"AW", I::AW, C::Setup, K::StoneList},
    {u"PL", I::PL, C::Setup, K::Color},

    {u"AR", I::AR, C::Misc, K::Composed},
    {u"AS", I::AS, C::Misc, K::SimpleText},
    {u"C", I::C, C::Misc, K::Text},
    {u"FG", I::FG, C::Misc, K::Composed},
    {u"LN", I::LN, C::Misc, K::Composed},
    {u"N", I::N, C::Misc, K::SimpleText},
    {u"PM", I::PM, C::Misc, K::Number},
    {u"SE", I::SE, C::Misc, K::SelfTest},
    {u"V", I::V, C::Misc, K::Real},
    {u"VW", I::VW, C::Misc, K::EmptyPointList},

    {u"CR", I::CR, C::Markup, K::PointList},
    {u"DD", I::DD, C::Markup, K::EmptyPointList},
    {u"LB", I::LB, C::Markup, K::Composed},
    {u"MA", I::MA, C::Markup, K::PointList},
    {u"SL", I::SL, C::Markup, K::PointList},
    {u"SQ", I::SQ, C::Markup, K::PointList},
    {u"TB", I::TB, C::Markup, K::EmptyPointList},
    {u"TR", I::TR, C::Markup, K::PointList},
    {u"TW", I::TW, C::Markup, K::EmptyPointList},

    {u"DM", I::DM, C::NodeAnnotation, K::Double},
    {u"GB", I::GB, C::NodeAnnotation, K::Double},
    {u"GW", I::GW, C::NodeAnnotation, K::Double},
    {u"HO", I::HO, C::NodeAnnotation, K::Double},
    {u"UC", I::UC, C::NodeAnnotation, K::Double},

    {u"AP", I::AP, C::Root, K::Composed},
    {u"CA", I::CA, C::Root, K::SimpleText},
    {u"FF", I::FF, C::Root, K::Number},
    {u"GM", I::GM, C::Root, K::Number},
    {u"ST", I::ST, C::Root, K::Number},
    {u"SZ", I::SZ, C::Root, K::Composed},

    {u"AN", I::AN, C::GameInfo, K::SimpleText},
    {u"BR", I::BR, C::GameInfo, K::SimpleText},
    {u"BT", I::BT, C::GameInfo, K::SimpleText},
    {u"CP", I::CP, C::GameInfo, K::SimpleText},
    {u"DT", I::DT, C::GameInfo, K::SimpleText},
    {u"EV", I::EV, C::GameInfo, K::SimpleText},
    {u"GC", I::GC, C::GameInfo, K::Text},
    {u"GN", I::GN, C::GameInfo, K::SimpleText},
    {u"HA", I::HA, C::GameInfo, K::Number},
    {u"KM", I::KM, C::GameInfo, K::Real},
    {u"IP", I::IP, C::GameInfo, K::SimpleText},
    {u"IY", I::IY, C::GameInfo, K::SimpleText},
    {u"ON", I::ON, C::GameInfo, K::SimpleText},
    {u"OT", I::OT, C::GameInfo, K::SimpleText},
    {u"PB", I::PB, C::GameInfo, K::SimpleText},
    {u"PC", I::PC, C::GameInfo, K::SimpleText},
    {u"PW", I::PW, C::GameInfo, K::SimpleText},
    {u"RE", I::RE, C::GameInfo, K::SimpleText},
    {u"RO", I::RO, C::GameInfo, K::SimpleText},
    {u"RU", I::RU, C::GameInfo, K::SimpleText},
    {u"SO", I::SO, C::GameInfo, K::SimpleText},
    {u"SU", I::SU, C::GameInfo, K::SimpleText},
    {u"TM", I::TM, C::GameInfo, K::Real},
    {u"US", I::US, C::GameInfo, K::SimpleText},
    {u"WR", I::WR, C::GameInfo, K::SimpleText},
    {u"WT", I::WT, C::GameInfo, K::SimpleText},
}};

// Every identifier in the table is one or two upper-case letters, so a
// 26 x 27 grid of table positions finds any of them in one step (the reader
// looks up every property it meets).
constexpr int kNoEntry = -1;
constexpr int kSlots = 26 * 27;

// A one-letter name takes column 0 of its row and a second letter A to Z takes columns 1 to 26, so
// no two names share a slot: "B" gives 27 and "BL" gives 1 * 27 + 12 = 39. Anything else, lower
// case included, gives -1, which must not be used as an index.
constexpr int SlotOf(std::u16string_view name) {
    if (name.empty() || name.size() > 2 || name[0] < u'A' || name[0] > u'Z') {
        return -1;
    }
    int second = 0;
    if (name.size() == 2) {
        if (name[1] < u'A' || name[1] > u'Z') {
            return -1;
        }
        second = name[1] - u'A' + 1;
    }
    return (name[0] - u'A') * 27 + second;
}

constexpr std::array<int, kSlots> BuildNameIndex() {
    std::array<int, kSlots> index{};
    // Zero is a real position, that of "B", so the zero-filled array has to be overwritten first;
    // otherwise unused slots would answer "B".
    for (int& slot : index) {
        slot = kNoEntry;
    }
    for (int i = static_cast<int>(kEntries.size()) - 1; i >= 0; --i) {
        index[SlotOf(kEntries[i].name)] = i;  // backwards: the first match wins
    }
    return index;
}

constexpr std::array<int, kSlots> kNameIndex = BuildNameIndex();

// Indexed by the id itself, with one slot more than there are entries because ids run from 1 to
// 72. Slot 0, Unknown, belongs to no row and keeps kNoEntry.
constexpr std::array<int, PropertyCatalogue::kEntryCount + 1> BuildIdIndex() {
    std::array<int, PropertyCatalogue::kEntryCount + 1> index{};
    for (int& slot : index) {
        slot = kNoEntry;
    }
    for (int i = static_cast<int>(kEntries.size()) - 1; i >= 0; --i) {
        index[static_cast<int>(kEntries[i].id)] = i;
    }
    return index;
}

constexpr std::array<int, PropertyCatalogue::kEntryCount + 1> kIdIndex = BuildIdIndex();

// The table holds the name as a view; the descriptor gets its own copy.
PropertyDescriptor FromEntry(const CatalogueEntry& entry) {
    return PropertyDescriptor{std::u16string(entry.name), entry.id, entry.category,
                              entry.valueKind};
}

}  // namespace

std::span<const CatalogueEntry> PropertyCatalogue::Entries() {
    return kEntries;
}

const CatalogueEntry* PropertyCatalogue::Find(std::u16string_view name) {
    const int slot = SlotOf(name);
    // The slot test must come first, since kNameIndex cannot be read at -1.
    if (slot < 0 || kNameIndex[slot] == kNoEntry) {
        return nullptr;
    }
    return &kEntries[kNameIndex[slot]];
}

const CatalogueEntry* PropertyCatalogue::Find(PropertyId id) {
    // The enum can carry any 32-bit value, for instance a number cast from a stored record, so the
    // range is checked before kIdIndex is read.
    const auto number = static_cast<std::int32_t>(id);
    if (number < 0 || number >= static_cast<std::int32_t>(kIdIndex.size()) ||
        kIdIndex[number] == kNoEntry) {
        return nullptr;
    }
    return &kEntries[kIdIndex[number]];
}

PropertyDescriptor PropertyCatalogue::Describe(std::u16string_view name) {
    if (const CatalogueEntry* entry = Find(name)) {
        return FromEntry(*entry);
    }
    return PropertyDescriptor{std::u16string(name), PropertyId::Unknown, PropertyCategory::Unknown,
                              ValueKind::Unknown};
}

PropertyDescriptor PropertyCatalogue::Describe(PropertyId id) {
    if (const CatalogueEntry* entry = Find(id)) {
        return FromEntry(*entry);
    }
    return PropertyDescriptor{std::u16string(), id, PropertyCategory::Unknown, ValueKind::Unknown};
}

std::u16string_view PropertyCatalogue::NameOf(PropertyId id) {
    const CatalogueEntry* entry = Find(id);
    // The view points at the table's literal text, so it stays valid for the whole run.
    return entry ? entry->name : std::u16string_view();
}

}  // namespace kalvano
