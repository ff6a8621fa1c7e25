/*
 * Converts instrument enumerations to indices, short texts, ordered lists and random cases.
 * Channel lookups all go through one checked conversion from a zero-based index, while the short
 * texts are read from arrays by raw value, so array order has to follow the declared case order.
 * Random draws share one engine per thread.
 */
#include "Instruments/InstrumentEnumerations.hpp"

#include <limits>
#include <random>

namespace instruments {

namespace {

// Seeded once per thread at first use; separate engines let threads draw without locking.
std::mt19937_64& randomEngine() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// Both bounds of the distribution are inclusive, hence the minus 1; `cases` must not be empty, or
// the subtraction wraps around.
template <typename E> E randomOf(const std::vector<E>& cases) {
    std::uniform_int_distribution<std::size_t> pick(0, cases.size() - 1);
    return cases[pick(randomEngine())];
}

} // namespace

// `wf1` gives 0 and `wf8` gives 7, but `undefined` gives 998, so check for it before using the
// result as an array position.
std::int64_t index(AuxiliaryChannel channel) noexcept { return static_cast<std::int64_t>(channel) - 1; }

// Index 0 gives `wf1`; 8 and -1 give nothing. Index 998 gives `undefined` as a real case, not an
// empty result.
std::optional<AuxiliaryChannel> auxiliaryChannel(std::int64_t index) noexcept {
    if (index == std::numeric_limits<std::int64_t>::max()) return std::nullopt; // index + 1 would overflow
    return platform::enumFromRawValue<AuxiliaryChannel>(index + 1);
}

std::optional<AuxiliaryChannel> auxiliaryChannel(std::uint16_t index) noexcept {
    // The cast selects the 64-bit overload; without it the function would call itself endlessly.
    return auxiliaryChannel(static_cast<std::int64_t>(index));
}

AuxiliaryChannel withIndex(std::int64_t index) noexcept {
    return auxiliaryChannel(index).value_or(AuxiliaryChannel::undefined);
}

AuxiliaryChannel randomAuxiliaryChannel() {
    // Raw values 1 to 8 are contiguous, so every number drawn names a channel.
    std::uniform_int_distribution<std::int64_t> pick(1, 8);
    return static_cast<AuxiliaryChannel>(pick(randomEngine()));
}

std::string_view intentDisplayText(AuxiliaryChannel channel) noexcept {
    static constexpr std::string_view texts[]{"Channel 1", "Channel 2", "Channel 3", "Channel 4",
                                              "Channel 5", "Channel 6", "Channel 7", "Channel 8"};
    // Has to come before the lookup, since index 998 lies far outside the eight texts.
    if (channel == AuxiliaryChannel::undefined) return "Undefined";
    return texts[index(channel)];
}

// Raw values run from 0 without gaps and serve directly as positions; a new case needs its text at
// the matching place.
std::string_view shortDescription(ElectrodeType type) noexcept {
    static constexpr std::string_view texts[]{"Other",        "Target V",     "Reflectron V", "Detector V",
                                              "Focusing 1 V", "Focusing 2 V", "Focusing 3 V"};
    return texts[static_cast<std::size_t>(type)];
}

std::string_view shortDescription(EventDataSource source) noexcept {
    static constexpr std::string_view texts[]{"Unknown", "Packets", "Scope", "CSV"};
    return texts[static_cast<std::size_t>(source)];
}

std::string_view shortDescription(ReferenceTime time) noexcept {
    static constexpr std::string_view texts[]{"Spectrum", "Trigger", "Spectrometer"};
    return texts[static_cast<std::size_t>(time)];
}

const std::vector<std::string_view>& eventDataSourceDescriptions() {
    static const std::vector<std::string_view> texts = [] {
        std::vector<std::string_view> result;
        for (auto source : platform::allCases<EventDataSource>()) result.push_back(platform::description(source));
        return result;
    }();
    return texts;
}

// Listed by hand because `unknown` has raw value 0 and comes first in declaration order; a new
// case must be added here too.
const std::vector<SpectrometerType>& spectrometerTypesUnknownLast() {
    static const std::vector<SpectrometerType> cases{SpectrometerType::linear, SpectrometerType::reflectron,
                                                     SpectrometerType::unknown};
    return cases;
}

// These draws include the fallback cases, such as `other` or `unknown`.
AuxiliaryElectrodeType randomAuxiliaryElectrodeType() { return randomOf(platform::allCases<AuxiliaryElectrodeType>()); }
ElectrodeType randomElectrodeType() { return randomOf(platform::allCases<ElectrodeType>()); }
EventDataSource randomEventDataSource() { return randomOf(platform::allCases<EventDataSource>()); }
ReferenceTime randomReferenceTime() { return randomOf(platform::allCases<ReferenceTime>()); }

} // namespace instruments
