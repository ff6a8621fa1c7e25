/*
 * Turns colour cases into names, components, platform colours and stored bytes, all by way of one
 * constant table indexed by the enum value. The table and the enum are expanded from the same
 * list, which keeps their order equal. Encoding writes the case name as the single key of a
 * container, and decoding looks that name up again to find the case. Custom colours bypass the
 * table's components and use those held by the object.
 */
#include "Support/Color.hpp"

#include <array>
#include <string_view>
#include <unordered_map>

#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Error.hpp"

namespace support {

namespace {

struct CaseRow {
    std::string_view name;
    // Named cases: 0...255; platform cases: 0...1 with the platform's alpha.
    double red, green, blue, alpha;
    std::string_view systemName; // platform cases only
    bool nameIsText;             // the text form is the case name
};

// Row order has to equal the order of Color::Kind, because row() uses the enum value as the index.
// The custom row comes first and supplies only a name; its zeros are never used as a colour.
constexpr std::array<CaseRow, Color::caseCount> rows{{
    {"custom", 0, 0, 0, 0, {}, false},
#define VELO_PLATFORM_COLOR(identifier, name, red, green, blue, alpha, systemName, namedText) \
    {name, red, green, blue, alpha, systemName, namedText},
#define VELO_NAMED_COLOR(identifier, name, red, green, blue, constructor) {name, red, green, blue, 1.0, {}, true},
#include "Support/ColorTable.inc"
}};

constexpr std::size_t countRows() {
    std::size_t n = 0;
// Each named row of the list expands to one increment, so the function counts the rows at compile
// time.
#define VELO_NAMED_COLOR(...) ++n;
#include "Support/ColorTable.inc"
    return n;
}
// An array accepts fewer initialisers than its size and would leave blank rows at its end; a wrong
// count stops the build here instead.
static_assert(countRows() == Color::namedCaseCount);

const CaseRow& row(Color::Kind kind) { return rows[static_cast<std::size_t>(kind)]; }

constexpr std::string_view notImplemented = "not implemented yet";

} // namespace

// The alpha is stored as given, also for platform cases, although nsColor() then takes the alpha
// of the table row.
Color::Color(Kind kind, double alpha) : kind_(kind), alpha_(alpha) {
    if (kind == Kind::custom) platform::fatalError("A custom colour needs its components.");
}

std::string_view Color::caseName(Kind kind) noexcept { return row(kind).name; }

std::optional<Color::Kind> Color::kindNamed(std::string_view name) {
    // Built once, on the first call. The keys are views into the constant table, which outlives
    // the map.
    static const std::unordered_map<std::string_view, Kind> byName = [] {
        std::unordered_map<std::string_view, Kind> map;
        map.reserve(caseCount);
        for (std::size_t i = 0; i < caseCount; ++i) map.emplace(rows[i].name, static_cast<Kind>(i));
        return map;
    }();
    if (auto it = byName.find(name); it != byName.end()) return it->second;
    return std::nullopt;
}

std::optional<Color::RGB> Color::rgb(Kind kind) noexcept {
    // The other rows hold components from 0 to 1, which the casts below would cut down to 0 or 1.
    if (!isNamedCase(kind)) return std::nullopt;
    const CaseRow& r = row(kind);
    return RGB{static_cast<std::uint8_t>(r.red), static_cast<std::uint8_t>(r.green), static_cast<std::uint8_t>(r.blue)};
}

std::string Color::description() const {
    const CaseRow& r = row(kind_);
    return std::string(r.nameIsText ? r.name : notImplemented);
}

platform::PlatformColor Color::nsColor() const {
    using platform::PlatformColor;
    if (kind_ == Kind::custom) return PlatformColor::calibratedRGB(red_, green_, blue_, alpha_);
    const CaseRow& r = row(kind_);
    // Named rows count to 255 and are scaled here: a component of 51 becomes 0.2.
    if (isNamedCase(kind_)) return PlatformColor::sRGB(r.red / 255.0, r.green / 255.0, r.blue / 255.0, alpha_);
    // A platform colour keeps its own alpha. The system colours are catalogue colours shown with
    // their light appearance; black, white and the greys are grey levels; the rest plain RGB.
    if (r.systemName.starts_with("system") || r.systemName == "labelColor")
        return PlatformColor::catalog("System", std::string(r.systemName),
                                      PlatformColor::sRGB(r.red, r.green, r.blue, r.alpha));
    // Comes after the test for system names, so a system colour with equal components stays a
    // catalogue colour. The exact comparison works because the values are table constants, not
    // results of arithmetic.
    if (r.red == r.green && r.green == r.blue) return PlatformColor::calibratedWhite(r.red, r.alpha);
    return PlatformColor::calibratedRGB(r.red, r.green, r.blue, r.alpha);
}

Color Color::withAlpha(double alpha) const {
    if (kind_ == Kind::custom) return custom(red_, green_, blue_, alpha);
    // Keeps the alpha at 1 whatever the argument, in line with nsColor(), which ignores it for
    // these cases.
    if (isPlatformCase(kind_)) return Color(kind_, 1.0);
    return Color(kind_, alpha);
}

void Color::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    auto nested = container.nestedContainer(caseName(kind_));
    if (kind_ == Kind::custom) {
        nested.encode("red", red_);
        nested.encode("green", green_);
        nested.encode("blue", blue_);
    }
    nested.encode("alpha", alpha_);
}

Color Color::decode(platform::Decoder& decoder) {
    const auto container = decoder.container();
    std::optional<Kind> found;
    std::string foundKey;
    std::size_t count = 0;
    for (const auto& key : container.allKeys()) {
        // Keys that name no case are not ours and are passed over.
        if (auto kind = kindNamed(key)) {
            // Counts every matching key; found holds the last one and is used only when the count
            // is exactly 1. Two case names in one container are as much an error as none.
            ++count;
            found = kind;
            foundKey = key;
        }
    }
    if (count != 1)
        throw platform::DecodingError(platform::DecodingError::Kind::typeMismatch, container.codingPath(),
                                      "Invalid number of keys found, expected one.");
    const auto nested = container.nestedContainer(foundKey);
    // Custom has its own branch because the two-argument constructor stops the program for that
    // kind.
    if (*found == Kind::custom) {
        const double red = nested.decode<double>("red");
        const double green = nested.decode<double>("green");
        const double blue = nested.decode<double>("blue");
        const double alpha = nested.decode<double>("alpha");
        return custom(red, green, blue, alpha);
    }
    return Color(*found, nested.decode<double>("alpha"));
}

platform::Data Color::archivedData() const {
    try {
        return platform::PropertyListEncoder().encode(*this);
    } catch (const platform::Error& error) {
        platform::fatalError(std::string("Failed to archive Color enum: ") + error.what());
    }
}

// Absent data and undecodable data give the same empty result, so a caller cannot tell them apart.
std::optional<Color> Color::unarchived(const std::optional<platform::Data>& data) {
    if (!data) return std::nullopt;
    try {
        return platform::PropertyListDecoder().decode<Color>(*data);
    } catch (const std::exception&) {
        // Bytes that hold no colour read as no colour.
        return std::nullopt;
    }
}

} // namespace support
