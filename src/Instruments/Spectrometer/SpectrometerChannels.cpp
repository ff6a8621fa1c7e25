// Per-channel questions about a spectrometer's auxiliary definitions. Every call works on one
// copy of the list.

#include <algorithm>

#include "Instruments/Spectrometer/Spectrometer.hpp"

namespace instruments {

namespace {

// Shared path of the single-channel queries below: first() looks the channel up, a missing channel
// gives `none`, and otherwise `field` reads the definition found. R is deduced from `none`, which
// is taken by value, so the result is a value of its own and stays valid after the local
// definition is gone. A lambda that captures by reference is fine here, because it runs before
// answer() returns.
template <typename R, typename F>
R answer(const Spectrometer& s, AuxiliaryChannel channel, R none, F&& field) {
    const auto definition = first(s.auxiliaryDefinitions(), channel);
    if (!definition) return none;
    return field(*definition);
}

// A definition carries two independent reference flags, and alternateTarget picks which one
// counts. scalingFactor() and isReference() both ask here, so they agree on what a reference is.
bool isReferenceDefinition(const WaveformDefinition& d, bool alternateTarget) {
    return alternateTarget ? d.isReferenceForAlternateTarget : d.isReference;
}

} // namespace

// Keeps the order of the definition list and repeats a channel that is defined twice; the free
// function channels() sorts instead.
std::vector<AuxiliaryChannel> Spectrometer::auxiliaryChannels() const {
    std::vector<AuxiliaryChannel> result;
    for (const auto& d : auxiliaryDefinitions()) result.push_back(d.channel);
    return result;
}

std::optional<WaveformDefinition> Spectrometer::auxiliaryDefinition(AuxiliaryChannel channel) const {
    return first(auxiliaryDefinitions(), channel);
}

// A stored conversion of 0 means there is no factor, so the result is empty both for an unknown
// channel and for a zero; a caller cannot tell the two apart. A stored 2.5 comes back as 2.5.
std::optional<double> Spectrometer::conversionFactor(AuxiliaryChannel channel) const {
    return answer(*this, channel, std::optional<double>(), [](const WaveformDefinition& d) {
        return d.conversion == 0 ? std::nullopt : std::optional<double>(d.conversion);
    });
}

std::optional<AuxiliaryElectrodeType> Spectrometer::electrodeType(AuxiliaryChannel channel) const {
    return answer(*this, channel, std::optional<AuxiliaryElectrodeType>(),
                  [](const WaveformDefinition& d) { return std::optional(d.electrodeType); });
}

std::optional<SignalType> Spectrometer::signalType(AuxiliaryChannel channel) const {
    return answer(*this, channel, std::optional<SignalType>(),
                  [](const WaveformDefinition& d) { return std::optional(d.signalType); });
}

std::optional<waveforms::WaveformType> Spectrometer::waveformType(AuxiliaryChannel channel) const {
    return answer(*this, channel, std::optional<waveforms::WaveformType>(),
                  [](const WaveformDefinition& d) { return std::optional(d.waveformType); });
}

// An unknown channel answers false, the same as a channel with some other waveform type.
bool Spectrometer::isAnyTargetWaveform(AuxiliaryChannel channel) const {
    using T = waveforms::WaveformType;
    return answer(*this, channel, false, [](const WaveformDefinition& d) {
        return d.waveformType == T::targetWaveform || d.waveformType == T::highGainTargetWaveform ||
               d.waveformType == T::lowGainTargetWaveform || d.waveformType == T::secondaryTargetWaveform;
    });
}

std::optional<double> Spectrometer::transmission(AuxiliaryChannel channel) const {
    return answer(*this, channel, std::optional<double>(), [](const WaveformDefinition& d) {
        return std::optional<double>(d.electrodeType == AuxiliaryElectrodeType::grid ? d.transmission : 0.0);
    });
}

// The reference channel scales by exactly 1.0 and its stored factor is ignored. With isReference
// set, isReferenceForAlternateTarget clear and 2.5 stored, the result is 1.0 for alternateTarget
// false and 2.5 for true.
std::optional<double> Spectrometer::scalingFactor(AuxiliaryChannel channel, bool alternateTarget) const {
    return answer(*this, channel, std::optional<double>(), [&](const WaveformDefinition& d) {
        return std::optional<double>(isReferenceDefinition(d, alternateTarget) ? 1.0 : d.scalingFactor);
    });
}

// Follows the rule of transmission(): 0.0 for an electrode that is not a grid, empty for an
// unknown channel.
std::optional<double> Spectrometer::gridToTargetDistance(AuxiliaryChannel channel) const {
    return answer(*this, channel, std::optional<double>(), [](const WaveformDefinition& d) {
        return std::optional<double>(d.electrodeType == AuxiliaryElectrodeType::grid ? d.gridToTargetDistance : 0.0);
    });
}

// Generates one member function per line below. An unknown channel yields Type(), so the optional
// getters come back empty and the bool getters false; false therefore covers both a cleared flag
// and a missing channel. The expression must name the definition as `d`, the parameter of the
// lambda.
#define VELO_CHANNEL_FIELD(Type, function, expression)                                                                 \
    Type Spectrometer::function(AuxiliaryChannel channel) const {                                                      \
        return answer(*this, channel, Type(), [](const WaveformDefinition& d) { return Type(expression); });          \
    }
VELO_CHANNEL_FIELD(std::optional<std::string>, name, d.name)
VELO_CHANNEL_FIELD(std::optional<std::string>, shortName, d.shortName)
VELO_CHANNEL_FIELD(std::optional<std::string>, symbol, d.symbol)
VELO_CHANNEL_FIELD(std::optional<std::string>, unit, d.unit)
VELO_CHANNEL_FIELD(std::optional<waveforms::RawDataSource>, rawDataSource, d.rawDataSource)
VELO_CHANNEL_FIELD(bool, isInfluenceSignal, d.signalType == SignalType::influence)
VELO_CHANNEL_FIELD(bool, isChargeCollection, d.signalType == SignalType::collection)
VELO_CHANNEL_FIELD(bool, hasImpactChargeFeature, d.hasImpactChargeFeature)
VELO_CHANNEL_FIELD(bool, impactChargeFeatureIsMaximumAmplitude, d.impactChargeFeatureIsMaximumAmplitude)
VELO_CHANNEL_FIELD(bool, hasMaximumAmplitudeImpactChargeFeature, d.hasMaximumAmplitudeImpactChargeFeature())
VELO_CHANNEL_FIELD(bool, auxiliaryHasDustChargeFeature, d.auxiliaryHasDustChargeFeature)
VELO_CHANNEL_FIELD(bool, dustChargeIsGridFeatureAmplitude, d.dustChargeIsGridFeatureAmplitude)
VELO_CHANNEL_FIELD(bool, hasBulge, d.hasBulge)
VELO_CHANNEL_FIELD(bool, hasGridSensorDefinition, d.gridSensorDefinition.has_value())
VELO_CHANNEL_FIELD(bool, hasWaveformModel, !d.waveformModel.isNone())
#undef VELO_CHANNEL_FIELD

bool Spectrometer::isReference(AuxiliaryChannel channel, bool alternateTarget) const {
    return answer(*this, channel, false,
                  [&](const WaveformDefinition& d) { return isReferenceDefinition(d, alternateTarget); });
}

// Asks about the whole spectrometer rather than one channel, and is false for an empty list.
bool Spectrometer::hasGridSensorDefinitions() const {
    // Held in a local so that begin() and end() belong to the same vector.
    const auto list = auxiliaryDefinitions();
    return std::any_of(list.begin(), list.end(), [](const auto& d) { return d.gridSensorDefinition.has_value(); });
}

// The model is handed out only when its parameter info is not empty. hasWaveformModel() tests the
// model itself with isNone(), so the two conditions are separate.
std::optional<waveforms::WaveformModel> Spectrometer::waveformModel(AuxiliaryChannel channel) const {
    return answer(*this, channel, std::optional<waveforms::WaveformModel>(), [](const WaveformDefinition& d) {
        return d.waveformModelParameterInfo.empty() ? std::nullopt : std::optional(d.waveformModel);
    });
}

// Never returns an engaged but empty vector: no parameters and no such channel both give an empty
// optional. The vector is new, but its shared pointers still refer to the same ParameterInfo
// objects as the definition.
std::optional<std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>> Spectrometer::waveformModelParameterInfo(
    AuxiliaryChannel channel) const {
    using Result = std::optional<std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>>;
    return answer(*this, channel, Result(), [](const WaveformDefinition& d) {
        return d.waveformModelParameterInfo.empty() ? Result() : Result(d.waveformModelParameterInfo);
    });
}

// ---- Optional spectrometer --------------------------------------------------------------------------

namespace {
// Sorts its own by-value copy by raw channel value. The sort has to be stable: definitions of the
// same channel keep their list order, and orderedDefinitionsByChannel() relies on that to let the
// last one win.
std::vector<WaveformDefinition> sortedByChannel(std::vector<WaveformDefinition> list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return platform::rawValue(a.channel) < platform::rawValue(b.channel);
    });
    return list;
}
} // namespace

// Channels in raw-value order, with duplicates kept: raw values 3, 1, 1 give 1, 1, 3. A null
// spectrometer gives an empty list.
std::vector<AuxiliaryChannel> channels(const Spectrometer* spectrometer) {
    std::vector<AuxiliaryChannel> result;
    if (!spectrometer) return result;
    for (const auto& d : sortedByChannel(spectrometer->auxiliaryDefinitions())) result.push_back(d.channel);
    return result;
}

std::map<AuxiliaryChannel, WaveformDefinition> definitionsByChannel(const Spectrometer* spectrometer) {
    std::map<AuxiliaryChannel, WaveformDefinition> result;
    if (!spectrometer) return result;
    // insert_or_assign lets a later definition of the same channel replace an earlier one; insert
    // would keep the earlier one.
    for (const auto& d : spectrometer->auxiliaryDefinitions()) result.insert_or_assign(d.channel, d);
    return result;
}

// One entry per channel in raw-value order. For the list 3, 1 (a), 1 (b) the result is 1 with b,
// then 3, which settles duplicates as definitionsByChannel() does.
std::vector<std::pair<AuxiliaryChannel, WaveformDefinition>> orderedDefinitionsByChannel(
    const Spectrometer* spectrometer) {
    std::vector<std::pair<AuxiliaryChannel, WaveformDefinition>> result;
    if (!spectrometer) return result;
    for (const auto& d : sortedByChannel(spectrometer->auxiliaryDefinitions())) {
        // A repeated channel overwrites its entry in place, so the order stays and no channel
        // appears twice.
        auto found = std::find_if(result.begin(), result.end(), [&](const auto& entry) { return entry.first == d.channel; });
        if (found != result.end())
            found->second = d;
        else
            result.emplace_back(d.channel, d);
    }
    return result;
}

// Null spectrometer and empty list both become nullopt, so a result that is present holds at least
// one definition.
std::optional<std::vector<WaveformDefinition>> auxiliaryDefinitions(const Spectrometer* spectrometer) {
    if (!spectrometer) return std::nullopt;
    auto list = spectrometer->auxiliaryDefinitions();
    if (list.empty()) return std::nullopt;
    return list;
}

// Takes the definition by its place in the list, using index(channel), and does not compare its
// channel field. With an index of 2, a list of three gives its last entry and a list of two gives
// nullopt.
std::optional<WaveformDefinition> positionalDefinition(AuxiliaryChannel channel, const Spectrometer* spectrometer) {
    if (!spectrometer) return std::nullopt;
    const auto list = spectrometer->auxiliaryDefinitions();
    const auto position = index(channel);
    // The negative case is tested before the cast, since a negative number turned into size_t
    // would become a huge one.
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) return std::nullopt;
    return list[static_cast<std::size_t>(position)];
}

std::optional<waveforms::WaveformType> positionalWaveformType(AuxiliaryChannel channel,
                                                              const Spectrometer* spectrometer) {
    if (auto d = positionalDefinition(channel, spectrometer)) return d->waveformType;
    return std::nullopt;
}

} // namespace instruments
