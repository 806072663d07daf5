#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kalvano {

// The SGF properties the program knows, by catalogue number. Unknown (0) is
// any identifier the catalogue does not hold.
enum class PropertyId : std::int32_t {
    Unknown = 0,
    B = 1,
    BL = 2,
    BM = 3,
    DO = 4,
    IT = 5,
    KO = 6,
    MN = 7,
    OB = 8,
    OW = 9,
    TE = 10,
    W = 11,
    WL = 12,
    AB = 13,
    AE = 14,
    AW = 15,
    PL = 16,
    AR = 17,
    AS = 18,
    C = 19,
    CR = 20,
    DD = 21,
    DM = 22,
    FG = 23,
    GB = 24,
    GW = 25,
    HO = 26,
    LB = 27,
    LN = 28,
    MA = 29,
    N = 30,
    PM = 31,
    SE = 32,
    SL = 33,
    SQ = 34,
    TB = 35,
    TR = 36,
    TW = 37,
    UC = 38,
    V = 39,
    VW = 40,
    AP = 41,
    CA = 42,
    FF = 43,
    GM = 44,
    ST = 45,
    SZ = 46,
    AN = 47,
    BR = 48,
    BT = 49,
    CP = 50,
    DT = 51,
    EV = 52,
    GC = 53,
    GN = 54,
    HA = 55,
    KM = 56,
    IP = 57,
    IY = 58,
    ON = 59,
    OT = 60,
    PB = 61,
    PC = 62,
    PW = 63,
    RE = 64,
    RO = 65,
    RU = 66,
    SO = 67,
    SU = 68,
    TM = 69,
    US = 70,
    WR = 71,
    WT = 72,
};

enum class PropertyCategory : std::int32_t {
    Move = 1,
    Setup = 2,
    Root = 3,
    GameInfo = 4,
    Misc = 5,
    Markup = 6,
    NodeAnnotation = 7,
    Unknown = 8,  // not in the catalogue
};

enum class ValueKind : std::int32_t {
    None = 0,
    Unknown = 1,  // not in the catalogue
    Move = 2,
    Number = 3,
    Real = 4,
    Double = 5,
    SelfTest = 6,  // SE alone
    StoneList = 7,
    PointList = 8,
    EmptyPointList = 9,  // list of points that may be empty
    SimpleText = 10,
    Text = 11,
    Color = 12,
    Composed = 13,  // composed or mixed
};

// What the catalogue says of one identifier; the first part of every
// property.
struct PropertyDescriptor {
    std::u16string name;  // the identifier as written in files, e.g. "AB"
    PropertyId id = PropertyId::Unknown;
    PropertyCategory category = PropertyCategory::Unknown;
    ValueKind valueKind = ValueKind::Unknown;

    friend bool operator==(const PropertyDescriptor&, const PropertyDescriptor&) = default;
};

// One catalogue entry, as stored in the fixed table.
struct CatalogueEntry {
    std::u16string_view name;
    PropertyId id;
    PropertyCategory category;
    ValueKind valueKind;
};

// The fixed table of the 72 SGF properties the program knows, looked up by
// identifier (exact, case-sensitive) or by number.
class PropertyCatalogue {
  public:
    static constexpr int kEntryCount = 72;

    // All entries, grouped by category as the table lists them.
    static std::span<const CatalogueEntry> Entries();

    // The entry of this identifier, or null when the catalogue lacks it.
    static const CatalogueEntry* Find(std::u16string_view name);

    // The entry of this number, or null when the catalogue lacks it.
    static const CatalogueEntry* Find(PropertyId id);

    // The descriptor of an identifier; one the catalogue lacks keeps its name
    // with id Unknown, category Unknown and kind Unknown.
    static PropertyDescriptor Describe(std::u16string_view name);

    // The descriptor of a number; one the catalogue lacks has an empty name,
    // that id, category Unknown and kind Unknown.
    static PropertyDescriptor Describe(PropertyId id);

    // The identifier of a known number ("AB"), empty for an unknown one.
    static std::u16string_view NameOf(PropertyId id);
};

}  // namespace kalvano
