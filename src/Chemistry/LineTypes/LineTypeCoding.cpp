// The keyed coding of a line type. Records of older versions lack keys that later versions
// added; the decoder gives those their defaults, so no version number is stored or read.

#include <array>

#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Coding/JSONCoding.hpp"

namespace chemistry {

namespace {

#define CHEMISTRY_LINE_TYPE_KEY_TEXT(name) #name,
constexpr std::string_view keyTexts[] = {CHEMISTRY_LINE_TYPE_CODING_KEYS(CHEMISTRY_LINE_TYPE_KEY_TEXT)};
#undef CHEMISTRY_LINE_TYPE_KEY_TEXT

// A stored field without its coding key does not compile.
#define CHEMISTRY_LINE_TYPE_HAS_KEY(Type, name, ...) [[maybe_unused]] constexpr auto name##Key = LineTypeCodingKeys::name;
CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_LINE_TYPE_HAS_KEY)
#undef CHEMISTRY_LINE_TYPE_HAS_KEY

} // namespace

std::string_view stringValue(LineTypeCodingKeys key) noexcept { return keyTexts[static_cast<std::size_t>(key)]; }
std::int64_t intValue(LineTypeCodingKeys key) noexcept { return static_cast<std::int64_t>(key); }

std::optional<LineTypeCodingKeys> lineTypeCodingKey(std::string_view text) noexcept {
    for (std::size_t i = 0; i < std::size(keyTexts); ++i)
        if (keyTexts[i] == text) return static_cast<LineTypeCodingKeys>(i);
    return std::nullopt;
}

std::optional<LineTypeCodingKeys> lineTypeCodingKey(std::int64_t position) noexcept {
    if (position < 0 || position >= static_cast<std::int64_t>(std::size(keyTexts))) return std::nullopt;
    return static_cast<LineTypeCodingKeys>(position);
}

void LineType::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    const LineType& t = *this;
    c.encode("mass", mass_);
    c.encode("abundance", abundance);
    c.encode("uuid", uuid);
    c.encode("createdOn", createdOn);
    CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_LINE_TYPE_ENCODE)
}

LineType LineType::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    // The keys are read in this order so that the first failure reported is the same as in
    // every earlier build: identity first, the table's keys in its order with the mass after
    // "unknownStructure" and the abundance after "massRange".
    const auto uuid = c.decodeIfPresent<platform::UUID>("uuid");
    auto createdOn = c.decodeIfPresent<std::string>("createdOn");
    LineType t(uuid);
    if (createdOn) t.createdOn = std::move(*createdOn);
    std::optional<double> mass, abundance;
    const auto afterReading = [&](std::string_view key) {
        if (key == "unknownStructure") {
            mass = c.decodeIfPresent<double>("mass");
        } else if (key == "massRange") {
            abundance = c.decodeIfPresent<double>("abundance");
        } else if (key == "degreeOfIonisation") {
            if (const auto problem = degreeOfIonisationProblem(t.degreeOfIonisation))
                throw platform::DecodingError::dataCorrupted(c.codingPath(), *problem);
        }
    };
    CHEMISTRY_LINE_TYPE_FIELDS(CHEMISTRY_LINE_TYPE_DECODE)

    // The mass of a record without one follows from the window as decoded.
    t.mass_ = mass ? *mass : t.computedMass();
    t.abundance = abundance ? *abundance : (t.unknownStructure ? 0.0 : t.molecule.abundance);
    if (t.massRange.size() < 3) t.massRange = {0.0, 0.0, 0.0};
    return t;
}

std::string LineType::jsonData() const { return platform::JSONEncoder().encode(*this); }
LineType LineType::fromJSONData(std::string_view json) { return platform::JSONDecoder().decode<LineType>(json); }

} // namespace chemistry
