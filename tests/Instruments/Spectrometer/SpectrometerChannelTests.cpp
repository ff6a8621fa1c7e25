/*
 * Checks what a Spectrometer answers about an auxiliary channel, based on its list of waveform
 * definitions. Member functions search that list for the first definition naming the channel,
 * while free functions take a spectrometer pointer, which may be null, and build sorted lists and
 * maps or look up by position. The two groups treat duplicate channels differently. A channel
 * without a definition gives an empty or false answer.
 */
#include <gtest/gtest.h>

#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"

using namespace instruments;
using C = AuxiliaryChannel;

namespace {

WaveformDefinition on(C channel, const std::string& name) {
    WaveformDefinition d;
    d.channel = channel;
    d.name = name;
    return d;
}

} // namespace

TEST(SpectrometerChannels, FirstDefinitionOfAChannelAnswers) {
    Spectrometer s;
    auto first = on(C::wf3, "first"), second = on(C::wf3, "second");
    second.conversion = 9;
    s.setAuxiliaryDefinitions({first, on(C::wf1, "one"), second});
    EXPECT_EQ(s.auxiliaryChannels(), (std::vector<C>{C::wf3, C::wf1, C::wf3}));
    // The member function keeps the order of the list, while the free function sorts by channel.
    // Both keep the duplicate wf3.
    EXPECT_EQ(channels(&s), (std::vector<C>{C::wf1, C::wf3, C::wf3}));
    EXPECT_EQ(s.auxiliaryDefinition(C::wf3)->name, "first");
    EXPECT_EQ(s.name(C::wf3), "first");
    // In the map a later definition replaces an earlier one, so "second" wins here although the
    // member functions answer with "first".
    EXPECT_EQ(definitionsByChannel(&s).at(C::wf3).name, "second");
    const auto ordered = orderedDefinitionsByChannel(&s);
    ASSERT_EQ(ordered.size(), 2u);
    EXPECT_EQ(ordered[0].first, C::wf1);
    EXPECT_EQ(ordered[1].first, C::wf3);
    EXPECT_EQ(ordered[1].second.name, "second");

    // Positional lookup ignores the channel a definition names.
    EXPECT_EQ(positionalDefinition(C::wf2, &s)->name, "one");
    EXPECT_FALSE(positionalDefinition(C::wf4, &s));
    EXPECT_FALSE(positionalDefinition(C::undefined, &s));
}

TEST(SpectrometerChannels, FieldAnswers) {
    Spectrometer s;
    auto grid = on(C::wf1, "grid");
    grid.electrodeType = AuxiliaryElectrodeType::grid;
    grid.transmission = 0.5f;
    grid.gridToTargetDistance = 0.1;
    grid.conversion = 0;
    grid.signalType = SignalType::influence;
    auto target = on(C::wf2, "target");
    target.electrodeType = AuxiliaryElectrodeType::electrode;
    // Same transmission and distance as the grid, so the different answers below come from the
    // electrode type alone.
    target.transmission = 0.5f;
    target.gridToTargetDistance = 0.1;
    target.conversion = 2.5f;
    target.isReference = true;
    target.scalingFactor = 3;
    target.waveformType = waveforms::WaveformType::lowGainTargetWaveform;
    target.hasImpactChargeFeature = target.impactChargeFeatureIsMaximumAmplitude = true;
    target.waveformModel = waveforms::WaveformModel::userModel(platform::UUID());
    s.setAuxiliaryDefinitions({grid, target});

    // A conversion of 0 counts as no factor, and the answer is empty.
    EXPECT_FALSE(s.conversionFactor(C::wf1));
    EXPECT_EQ(s.conversionFactor(C::wf2), 2.5);
    EXPECT_EQ(s.transmission(C::wf1), 0.5);
    // For an electrode that is not a grid the answer is a present 0.0, not an empty optional.
    EXPECT_EQ(s.transmission(C::wf2), 0.0);
    EXPECT_EQ(s.gridToTargetDistance(C::wf1), 0.1);
    EXPECT_EQ(s.gridToTargetDistance(C::wf2), 0.0);
    // With false the stored factor 3 is left out and the neutral 1.0 is returned; with true it is
    // used.
    EXPECT_EQ(s.scalingFactor(C::wf2, false), 1.0);
    EXPECT_EQ(s.scalingFactor(C::wf2, true), 3.0);
    EXPECT_TRUE(s.isReference(C::wf2, false));
    EXPECT_FALSE(s.isReference(C::wf2, true));
    EXPECT_TRUE(s.isAnyTargetWaveform(C::wf2));
    EXPECT_FALSE(s.isAnyTargetWaveform(C::wf1));
    EXPECT_TRUE(s.isInfluenceSignal(C::wf1));
    EXPECT_TRUE(s.isChargeCollection(C::wf2));
    EXPECT_TRUE(s.hasMaximumAmplitudeImpactChargeFeature(C::wf2));
    EXPECT_TRUE(s.hasWaveformModel(C::wf2));
    EXPECT_FALSE(s.waveformModel(C::wf2)); // a model without parameters
    EXPECT_FALSE(s.waveformModelParameterInfo(C::wf2));
    EXPECT_FALSE(s.hasGridSensorDefinitions());

    target.waveformModelParameterInfo = {std::make_shared<numericalmethods::ParameterInfo>()};
    // The spectrometer holds copies, so the changed target has to be set again before the new
    // parameters are seen.
    s.setAuxiliaryDefinitions({grid, target});
    EXPECT_EQ(s.waveformModel(C::wf2), target.waveformModel);
    EXPECT_EQ(s.waveformModelParameterInfo(C::wf2)->size(), 1u);
}

TEST(SpectrometerChannels, NoDefinitionAndNoSpectrometer) {
    Spectrometer s;
    EXPECT_FALSE(s.auxiliaryDefinition(C::wf5));
    EXPECT_FALSE(s.transmission(C::wf5));
    EXPECT_FALSE(s.scalingFactor(C::wf5, false));
    EXPECT_FALSE(s.unit(C::wf5));
    EXPECT_FALSE(s.waveformType(C::wf5));
    EXPECT_FALSE(s.isChargeCollection(C::wf5));
    EXPECT_FALSE(s.hasBulge(C::wf5));
    EXPECT_TRUE(s.auxiliaryChannels().empty());
    // For an empty list this function gives no value, whereas the member function gives an empty
    // vector.
    EXPECT_FALSE(auxiliaryDefinitions(&s));
    EXPECT_TRUE(channels(nullptr).empty());
    EXPECT_TRUE(definitionsByChannel(nullptr).empty());
    EXPECT_TRUE(orderedDefinitionsByChannel(nullptr).empty());
    EXPECT_FALSE(auxiliaryDefinitions(nullptr));
    EXPECT_FALSE(positionalWaveformType(C::wf1, nullptr));
}
