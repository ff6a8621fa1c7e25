#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Instruments/WaveformDefinition.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"

using namespace instruments;
using numericalmethods::ParameterInfo;
using waveforms::WaveformModel;
using waveforms::WaveformType;

TEST(WaveformDefinition, DefaultsCopiesAndEquality) {
    WaveformDefinition a, b;
    EXPECT_EQ(a.channel, AuxiliaryChannel::wf1);
    EXPECT_EQ(a.waveformType, WaveformType::undefined);
    EXPECT_EQ(a.electrodeType, AuxiliaryElectrodeType::grid);
    EXPECT_EQ(a.signalType, SignalType::collection);
    EXPECT_EQ(a.rawDataSource, waveforms::RawDataSource::waveform);
    EXPECT_EQ(a.rawDataConversionMethod, waveforms::RawDataConversionMethod::factor);
    EXPECT_TRUE(a.fixedGainRecording);
    EXPECT_EQ(a.conversion, 1.0f);
    EXPECT_EQ(a.scalingFactor, 1.0f);
    EXPECT_EQ(a.transmission, 0.0f);
    EXPECT_FALSE(a.hasGridSensorDefinition());
    EXPECT_FALSE(a.hasWaveformModel());
    EXPECT_TRUE(a.waveformModelParameterInfo.empty());
    EXPECT_NE(a, b);

    a.waveformModelParameterInfo = {std::make_shared<ParameterInfo>()};
    WaveformDefinition kept(a, true);
    EXPECT_EQ(kept, a);
    WaveformDefinition fresh(a, false);
    EXPECT_NE(fresh, a);
    EXPECT_EQ(fresh.waveformModelParameterInfo[0], a.waveformModelParameterInfo[0]);
    EXPECT_EQ(WaveformDefinition::copying(std::nullopt, true), std::nullopt);

    WaveformDefinition lookalike(a, true);
    lookalike.waveformModelParameterInfo = {std::make_shared<ParameterInfo>()};
    EXPECT_NE(lookalike, a);

    WaveformDefinition renamed(a, true);
    renamed.name = "other";
    EXPECT_NE(renamed, a);
    EXPECT_EQ(std::hash<WaveformDefinition>()(renamed), std::hash<WaveformDefinition>()(a));

    WaveformDefinition noisy(a, true);
    noisy.minimumNoise = 0.0;
    EXPECT_NE(noisy, a);
}

TEST(WaveformDefinition, DerivedProperties) {
    WaveformDefinition d;
    d.impactChargeFeatureIsMaximumAmplitude = true;
    EXPECT_FALSE(d.hasMaximumAmplitudeImpactChargeFeature());
    d.hasImpactChargeFeature = true;
    EXPECT_TRUE(d.hasMaximumAmplitudeImpactChargeFeature());
    d.waveformModel = WaveformModel::userModel(platform::UUID());
    EXPECT_TRUE(d.hasWaveformModel());
    d.baselineTrendModel = waveforms::TrendingModel::linear;
    EXPECT_TRUE(d.hasBaselineTrendModel());
    d.waveformType = WaveformType::ionGridWaveform;
    EXPECT_TRUE(d.isIonGridWaveform());
    EXPECT_FALSE(d.isTargetWaveform());
    EXPECT_FALSE(d.isVelocityGridWaveform());
}

TEST(WaveformDefinition, Lookups) {
    EXPECT_EQ(first(std::vector<WaveformDefinition>{}, AuxiliaryChannel::wf1), std::nullopt);
    WaveformDefinition a, b, c;
    a.channel = b.channel = AuxiliaryChannel::wf3;
    a.shortName = "QT";
    b.waveformType = c.waveformType = WaveformType::targetWaveform;
    std::vector<WaveformDefinition> list{c, a, b};
    EXPECT_EQ(first(list, AuxiliaryChannel::wf3)->uuid, a.uuid);
    EXPECT_EQ(first(list, WaveformType::targetWaveform)->uuid, c.uuid);
    EXPECT_EQ(firstWithShortName(list, "QT")->uuid, a.uuid);
    EXPECT_EQ(firstWithShortName(list, "qt"), std::nullopt);
}
