/*
 * Checks how gain stages are compared, copied, labelled, coded and searched. The tests build on
 * sample(), whose fields differ from the defaults, and on default-made stages. Equality leaves out
 * the uuid, the identifier and the scale, so a test that needs those preserved compares them one
 * by one after its ==. Stages pass through JSON and property lists and must come back whole, while
 * records that lack certain fields are either filled with defaults or refused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Instruments/GainStageDefinition.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

using namespace instruments;
using waveforms::WaveformType;

namespace {
// Each call makes a new platform::UUID, so a test calls this once and compares against that one
// object. The fractions are exact in binary, which lets the round trips be checked with exact
// equality.
GainStageDefinition sample() {
    return GainStageDefinition(platform::UUID(), std::string("stage-2"), 2, 1.5f, WaveformType::midGainWaveform,
                               0.25f, -1200.0f, 0.125, 4.5f, true, false, true, false);
}
} // namespace

TEST(GainStageDefinition, DefaultsIdentityAndEquality) {
    GainStageDefinition a, b;
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_NE(a.identifier, b.identifier);
    // The two stages are equal although the lines above found different uuids and identifiers: ==
    // compares settings, not identity.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.useForMerging);
    EXPECT_EQ(a.waveformType, WaveformType::undefined);

    auto s = sample();
    auto scaled = s;
    // Scale is outside equality, so 0.25 against 9 still compares equal. The hash has to leave it
    // out too, because equal objects with different hashes break unordered containers. Offset,
    // changed further down, does count.
    scaled.scale = 9;
    EXPECT_EQ(s, scaled);
    EXPECT_EQ(std::hash<GainStageDefinition>()(s), std::hash<GainStageDefinition>()(scaled));
    auto other = s;
    other.offset = 0.5;
    EXPECT_NE(s, other);

    // The flag decides whether identity is carried over: false draws a new uuid and identifier,
    // true keeps both. The settings are copied in both cases.
    GainStageDefinition fresh(s, false);
    EXPECT_EQ(fresh, s);
    EXPECT_NE(fresh.uuid, s.uuid);
    EXPECT_NE(fresh.identifier, s.identifier);
    GainStageDefinition kept(s, true);
    EXPECT_EQ(kept.uuid, s.uuid);
    EXPECT_EQ(kept.identifier, s.identifier);
    // Needs its own check, since == would not notice a lost scale.
    EXPECT_EQ(kept.scale, s.scale);
    EXPECT_EQ(GainStageDefinition::copying(std::nullopt, true), std::nullopt);
    // A stage built without an identifier gets a generated, non-empty one.
    EXPECT_EQ(GainStageDefinition(platform::UUID(), std::nullopt, 0, 0, WaveformType::undefined, 0, 0, 0, 0, false,
                                  false, false, true)
                  .identifier.empty(),
              false);
}

TEST(GainStageDefinition, LabelsAndWaveformTypeCodes) {
    GainStageDefinition s;
    s.nr = 2;
    EXPECT_EQ(s.stageLabel(), "S2");
    // The flags are set one after another and never cleared, so this also fixes their precedence:
    // dynode replaces the "S" prefix, and anode wins over dynode and drops the number 4.
    s.isDynode = true;
    s.nr = 4;
    EXPECT_EQ(s.stageLabel(), "D4");
    s.isAnode = true;
    EXPECT_EQ(s.stageLabel(), "A");

    struct Case {
        std::int64_t code;
        WaveformType type;
    };
    // Codes 0 to 6 must map both ways. The numbers are spelled out rather than taken from the
    // enum, so reordering the enum cannot silently change what a code means.
    for (auto [code, type] : std::vector<Case>{{0, WaveformType::undefined},
                                               {1, WaveformType::lowGainWaveform},
                                               {2, WaveformType::midGainWaveform},
                                               {3, WaveformType::highGainWaveform},
                                               {4, WaveformType::velocityGridWaveform},
                                               {5, WaveformType::targetWaveform},
                                               {6, WaveformType::ionGridWaveform}}) {
        s.setWaveformTypeCode(code);
        EXPECT_EQ(s.waveformType, type) << code;
        EXPECT_EQ(s.waveformTypeCode(), code);
    }
    for (std::int64_t code : {7, -1}) {
        // Starts from a defined type so that the expected undefined can only come from the setter;
        // an ignored code would leave targetWaveform in place.
        s.waveformType = WaveformType::targetWaveform;
        s.setWaveformTypeCode(code);
        EXPECT_EQ(s.waveformType, WaveformType::undefined) << code;
    }
    // This type has no code of its own and yields 0, the code of undefined. Passing it through the
    // code therefore loses it: setting 0 again gives undefined.
    s.waveformType = WaveformType::highGainTargetWaveform;
    EXPECT_EQ(s.waveformTypeCode(), 0);
}

TEST(GainStageDefinition, CodingKeys) {
    EXPECT_EQ(gainStageCodingKey("gain"), GainStageDefinitionCodingKeys::gain);
    // Key names are matched with case.
    EXPECT_EQ(gainStageCodingKey("Gain"), std::nullopt);
    EXPECT_EQ(gainStageCodingKey(std::int64_t{11}), GainStageDefinitionCodingKeys::uuid);
    EXPECT_EQ(gainStageCodingKey(std::int64_t{0}), GainStageDefinitionCodingKeys::identifier);
    EXPECT_EQ(gainStageCodingKey(std::int64_t{13}), std::nullopt);
    EXPECT_EQ(text(GainStageDefinitionCodingKeys::waveformType), "waveformType");
}

TEST(GainStageDefinition, CodedFormsRoundTripAndOlderRecords) {
    auto s = sample();
    // The uuid, identifier and scale are compared separately because == passes over them.
    auto expectSame = [&](const GainStageDefinition& d) {
        EXPECT_EQ(d, s);
        EXPECT_EQ(d.uuid, s.uuid);
        EXPECT_EQ(d.identifier, s.identifier);
        EXPECT_EQ(d.scale, s.scale);
    };
    expectSame(platform::JSONDecoder().decode<GainStageDefinition>(platform::JSONEncoder().encode(s)));
    expectSame(platform::PropertyListDecoder().decode<GainStageDefinition>(platform::PropertyListEncoder().encode(s)));

    // The record lacks uuid, waveformType and useForMerging. Decoding must fill them in instead of
    // throwing.
    const std::string older = R"({"identifier":"x","nr":1,"gain":2,"scale":3,"voltage":4,"offset":5,)"
                              R"("clippingAmplitude":6,"isDynode":false,"isAnode":false,"isConverter":false})";
    // Decoded twice to show that the missing uuid is drawn anew on each decode, so the same text
    // does not give a stable uuid.
    auto a = platform::JSONDecoder().decode<GainStageDefinition>(older);
    auto b = platform::JSONDecoder().decode<GainStageDefinition>(older);
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_EQ(a.waveformType, WaveformType::undefined);
    EXPECT_TRUE(a.useForMerging);
    EXPECT_EQ(a.identifier, "x");
    EXPECT_EQ(a.offset, 5.0);

    // The same record without scale. Scale has no fallback, so decoding throws even though
    // equality ignores the field.
    const std::string noScale = R"({"identifier":"x","nr":1,"gain":2,"voltage":4,"offset":5,)"
                                R"("clippingAmplitude":6,"isDynode":false,"isAnode":false,"isConverter":false})";
    EXPECT_THROW(platform::JSONDecoder().decode<GainStageDefinition>(noScale), platform::DecodingError);
}

TEST(GainStageDefinition, Lookups) {
    auto s = sample();
    GainStageDefinition t;
    // Shares uuid and identifier with s and differs in nr. As it comes later in the list, getting
    // nr 2 and not 7 proves that the first match is returned.
    GainStageDefinition u(s, true);
    u.nr = 7;
    std::vector<GainStageDefinition> list{t, s, u};
    EXPECT_EQ(first(list, s.uuid)->nr, 2);
    EXPECT_FALSE(contains(list, platform::UUID()));
    EXPECT_EQ(firstIndex(list, std::string("stage-2")), 1u);
    EXPECT_EQ(firstWithIdentifier(list, std::string("stage-2"))->nr, 2);
    // An absent identifier matches nothing; it is not taken as a request for the first element.
    EXPECT_EQ(firstIndex(list, std::nullopt), std::nullopt);
    EXPECT_FALSE(containsIdentifier(list, std::nullopt));
    EXPECT_FALSE(containsIdentifier(list, std::string("none")));
}
