/*
 * Covers how a SpiceItem gets its identity, how it is written and read back, and which observables
 * yield a value without an ephemeris. Items built by default draw their id from a counter shared
 * by all threads, while decoded ones keep the id they were stored with. The two readers differ in
 * strictness: JSON throws on missing or unknown values apart from a few defaults, whereas the
 * legacy dictionary form replaces them with fallbacks.
 */
#include <cmath>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Spice/Items/SpiceItem.hpp"
#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Time/EventTime.hpp"

using namespace spice;
using O = SpiceObject;
using Obs = SpiceItem::Observable;
using platform::PlistValue;

namespace {

// The arguments after the observable are target, observer, origin and primary, in that order. All
// four bodies differ, so a swapped pair shows up in the encoded text as 603, -82, 6 and 699. The
// fixed id and uuid make that text reproducible.
SpiceItem sample() {
    return SpiceItem(platform::UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), 7, "Distance to Saturn", "d",
                     Obs::scSpeed, O::tethys, O::cassini, O::saturnBarycenter, O::saturn, SpiceFrame::iau_saturn,
                     1000.0, "km", "%.3f", true, false);
}

} // namespace

TEST(SpiceItems, FreshItemsCountAndDecodedItemsDoNot) {
    const SpiceItem a;
    const SpiceItem b;
    // Holds only while nothing else creates a default item between the two declarations.
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_NE(a.uuid, b.uuid);
    EXPECT_EQ(a.frame, SpiceFrame::j2000);
    EXPECT_EQ(a.unitName, "RS");
    const auto before = SpiceItem::idCounter();
    const auto json = *sample().jsonString();
    (void)platform::JSONDecoder().decode<SpiceItem>(json);
    // sample() passes its own id and decoding restores the stored one, so neither may advance the
    // counter.
    EXPECT_EQ(SpiceItem::idCounter(), before);
}

TEST(SpiceItems, ConcurrentFreshItemsNeverShareAnId) {
    std::vector<std::vector<std::int64_t>> ids(4);
    std::vector<std::thread> threads;
    // ids has its four lists from the start and is not resized, so the captured references stay
    // valid. Each thread appends only to its own list, which needs no lock.
    for (auto& list : ids)
        threads.emplace_back([&list] {
            for (int i = 0; i < 500; ++i) list.push_back(SpiceItem().id);
        });
    for (auto& t : threads) t.join();
    std::set<std::int64_t> all;
    for (const auto& list : ids) all.insert(list.begin(), list.end());
    // 4 threads times 500 items make 2000 ids. A set drops duplicates, so a single shared id would
    // leave fewer.
    EXPECT_EQ(all.size(), 2000u);
}

TEST(SpiceItems, EncodedForms) {
    const auto item = sample();
    const auto json = *item.jsonString();
    // The comparison is byte for byte: keys in alphabetical order, enums as raw numbers, and the
    // unit as 1000.0 rather than 1000.
    EXPECT_EQ(json,
              R"({"frame":172,"id":7,"impactSpeed":false,"name":"Distance to Saturn","observable":14,"observer":-82,)"
              R"("origin":6,"primary":699,"scPosition":true,"symbol":"d","target":603,"unit":1000.0,"unitName":"km",)"
              R"("uuid":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","valueFormat":"%.3f"})");
    EXPECT_EQ(SpiceItem::fromJSONString(json), item);
    const auto plist = platform::PropertyListEncoder().encode(item);
    EXPECT_EQ(platform::PropertyListDecoder().decode<SpiceItem>(plist), item);
    EXPECT_EQ(item.description(), "d");
    EXPECT_EQ(item.observableName(), "SC Speed");

    auto infinite = item;
    // JSON has no form for infinity, so encoding returns an empty optional instead of throwing.
    infinite.unit = INFINITY;
    EXPECT_FALSE(infinite.jsonString());
    // Absent text gives an empty result, while text that lacks the keys, as below, throws.
    EXPECT_FALSE(SpiceItem::fromJSONString(std::nullopt));
    try {
        SpiceItem::fromJSONString("{}");
        FAIL();
    } catch (const platform::DecodingError& error) {
        EXPECT_EQ(error.kind(), platform::DecodingError::Kind::keyNotFound);
        EXPECT_NE(error.debugDescription().find("id"), std::string::npos) << error.debugDescription();
    }
}

TEST(SpiceItems, DecodingDefaultsAndRefusals) {
    auto json = nlohmann::json::parse(*sample().jsonString());
    // These two keys are optional: a missing origin becomes the solar system barycenter and a
    // missing uuid a new one. The later cases copy this reduced document, so each fails only
    // through the one key it damages.
    json.erase("uuid");
    json.erase("origin");
    const auto decoded = *SpiceItem::fromJSONString(json.dump());
    EXPECT_EQ(decoded.origin, O::solarSystemBarycenter);
    EXPECT_NE(decoded.uuid, sample().uuid);
    for (const char* key : {"primary", "unit", "frame", "scPosition"}) {
        auto missing = json;
        missing.erase(key);
        EXPECT_THROW(SpiceItem::fromJSONString(missing.dump()), platform::DecodingError) << key;
    }
    // 14 is a valid code, so both of its neighbours must be refused: 13 is a gap and 15 has no
    // case.
    for (int code : {13, 15, -1}) {
        auto bad = json;
        bad["observable"] = code;
        EXPECT_THROW(SpiceItem::fromJSONString(bad.dump()), platform::DecodingError) << code;
    }
    auto badBody = json;
    badBody["target"] = 12345;
    EXPECT_THROW(SpiceItem::fromJSONString(badBody.dump()), platform::DecodingError);
    auto badFrame = json;
    badFrame["frame"] = 4;
    EXPECT_THROW(SpiceItem::fromJSONString(badFrame.dump()), platform::DecodingError);
}

TEST(SpiceItems, LegacyDictionaries) {
    const auto speed = SpiceItem::fromDictionary({{"observable", PlistValue(std::string("speed"))}});
    // The old word "speed" selects the impactSpeed observable, yet the separate impactSpeed flag
    // stays false.
    EXPECT_EQ(speed.observable, Obs::impactSpeed);
    EXPECT_EQ(speed.name, "?");
    EXPECT_EQ(speed.symbol, "?");
    // A missing id becomes 0 and not the next number of the counter.
    EXPECT_EQ(speed.id, 0);
    EXPECT_EQ(speed.target, O::tethys);
    EXPECT_EQ(speed.observer, O::cassini);
    EXPECT_EQ(speed.origin, O::saturn);
    EXPECT_EQ(speed.primary, O::saturn);
    EXPECT_EQ(speed.frame, SpiceFrame::j2000);
    EXPECT_EQ(speed.unit, 60330.0);
    EXPECT_EQ(speed.unitName, "RS");
    EXPECT_EQ(speed.valueFormat, "%.1f");
    EXPECT_FALSE(speed.scPosition || speed.impactSpeed);

    const auto other = SpiceItem::fromDictionary({
        {"target", PlistValue(std::int64_t{123456})},
        {"frame", PlistValue(std::string("IAU_EARTH"))},
        {"unit", PlistValue(std::string("km"))},
        {"observable", PlistValue(std::string("heightAboveSymmetryPlane"))},
        {"centralObject", PlistValue(std::int64_t{599})},
        {"uuid", PlistValue(std::string("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"))},
        {"id", PlistValue(std::string("not a number"))},
        {"scPosition", PlistValue(true)},
    });
    // An unknown body code falls back to Enceladus, whereas an absent target gives Tethys as
    // above.
    EXPECT_EQ(other.target, O::enceladus);
    EXPECT_EQ(other.frame, SpiceFrame::iau_earth);
    EXPECT_EQ(other.unitName, "km");
    // A text unit sets only the unit's name, and the scale keeps its default of 60330. A number,
    // as in the last check, sets the scale.
    EXPECT_EQ(other.unit, 60330.0);
    // The enum's own spelling is not among the words understood here, so it ends as none.
    EXPECT_EQ(other.observable, Obs::none);
    // The primary is read from the key "centralObject", with 599 being Jupiter.
    EXPECT_EQ(other.primary, O::jupiter);
    EXPECT_EQ(other.uuid, sample().uuid);
    EXPECT_EQ(other.id, 0);
    EXPECT_TRUE(other.scPosition);
    // An unrecognised frame name gives undefined, while a missing one gives J2000.
    EXPECT_EQ(SpiceItem::fromDictionary({{"frame", PlistValue(std::string("iau_earth"))}}).frame, SpiceFrame::undefined);
    EXPECT_EQ(SpiceItem::fromDictionary({{"unit", PlistValue(2.5)}}).unit, 2.5);
}

TEST(SpiceItems, ObservableCodes) {
    EXPECT_EQ(platform::allCases<Obs>().size(), 14u);
    // The list does not follow the raw values: index 4 holds the case whose code is 14.
    EXPECT_EQ(platform::allCases<Obs>()[4], Obs::scSpeed);
    EXPECT_EQ(platform::enumFromRawValue<Obs>(14), Obs::scSpeed);
    EXPECT_FALSE(platform::enumFromRawValue<Obs>(13));
    EXPECT_EQ(platform::description(Obs::heightAboveSymmetryPlane), "Height above Symmetry Plane");
}

class SpiceItemValues : public spicetest::SpiceTest {};

TEST_F(SpiceItemValues, ValuesThatNeedNoEphemeris) {
    auto item = sample();
    for (Obs o : {Obs::none, Obs::angle, Obs::positionLongitude, Obs::positionLatitude}) {
        item.observable = o;
        // With no kernels loaded these four observables still return 0 for a plain ephemeris time,
        // so they must not touch the toolkit.
        EXPECT_EQ(item.value(123.0), 0.0);
        // Through an event time, the ephemeris time is needed first.
        try {
            item.value(EventTime::fromJD(2451545.0, EventTime::Reference::date));
            FAIL();
        } catch (const SpiceError& error) {
            EXPECT_EQ(error.kind(), SpiceError::ErrorKind::spiceDataNotLoaded);
        }
    }
    loadMetaKernel();
    item.observable = Obs::angle;
    EXPECT_EQ(item.value(EventTime::fromJD(2451545.0, EventTime::Reference::date)), 0.0);
    item.observable = Obs::distance;
    // The meta kernel suffices to convert times but not to give positions, so a distance still
    // fails.
    EXPECT_THROW(item.value(0.0), SpiceError);
}
