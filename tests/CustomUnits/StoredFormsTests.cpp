/*
 * Pins how enums and measurements are stored when encoded as JSON or as a property list. Record
 * holds two enums and a measurement, and passes them through the encoder and decoder under
 * matching keys. The tests compare the JSON with its exact expected content, decode it again, and
 * then feed in damaged input that must be refused.
 */
#include <gtest/gtest.h>

#include "CustomUnits/CustomUnits.hpp"
#include "CustomUnits/IonType.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "CustomUnits/Polarity.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

using namespace customunits;
using platform::Measurement;

namespace {
struct Record {
    IonType ionType = IonType::cation;
    Polarity polarity = Polarity::negative;
    Measurement<UnitMolarHeatCapacity> heatCapacity = measurement::zeroKilojoulesPerMoleKelvin();

    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        c.encode("ionType", ionType);
        c.encode("polarity", polarity);
        c.encode("heatCapacity", heatCapacity);
    }
    // Aggregate initialization assigns by position, so the decoded values must stay in the order
    // in which the fields are declared.
    static Record decode(platform::Decoder& decoder) {
        auto c = decoder.container();
        return Record{c.decode<IonType>("ionType"), c.decode<Polarity>("polarity"),
                      c.decode<Measurement<UnitMolarHeatCapacity>>("heatCapacity")};
    }
};
} // namespace

TEST(StoredForms, IonTypeAndPolarityAreTheirRawIntegers) {
    const Record record{IonType::anion, Polarity::dual, measurement::joulesPerMoleKelvin(24.2)};
    const auto json = platform::JSONEncoder().encodeToJSON(record);
    EXPECT_EQ(json["ionType"], 1);
    EXPECT_EQ(json["polarity"], 2);
    // The unit is stored in full, with symbol and converter, and the value stays in its own unit.
    // Changing a key or number here means that data already written no longer matches.
    EXPECT_EQ(json["heatCapacity"],
              nlohmann::json::parse(R"({"value":24.2,"unit":{"symbol":"J/mol∙K","converter":{"coefficient":1.0,"constant":0.0}}})"));

    const auto decoded = platform::JSONDecoder().decode<Record>(json);
    EXPECT_EQ(decoded.ionType, IonType::anion);
    EXPECT_EQ(decoded.polarity, Polarity::dual);
    // Guards against a decoder that converts to another unit: equal amounts would not be enough.
    EXPECT_TRUE(decoded.heatCapacity.isIdentical(record.heatCapacity));

    const auto plist = platform::PropertyListEncoder().encodeToValue(record);
    const auto fromPlist = platform::PropertyListDecoder().decode<Record>(plist);
    EXPECT_EQ(fromPlist.polarity, Polarity::dual);
    EXPECT_EQ(fromPlist.heatCapacity.unit()->symbol(), "J/mol∙K");
}

TEST(StoredForms, InvalidRawValuesFailAsCorruptedData) {
    // One field is bad in each text, 7 for the ion type and -1 for the polarity, and the rest is
    // valid, so the error can be traced to that enum.
    for (const char* text : {R"({"ionType":7,"polarity":0,"heatCapacity":{"value":0,"unit":{"symbol":"J/mol∙K","converter":{"coefficient":1,"constant":0}}}})",
                             R"({"ionType":0,"polarity":-1,"heatCapacity":{"value":0,"unit":{"symbol":"J/mol∙K","converter":{"coefficient":1,"constant":0}}}})"}) {
        try {
            platform::JSONDecoder().decode<Record>(nlohmann::json::parse(text));
            // Reached only if decoding did not throw; without it an accepted bad value would pass
            // the test unnoticed.
            ADD_FAILURE() << "decoded " << text;
        } catch (const platform::DecodingError& e) {
            // The kind matters as well as the type: the key is present and holds an integer, so
            // the failure concerns the content.
            EXPECT_EQ(e.kind(), platform::DecodingError::Kind::dataCorrupted);
        }
    }
    // A unit whose converter cannot convert is refused too.
    EXPECT_THROW(platform::JSONDecoder().decode<Record>(nlohmann::json::parse(
                     R"({"ionType":0,"polarity":0,"heatCapacity":{"value":1,"unit":{"symbol":"x","converter":{"coefficient":0,"constant":0}}}})")),
                 platform::DecodingError);
}
