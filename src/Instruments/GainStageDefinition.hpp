#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Instruments/ProgramDatabase.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Waveforms/Record/WaveformValueTypes.hpp"

namespace instruments {

/// A text unique within the process and across runs.
std::string processUniqueString();

/// The keys of the coded form; the integer values serve coders that key by integers.
enum class GainStageDefinitionCodingKeys : std::int64_t {
    uuid = 11,
    identifier = 0,
    nr = 1,
    scale = 2,
    gain = 3,
    voltage = 4,
    offset = 5,
    clippingAmplitude = 6,
    isDynode = 7,
    isAnode = 8,
    isConverter = 9,
    useForMerging = 10,
    waveformType = 12,
};
std::string_view text(GainStageDefinitionCodingKeys key) noexcept;
std::optional<GainStageDefinitionCodingKeys> gainStageCodingKey(std::string_view text) noexcept;
std::optional<GainStageDefinitionCodingKeys> gainStageCodingKey(std::int64_t value) noexcept;

/// One gain stage of a spectrometer's detector. Equality ignores `uuid`, `identifier` and `scale`.
struct GainStageDefinition {
    platform::UUID uuid;
    std::string identifier = processUniqueString();
    std::int64_t nr = 0;
    float gain = 0;
    waveforms::WaveformType waveformType = waveforms::WaveformType::undefined;
    float scale = 0;
    float voltage = 0;
    double offset = 0;
    float clippingAmplitude = 0;
    bool isDynode = false;
    bool isAnode = false;
    bool isConverter = false;
    bool useForMerging = true;

    GainStageDefinition() = default;
    /// No identifier gives a new process-unique one.
    GainStageDefinition(platform::UUID uuid, std::optional<std::string> identifier, std::int64_t nr, float gain,
                        waveforms::WaveformType waveformType, float scale, float voltage, double offset,
                        float clippingAmplitude, bool isDynode, bool isAnode, bool isConverter, bool useForMerging);
    /// Every field of `other`; without `keepIdentity` a new uuid and identifier.
    GainStageDefinition(const GainStageDefinition& other, bool keepIdentity);
    static std::optional<GainStageDefinition> copying(const std::optional<GainStageDefinition>& other,
                                                      bool keepIdentity);

    void encode(platform::Encoder& encoder) const;
    static GainStageDefinition decode(platform::Decoder& decoder);

    /// "S<nr>" for a non-dynode, "A" for the anode dynode, "D<nr>" for other dynodes.
    std::string stageLabel() const;
    /// The waveform type as 0 to 6 (low gain 1, high gain 3); other types read 0.
    std::int64_t waveformTypeCode() const noexcept;
    /// Codes outside 0 to 6 set undefined.
    void setWaveformTypeCode(std::int64_t code) noexcept;

    const platform::UUID& id() const noexcept { return uuid; }

    friend bool operator==(const GainStageDefinition& a, const GainStageDefinition& b) noexcept {
        return a.nr == b.nr && a.gain == b.gain && a.waveformType == b.waveformType && a.voltage == b.voltage &&
               a.offset == b.offset && a.clippingAmplitude == b.clippingAmplitude && a.isDynode == b.isDynode &&
               a.isAnode == b.isAnode && a.isConverter == b.isConverter && a.useForMerging == b.useForMerging;
    }
};

// Lookups on a list of gain stages, the first match from the front; no identifier matches nothing.
std::optional<GainStageDefinition> first(std::span<const GainStageDefinition> list, const platform::UUID& uuid);
bool contains(std::span<const GainStageDefinition> list, const platform::UUID& uuid);
std::optional<GainStageDefinition> firstWithIdentifier(std::span<const GainStageDefinition> list,
                                                       const std::optional<std::string>& identifier);
bool containsIdentifier(std::span<const GainStageDefinition> list, const std::optional<std::string>& identifier);
std::optional<std::size_t> firstIndex(std::span<const GainStageDefinition> list,
                                      const std::optional<std::string>& identifier);

} // namespace instruments

template <> struct std::hash<instruments::GainStageDefinition> {
    std::size_t operator()(const instruments::GainStageDefinition& definition) const noexcept;
};
