#pragma once

// The closed enumerations of an instrument definition. Each one's raw value, display text, case
// list and coded form (its raw value alone; an unknown value fails to decode) come from
// Platform/Coding/Enumeration.hpp. The reference-database column never fails: an unknown
// stored integer reads as the enumeration's fallback case (`fromDatabaseValue`).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Coding/Enumeration.hpp"

namespace instruments {

enum class AuxiliaryChannel : std::int64_t { wf1 = 1, wf2, wf3, wf4, wf5, wf6, wf7, wf8, undefined = 999 };
enum class AuxiliaryElectrodeType : std::int64_t { electrode = 0, grid = 1 };
enum class SignalType : std::int64_t { collection = 0, influence = 1 };
enum class ElectrodeType : std::int64_t { other = 0, accelerationV, reflectronV, detectorV, focusing1V, focusing2V, focusing3V };
enum class EventDataSource : std::int64_t { unknown = 0, ccsdsPackets, scopeData, csvData };
enum class ReferenceTime : std::int64_t { spectrum = 0, triggerTime, spectrometer };
enum class SensorType : std::int64_t { unknown = 0, multiplier, microChannelPlate, channeltron };
enum class SpectrometerType : std::int64_t { unknown = 0, linear, reflectron };
enum class StretchParameterType : std::int64_t { fix = 0, variable, script };

/// Declared type of the database column of every instrument enumeration.
inline constexpr std::string_view enumerationColumnType = "INTEGER";

template <typename E> struct DatabaseFallback;
template <> struct DatabaseFallback<AuxiliaryChannel> { static constexpr auto value = AuxiliaryChannel::undefined; };
template <> struct DatabaseFallback<AuxiliaryElectrodeType> { static constexpr auto value = AuxiliaryElectrodeType::electrode; };
template <> struct DatabaseFallback<SignalType> { static constexpr auto value = SignalType::collection; };
template <> struct DatabaseFallback<ElectrodeType> { static constexpr auto value = ElectrodeType::other; };
template <> struct DatabaseFallback<EventDataSource> { static constexpr auto value = EventDataSource::unknown; };
template <> struct DatabaseFallback<ReferenceTime> { static constexpr auto value = ReferenceTime::spectrum; };
template <> struct DatabaseFallback<SensorType> { static constexpr auto value = SensorType::unknown; };
template <> struct DatabaseFallback<SpectrometerType> { static constexpr auto value = SpectrometerType::unknown; };
template <> struct DatabaseFallback<StretchParameterType> { static constexpr auto value = StretchParameterType::fix; };

/// The stored column value of an enumeration: its raw value.
template <typename E> std::int64_t databaseValue(E value) noexcept { return static_cast<std::int64_t>(value); }

/// Reads a stored column value; an integer that names no case gives the fallback case.
template <typename E> E fromDatabaseValue(std::int64_t stored) noexcept {
    return platform::enumFromRawValue<E>(stored).value_or(DatabaseFallback<E>::value);
}

// AuxiliaryChannel: channels count from 1, `undefined` is 999; `index` is the raw value minus 1.
std::int64_t index(AuxiliaryChannel channel) noexcept;
/// The channel with raw value index + 1, or `undefined` when there is none (setting `index`).
AuxiliaryChannel withIndex(std::int64_t index) noexcept;
/// The channel with raw value index + 1, or nothing.
std::optional<AuxiliaryChannel> auxiliaryChannel(std::int64_t index) noexcept;
std::optional<AuxiliaryChannel> auxiliaryChannel(std::uint16_t index) noexcept;
/// One of wf1…wf8, never `undefined`.
AuxiliaryChannel randomAuxiliaryChannel();
inline constexpr std::string_view auxiliaryChannelTypeDisplayText = "Aux. Channel";
/// The intent display text of a channel ("Channel 1", …, "Undefined").
std::string_view intentDisplayText(AuxiliaryChannel channel) noexcept;

std::string_view shortDescription(ElectrodeType type) noexcept;
std::string_view shortDescription(EventDataSource source) noexcept;
std::string_view shortDescription(ReferenceTime time) noexcept;

/// The descriptions of all data sources in case order.
const std::vector<std::string_view>& eventDataSourceDescriptions();
/// linear, reflectron, unknown.
const std::vector<SpectrometerType>& spectrometerTypesUnknownLast();

/// A case drawn with equal probability from all cases of the enumeration.
AuxiliaryElectrodeType randomAuxiliaryElectrodeType();
ElectrodeType randomElectrodeType();
EventDataSource randomEventDataSource();
ReferenceTime randomReferenceTime();

} // namespace instruments

template <> struct platform::EnumerationTraits<instruments::AuxiliaryChannel> {
    using E = instruments::AuxiliaryChannel;
    static constexpr std::string_view name = "AuxiliaryChannel";
    static constexpr EnumerationCase<E> cases[]{{E::wf1, "wf1"}, {E::wf2, "wf2"}, {E::wf3, "wf3"},
                                                {E::wf4, "wf4"}, {E::wf5, "wf5"}, {E::wf6, "wf6"},
                                                {E::wf7, "wf7"}, {E::wf8, "wf8"}, {E::undefined, "undefined"}};
};

// The three enumerations below are also read from case-name texts (dictionary forms); those
// texts are `textCases`, with the case that every other text gives.
template <> struct platform::EnumerationTraits<instruments::AuxiliaryElectrodeType> {
    using E = instruments::AuxiliaryElectrodeType;
    static constexpr std::string_view name = "AuxiliaryElectrodeType";
    static constexpr EnumerationCase<E> cases[]{{E::electrode, "Electrode"}, {E::grid, "Grid"}};
    static constexpr EnumerationCase<E> textCases[]{{E::electrode, "electrode"}};
    static constexpr std::optional<E> textDefault = E::grid;
};

template <> struct platform::EnumerationTraits<instruments::SignalType> {
    using E = instruments::SignalType;
    static constexpr std::string_view name = "SignalType";
    static constexpr EnumerationCase<E> cases[]{{E::collection, "Charge Collection"}, {E::influence, "Influence Charge"}};
    static constexpr EnumerationCase<E> textCases[]{{E::collection, "collection"}, {E::influence, "influence"}};
    static constexpr std::optional<E> textDefault = E::collection;
};

template <> struct platform::EnumerationTraits<instruments::ElectrodeType> {
    using E = instruments::ElectrodeType;
    static constexpr std::string_view name = "ElectrodeType";
    static constexpr EnumerationCase<E> cases[]{
        {E::other, "Undefined electrode type"}, {E::accelerationV, "Acceleration voltage"},
        {E::reflectronV, "Reflectron voltage"},  {E::detectorV, "Detector voltage"},
        {E::focusing1V, "Focusing 1 voltage"},   {E::focusing2V, "Focusing 2 voltage"},
        {E::focusing3V, "Focusing 3 voltage"}};
    static constexpr EnumerationCase<E> textCases[]{
        {E::other, "other"},           {E::accelerationV, "accelerationV"}, {E::reflectronV, "reflectronV"},
        {E::detectorV, "detectorV"},   {E::focusing1V, "focusing1V"},       {E::focusing2V, "focusing2V"},
        {E::focusing3V, "focusing3V"}};
    static constexpr std::optional<E> textDefault = E::other;
};

template <> struct platform::EnumerationTraits<instruments::EventDataSource> {
    using E = instruments::EventDataSource;
    static constexpr std::string_view name = "EventDataSource";
    static constexpr EnumerationCase<E> cases[]{{E::unknown, "Unknown Data Source"},
                                                {E::ccsdsPackets, "CCSDS Packets"},
                                                {E::scopeData, "Scope Files"},
                                                {E::csvData, "CSV Data"}};
};

template <> struct platform::EnumerationTraits<instruments::ReferenceTime> {
    using E = instruments::ReferenceTime;
    static constexpr std::string_view name = "ReferenceTime";
    static constexpr EnumerationCase<E> cases[]{
        {E::spectrum, "Spectrum"}, {E::triggerTime, "Trigger Time"}, {E::spectrometer, "Spectrometer Defined"}};
};

template <> struct platform::EnumerationTraits<instruments::SensorType> {
    using E = instruments::SensorType;
    static constexpr std::string_view name = "SensorType";
    static constexpr EnumerationCase<E> cases[]{{E::unknown, "Unknown"},
                                                {E::multiplier, "Multiplier"},
                                                {E::microChannelPlate, "MCP"},
                                                {E::channeltron, "Channeltron"}};
};

template <> struct platform::EnumerationTraits<instruments::SpectrometerType> {
    using E = instruments::SpectrometerType;
    static constexpr std::string_view name = "SpectrometerType";
    static constexpr EnumerationCase<E> cases[]{{E::unknown, "Unknown"}, {E::linear, "Linear"}, {E::reflectron, "Reflectron"}};
};

template <> struct platform::EnumerationTraits<instruments::StretchParameterType> {
    using E = instruments::StretchParameterType;
    static constexpr std::string_view name = "StretchParameterType";
    static constexpr EnumerationCase<E> cases[]{{E::fix, "Fix"}, {E::variable, "Variable"}, {E::script, "Python Script"}};
};
