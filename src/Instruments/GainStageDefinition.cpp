/*
 * Copies, codes, labels and looks up gain stages, and maps their waveform type to small integer
 * codes. A stage carries two identities, a UUID and a text identifier; copying keeps or renews
 * both together, and the lookups accept either. Decoding fills in defaults for three keys that a
 * coded text may lack. One table serves both directions of the waveform code, and firstIndex is
 * the search behind the other identifier lookups. The hash must stay in step with the equality
 * operator.
 */
#include "Instruments/GainStageDefinition.hpp"

#include <array>
#include <utility>

#include "Instruments/CodingKeys.hpp"

namespace instruments {

std::string processUniqueString() { return platform::UUID().uuidString(); }

namespace {
using Key = GainStageDefinitionCodingKeys;
// The count 13 must follow the number of enumerators. encode and decode spell the same texts as
// literals instead of reading this table, so a renamed key has to change here and in both of them.
constexpr detail::CodingKeyTexts<Key, 13> keyTexts{{{
    {Key::uuid, "uuid"},
    {Key::identifier, "identifier"},
    {Key::nr, "nr"},
    {Key::scale, "scale"},
    {Key::gain, "gain"},
    {Key::voltage, "voltage"},
    {Key::offset, "offset"},
    {Key::clippingAmplitude, "clippingAmplitude"},
    {Key::isDynode, "isDynode"},
    {Key::isAnode, "isAnode"},
    {Key::isConverter, "isConverter"},
    {Key::useForMerging, "useForMerging"},
    {Key::waveformType, "waveformType"}}}};

using waveforms::WaveformType;
// Position is the code: low gain 1, high gain 3.
constexpr std::array<WaveformType, 7> codedTypes{
    WaveformType::undefined,           WaveformType::lowGainWaveform, WaveformType::midGainWaveform,
    WaveformType::highGainWaveform,    WaveformType::velocityGridWaveform, WaveformType::targetWaveform,
    WaveformType::ionGridWaveform};
} // namespace

std::string_view text(GainStageDefinitionCodingKeys key) noexcept { return keyTexts.text(key); }

std::optional<GainStageDefinitionCodingKeys> gainStageCodingKey(std::string_view text) noexcept {
    return keyTexts.key(text);
}

std::optional<GainStageDefinitionCodingKeys> gainStageCodingKey(std::int64_t value) noexcept {
    return keyTexts.key(value);
}

// Only an absent identifier is replaced; an empty text is a given identifier and is kept.
GainStageDefinition::GainStageDefinition(platform::UUID uuid, std::optional<std::string> identifier,
                                         std::int64_t nr, float gain, WaveformType waveformType, float scale,
                                         float voltage, double offset, float clippingAmplitude, bool isDynode,
                                         bool isAnode, bool isConverter, bool useForMerging)
    : uuid(uuid), identifier(identifier ? std::move(*identifier) : processUniqueString()), nr(nr), gain(gain),
      waveformType(waveformType), scale(scale), voltage(voltage), offset(offset),
      clippingAmplitude(clippingAmplitude), isDynode(isDynode), isAnode(isAnode), isConverter(isConverter),
      useForMerging(useForMerging) {}

// Copies everything first and then overwrites the two identity fields, so a field added to the
// struct is carried over without a change here.
GainStageDefinition::GainStageDefinition(const GainStageDefinition& other, bool keepIdentity)
    : GainStageDefinition(other) {
    if (!keepIdentity) {
        uuid = platform::UUID();
        identifier = processUniqueString();
    }
}

std::optional<GainStageDefinition> GainStageDefinition::copying(const std::optional<GainStageDefinition>& other,
                                                                bool keepIdentity) {
    if (!other) return std::nullopt;
    return GainStageDefinition(*other, keepIdentity);
}

void GainStageDefinition::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("uuid", uuid);
    c.encode("identifier", identifier);
    c.encode("nr", nr);
    c.encode("scale", scale);
    c.encode("gain", gain);
    c.encode("waveformType", waveformType);
    c.encode("voltage", voltage);
    c.encode("offset", offset);
    c.encode("clippingAmplitude", clippingAmplitude);
    c.encode("isDynode", isDynode);
    c.encode("isAnode", isAnode);
    c.encode("isConverter", isConverter);
    c.encode("useForMerging", useForMerging);
}

// Keys read with decode must be there; the three read with decodeIfPresent have a fallback.
GainStageDefinition GainStageDefinition::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    GainStageDefinition d;
    // A form without a UUID gets a new one at each decoding, so decoding the same text twice gives
    // stages that are equal but cannot be found by each other's UUID.
    d.uuid = c.decodeIfPresent<platform::UUID>("uuid").value_or(platform::UUID());
    d.identifier = c.decode<std::string>("identifier");
    d.nr = c.decode<std::int64_t>("nr");
    d.gain = c.decode<float>("gain");
    d.waveformType = c.decodeIfPresent<WaveformType>("waveformType").value_or(WaveformType::undefined);
    d.scale = c.decode<float>("scale");
    d.voltage = c.decode<float>("voltage");
    d.offset = c.decode<double>("offset");
    d.clippingAmplitude = c.decode<float>("clippingAmplitude");
    d.isDynode = c.decode<bool>("isDynode");
    d.isAnode = c.decode<bool>("isAnode");
    d.isConverter = c.decode<bool>("isConverter");
    // An absent flag means that the stage takes part in merging, as the member's own default does.
    d.useForMerging = c.decodeIfPresent<bool>("useForMerging").value_or(true);
    return d;
}

// isDynode is tested first, so isAnode counts only for dynodes: with nr 2, a stage marked as anode
// but not as dynode reads "S2", and one marked as both reads "A".
std::string GainStageDefinition::stageLabel() const {
    if (!isDynode) return "S" + std::to_string(nr);
    if (isAnode) return "A";
    return "D" + std::to_string(nr);
}

std::int64_t GainStageDefinition::waveformTypeCode() const noexcept {
    // The search starts at 1 because position 0 holds undefined, which the final return covers
    // together with types not in the table. The mid gain waveform, for example, is found at
    // position 2.
    for (std::size_t code = 1; code < codedTypes.size(); ++code)
        if (codedTypes[code] == waveformType) return static_cast<std::int64_t>(code);
    return 0;
}

void GainStageDefinition::setWaveformTypeCode(std::int64_t code) noexcept {
    // The range is tested on the signed value before the cast, since -1 would otherwise become a
    // huge index. A type outside the table does not survive a round trip: it reads as 0, and
    // setting 0 stores undefined.
    waveformType = code >= 0 && code < static_cast<std::int64_t>(codedTypes.size())
                       ? codedTypes[static_cast<std::size_t>(code)]
                       : WaveformType::undefined;
}

// Returns a copy, so changing the result leaves the list as it was; firstIndex gives access to the
// element itself.
std::optional<GainStageDefinition> first(std::span<const GainStageDefinition> list, const platform::UUID& uuid) {
    for (const auto& stage : list)
        if (stage.uuid == uuid) return stage;
    return std::nullopt;
}

bool contains(std::span<const GainStageDefinition> list, const platform::UUID& uuid) {
    return first(list, uuid).has_value();
}

std::optional<std::size_t> firstIndex(std::span<const GainStageDefinition> list,
                                      const std::optional<std::string>& identifier) {
    if (!identifier) return std::nullopt;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].identifier == *identifier) return i;
    return std::nullopt;
}

std::optional<GainStageDefinition> firstWithIdentifier(std::span<const GainStageDefinition> list,
                                                       const std::optional<std::string>& identifier) {
    if (auto index = firstIndex(list, identifier)) return list[*index];
    return std::nullopt;
}

bool containsIdentifier(std::span<const GainStageDefinition> list, const std::optional<std::string>& identifier) {
    return firstIndex(list, identifier).has_value();
}

} // namespace instruments

std::size_t std::hash<instruments::GainStageDefinition>::operator()(
    const instruments::GainStageDefinition& d) const noexcept {
    // Only fields that equality compares; +0.0f folds -0.0 onto 0.0, which compare equal.
    std::size_t seed = std::hash<std::int64_t>()(d.nr);
    // The running seed enters each step through the shifts, so the order of the calls matters and
    // a stage with only isDynode set generally hashes differently from one with only isAnode set.
    // Stages that differ only in a field left out here, such as offset, share a hash, which the
    // equality test then resolves.
    auto combine = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    combine(std::hash<float>()(d.gain + 0.0f));
    combine(std::hash<std::int64_t>()(static_cast<std::int64_t>(d.waveformType)));
    combine(std::hash<float>()(d.voltage + 0.0f));
    combine(std::hash<bool>()(d.isDynode));
    combine(std::hash<bool>()(d.isAnode));
    return seed;
}
