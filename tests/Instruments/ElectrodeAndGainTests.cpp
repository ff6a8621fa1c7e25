/*
 * Pins how gains and electrode definitions are compared, coded, read from dictionaries and looked
 * up. Most cases start from one sample definition and change single fields, which shows what
 * counts for equality and what does not. The coded form and the dictionary form are held apart:
 * the first is strict and throws on bad input, the second replaces what it cannot use by defaults.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Instruments/ElectrodeDefinition.hpp"
#include "Instruments/Gain.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

using namespace instruments;
using platform::PlistValue;
using platform::UUID;

TEST(Gain, RawValuesTextsAndNext) {
    // The valid raw values run from 1 to 9, so these are the neighbours on both sides and a
    // negative one.
    for (std::int64_t raw : {0, 10, -1}) EXPECT_EQ(platform::enumFromRawValue<Gain>(raw), std::nullopt) << raw;
    EXPECT_EQ(platform::enumFromRawValue<Gain>(9), Gain::hdr);
    EXPECT_EQ(platform::description(Gain::gain3), "Stage 3");
    EXPECT_EQ(platform::description(Gain::hdr), "High Dynamic Range");
    EXPECT_EQ(platform::allCases<Gain>().size(), 9u);
    EXPECT_EQ(next(Gain::gain7), Gain::gain8);
    EXPECT_EQ(next(Gain::gain1), Gain::gain2);
    // Stepping up ends at gain8: hdr is a mode of its own, neither reached from the last stage nor
    // followed by another.
    EXPECT_EQ(next(Gain::gain8), std::nullopt);
    EXPECT_EQ(next(Gain::hdr), std::nullopt);
    EXPECT_EQ(platform::JSONDecoder().decode<Gain>("9"), Gain::hdr);
    // The same 0 that gives nullopt above is an error when decoded.
    EXPECT_THROW(platform::JSONDecoder().decode<Gain>("0"), platform::DecodingError);
}

namespace {
// Passing no uuid gives each call a fresh one, which the lookups by uuid below rely on. The index
// 5 is not the default, so its loss in coding can be seen.
ElectrodeDefinition detector() {
    return ElectrodeDefinition(3, std::nullopt, 5, "Detector", "Det", "U_D", "V", ElectrodeType::detectorV);
}
} // namespace

TEST(ElectrodeDefinition, EqualityIgnoresIdentityButNotTexts) {
    auto a = detector();
    // The flag tells whether the copy keeps the uuid: false gives it a new identity, true keeps
    // the old one.
    ElectrodeDefinition b(a, false);
    b.index = 9;
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_EQ(a, b);
    // Equal objects must have equal hashes, so the hash must leave out the uuid and the index just
    // as == does.
    EXPECT_EQ(std::hash<ElectrodeDefinition>()(a), std::hash<ElectrodeDefinition>()(b));
    b.symbol = "X";
    EXPECT_NE(a, b);
    EXPECT_EQ(ElectrodeDefinition(a, true).uuid, a.uuid);
    EXPECT_EQ(ElectrodeDefinition::copying(std::nullopt, true), std::nullopt);

    // A default definition is empty, unlike one from an empty dictionary, whose texts are "?".
    ElectrodeDefinition empty;
    EXPECT_EQ(empty.id, 0);
    EXPECT_EQ(empty.type, ElectrodeType::other);
    EXPECT_TRUE(empty.name.empty());
}

TEST(ElectrodeDefinition, CodedFormsRoundTripWithoutIndex) {
    const auto original = detector();
    const auto fromPlist = platform::PropertyListDecoder().decode<ElectrodeDefinition>(
        platform::PropertyListEncoder().encodeToValue(original));
    const auto fromJSON = ElectrodeDefinition::fromJSONString(original.jsonString());
    for (const auto& decoded : {fromPlist, *fromJSON}) {
        EXPECT_EQ(decoded, original);
        // Compared on its own because == ignores the uuid; the index, which == ignores too, is not
        // coded and falls back to 0.
        EXPECT_EQ(decoded.uuid, original.uuid);
        EXPECT_EQ(decoded.index, 0);
    }
    const auto plist = platform::PropertyListEncoder().encodeToValue(original);
    // Seven entries: id, uuid, name, shortName, symbol, unit and type. An eighth would mean that
    // the index had slipped in.
    EXPECT_EQ(plist.asDictionary().size(), 7u);
    EXPECT_EQ(plist.find("type")->asInteger(), 3);
    EXPECT_EQ(plist.find("uuid")->asString(), original.uuid.uuidString());
    EXPECT_EQ(ElectrodeDefinition::fromJSONString(std::nullopt), std::nullopt);
}

TEST(ElectrodeDefinition, OlderCodedFormsAndBadOnes) {
    const std::string withoutUUID =
        R"({"id": 1, "name": "n", "shortName": "s", "symbol": "y", "unit": "V", "type": 3})";
    // Decoding the same text twice gives two identities, since each decoding makes up the missing
    // uuid anew.
    const auto a = ElectrodeDefinition::fromJSONString(withoutUUID), b = ElectrodeDefinition::fromJSONString(withoutUUID);
    EXPECT_EQ(a->type, ElectrodeType::detectorV);
    EXPECT_NE(a->uuid, b->uuid);
    // An explicit null counts as a missing uuid, whereas the malformed one below is an error.
    EXPECT_EQ(ElectrodeDefinition::fromJSONString(
                  R"({"id": 1, "name": "n", "shortName": "s", "symbol": "y", "unit": "V", "type": 3, "uuid": null})")
                  ->name,
              "n");
    // In turn: a type number without a case, a type given as text, a missing unit and a malformed
    // uuid.
    for (const char* bad :
         {R"({"id": 1, "name": "n", "shortName": "s", "symbol": "y", "unit": "V", "type": 7})",
          R"({"id": 1, "name": "n", "shortName": "s", "symbol": "y", "unit": "V", "type": "detectorV"})",
          R"({"id": 1, "name": "n", "shortName": "s", "symbol": "y", "type": 3})",
          R"({"id": 1, "name": "n", "shortName": "s", "symbol": "y", "unit": "V", "type": 3, "uuid": "nope"})"})
        EXPECT_THROW(ElectrodeDefinition::fromJSONString(std::string(bad)), platform::DecodingError) << bad;
}

TEST(ElectrodeDefinition, DictionaryForm) {
    // Here the type is the name of the case, not its number, and unknown keys are passed over.
    PlistValue::Dictionary dictionary{{"id", PlistValue(4)},     {"name", PlistValue("Focus")},
                                      {"shortName", "F1"},       {"symbol", "U_F"},
                                      {"unit", "V"},             {"type", "detectorV"},
                                      {"ignored", PlistValue(1)}};
    auto definition = ElectrodeDefinition::fromDictionary(dictionary);
    EXPECT_EQ(definition, ElectrodeDefinition(4, std::nullopt, 0, "Focus", "F1", "U_F", "V", ElectrodeType::detectorV));

    // 3 means detectorV in the coded form, but in a dictionary a number is not a case name and
    // gives `other`.
    dictionary["type"] = PlistValue(3);
    dictionary.erase("name");
    definition = ElectrodeDefinition::fromDictionary(dictionary);
    EXPECT_EQ(definition.type, ElectrodeType::other);
    EXPECT_EQ(definition.name, "?");

    const auto empty = ElectrodeDefinition::fromDictionary({});
    EXPECT_EQ(empty, ElectrodeDefinition(0, std::nullopt, 0, "?", "?", "?", "?", ElectrodeType::other));
}

TEST(ElectrodeDefinition, Lookups) {
    auto a = detector(), b = detector(), c = detector();
    a.type = ElectrodeType::focusing1V;
    a.name = "first";
    b.type = ElectrodeType::focusing1V;
    b.name = "second";
    c.shortName = "Acc";
    const std::vector<ElectrodeDefinition> list{a, b, c};
    EXPECT_EQ(first(list, ElectrodeType::focusing1V)->name, "first");
    EXPECT_EQ(first(list, ElectrodeType::reflectronV), std::nullopt);
    // The search is case-sensitive: "acc" does not find "Acc".
    EXPECT_EQ(firstWithShortName(list, "acc"), std::nullopt);
    EXPECT_EQ(firstWithShortName(list, "Acc")->uuid, c.uuid);
    EXPECT_TRUE(contains(list, b.uuid));
    EXPECT_FALSE(contains(list, UUID()));
    // `a` stands before `b` and has the same type, so only the uuid can lead to "second".
    EXPECT_EQ(first(list, b.uuid)->name, "second");
}
