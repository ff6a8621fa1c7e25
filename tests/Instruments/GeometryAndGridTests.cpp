/*
 * Checks the value types that describe a sensor: points, angles, velocities and trajectories
 * first, then grids and the sensors that hold them. Descriptions pin down rounding and units, and
 * the equality tests show which fields count. Grid and sensor equality skips several settings, so
 * the round-trip test compares those settings separately. The last tests cover stored forms, where
 * an unknown feature type is an error in JSON but falls back to none when read as a database
 * value.
 */
#include <gtest/gtest.h>

#include "Instruments/GridDefinition.hpp"
#include "Instruments/SensorGeometry.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"

using namespace instruments;
using platform::UnitAngle;
using platform::UnitLength;

TEST(SensorGeometry, Descriptions) {
    // Metres are shown as whole millimetres: 0.0123 m is 12.3 mm and prints as 12mm.
    EXPECT_EQ(SensorPoint(0.0123, -0.004).description(), "(x0: 12mm, y0: -4mm)");
    // 0.25 is exact in binary, so one decimal is a true tie; rounding it to even gives 0.2, not
    // 0.3.
    EXPECT_EQ(SensorAngle(Angle(0.5, UnitAngle::radians()), Angle(0.25, UnitAngle::radians())).description(),
              "(α: 0.5º, β: 0.2º)");
    EXPECT_EQ(Velocity(1000, 0, 0).description(), "(vx: 1.00km/s, vy: 0.00km/s, vz: 0.00km/s)");
    // The arguments are vx, vy, vz, then x and y. With 3 and 4 km/s the magnitude is 5 km/s, and α
    // is the arctangent of 3/4, 36.9°. β is 0 because vx is 0.
    EXPECT_EQ(SensorTrajectory(0, 3000, 4000, 0.01, 0.0).description(),
              "x: (x0: 10mm, y0: 0mm) v: (vx: 0.00km/s, vy: 3.00km/s, vz: 4.00km/s) |v|: 5.00km/s α: 36.9° β: 0.0°");
}

TEST(SensorGeometry, MagnitudeAnglesAndEquality) {
    // A track at rest has no direction; both angles must be 0 here, not NaN from dividing 0 by 0.
    const SensorTrajectory still(0, 0, 0, 0, 0);
    EXPECT_EQ(still.v.magnitude().value(), 0.0);
    EXPECT_EQ(still.alpha().value(), 0.0);
    EXPECT_EQ(still.beta().value(), 0.0);
    // α lies between vy and vz and keeps the sign of vy. With vz at 0 it must reach exactly 90 or
    // -90 degrees.
    EXPECT_DOUBLE_EQ(SensorTrajectory(0, 5, 0, 0, 0).alpha().value(), 90.0);
    EXPECT_DOUBLE_EQ(SensorTrajectory(0, -5, 0, 0, 0).alpha().value(), -90.0);
    // β is the matching angle between vx and vz, so equal components give 45 degrees.
    EXPECT_DOUBLE_EQ(SensorTrajectory(1, 0, 1, 0, 0).beta().value(), 45.0);
    EXPECT_EQ(SensorTrajectory(0, 0, 0, 0, 0).alpha().unit(), UnitAngle::degrees());

    // Equality converts units: 1 m equals 1000 mm.
    EXPECT_EQ(SensorPoint(Length(1, UnitLength::meters()), Length(0, UnitLength::meters())),
              SensorPoint(Length(1000, UnitLength::millimeters()), Length(0, UnitLength::meters())));
    EXPECT_NE(SensorPoint(1, 0), SensorPoint(1, 0.001));
    EXPECT_EQ(Velocity(1, 2, 3), Velocity(1, 2, 3));
}

TEST(GridDefinition, DescriptionIdentityAndCopies) {
    GridDefinition grid(std::nullopt, "G1", Length(0.0234, UnitLength::meters()), Angle(15, UnitAngle::degrees()),
                        false, 0.9, std::nullopt);
    EXPECT_EQ(grid.description(), "G1 @ 23mm, 15º (CSA electrode)");
    EXPECT_TRUE(grid.isCSAElectrode());
    GridDefinition moved = grid;
    // Position is not part of grid equality or of the hash, so a grid moved from 23.4 mm to 1 m
    // remains the same grid.
    moved.position = Length(1, UnitLength::meters());
    EXPECT_EQ(moved, grid);
    EXPECT_EQ(std::hash<GridDefinition>()(moved), std::hash<GridDefinition>()(grid));
    // Without the flag the copy no longer equals its source, unlike a gain stage, whose copy stays
    // equal. With the flag it does.
    EXPECT_NE(*GridDefinition::copying(grid, false), grid);
    EXPECT_EQ(*GridDefinition::copying(grid, true), grid);
    EXPECT_EQ(GridDefinition::copying(std::nullopt, true), std::nullopt);
    EXPECT_EQ(GridDefinition().description(), " @ 0mm, 0º (Shielding)");
}

TEST(GridSensorDefinition, EqualityAndFeatureTimes) {
    GridSensorDefinition sensor(std::nullopt, "QP", GridFeatureType::qpTolvo, {GridDefinition(), GridDefinition()});
    GridSensorDefinition other = sensor;
    // The feature type does not count in sensor equality; the grids and the name do, as the next
    // checks show.
    other.featureType = GridFeatureType::triangle;
    EXPECT_EQ(sensor, other);
    // A newly made default grid differs from the default grid it replaces, which is enough to make
    // the sensors unequal.
    other.grids[1] = GridDefinition();
    EXPECT_FALSE(sensor == other);
    other = sensor;
    other.name = "x";
    EXPECT_FALSE(sensor == other);
    EXPECT_EQ(GridSensorDefinition().featureTimeCount(), 0u);
    EXPECT_EQ(sensor.featureTimeCount(), 4u);
    EXPECT_EQ(featureTimeCount(GridFeatureType::triangle), 1u);
}

TEST(GridSensorDefinition, CodedFormsRoundTrip) {
    GridDefinition timed(std::nullopt, "T", Length(12, UnitLength::millimeters()), Angle(3, UnitAngle::degrees()), true,
                         0.8, Duration(2, platform::UnitDuration::microseconds()));
    GridSensorDefinition sensor(std::nullopt, "S", GridFeatureType::triangle, {timed, GridDefinition()});

    // Sensor equality would pass even if the feature type or a grid's position were lost, so each
    // is checked by itself. The isIdentical calls ask for more than a length that is equal after
    // conversion.
    auto check = [&](const GridSensorDefinition& decoded) {
        EXPECT_EQ(decoded, sensor);
        EXPECT_EQ(decoded.featureType, GridFeatureType::triangle);
        EXPECT_TRUE(decoded.grids[0].position.isIdentical(timed.position));
        EXPECT_TRUE(decoded.grids[0].timeConstant->isIdentical(*timed.timeConstant));
        EXPECT_EQ(decoded.grids[0].transmission, 0.8);
        EXPECT_FALSE(decoded.grids[1].timeConstant.has_value());
        // Progress is not carried through the coded form; the decoded sensor has one of its own.
        EXPECT_NE(decoded.progress, sensor.progress);
    };
    check(*GridSensorDefinition::fromJSONString(sensor.jsonString()));
    // Encoded to a value tree instead of bytes so that the entry for the second grid's missing
    // time constant can be looked up below.
    const auto plist = platform::PropertyListEncoder().encodeToValue(sensor);
    check(platform::PropertyListDecoder().decode<GridSensorDefinition>(plist));
    // An absent time constant is written as an explicit null.
    EXPECT_EQ(*plist.find("grids")->asArray()[1].find("timeConstant"), platform::PlistValue("$null"));
    EXPECT_EQ(GridSensorDefinition::fromJSONString(std::nullopt), std::nullopt);
}

TEST(GridSensorDefinition, UnreadableJSON) {
    // Only the inside of the object, without braces, so each case can add its own feature type or
    // leave it out. The empty grid list is accepted by itself, which leaves the feature type as
    // the cause of the errors.
    const std::string uuid = R"("uuid": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "name": "S", "grids": [])";
    EXPECT_EQ(GridSensorDefinition::fromJSONString("{" + uuid + R"(, "featureType": 4})")->featureType,
              GridFeatureType::qpTolvo);
    EXPECT_THROW(GridSensorDefinition::fromJSONString("{" + uuid + "}"), platform::DecodingError);
    EXPECT_THROW(GridSensorDefinition::fromJSONString("{" + uuid + R"(, "featureType": 7})"), platform::DecodingError);
}

TEST(GridFeatureType, TextsAndStoredForms) {
    EXPECT_EQ(platform::description(GridFeatureType::rectangle), "Rectangular Feauture");
    EXPECT_EQ(gridFeatureShortDescriptions(),
              (std::vector<std::string_view>{"None", "Triangle", "Rectangle", "QP (Ostel)", "QP (Tolvo)"}));
    // The database reader turns the unknown 5 into none, while enumFromRawValue reports the same
    // number as nullopt.
    EXPECT_EQ(fromDatabaseValue<GridFeatureType>(5), GridFeatureType::none);
    EXPECT_EQ(fromDatabaseValue<GridFeatureType>(3), GridFeatureType::qpOstel);
    EXPECT_EQ(platform::enumFromRawValue<GridFeatureType>(5), std::nullopt);
    // The random type must stay at raw value 2 or below, which keeps both QP types out. An even
    // draw over all five values would pass 50 rounds with a chance of 0.6^50, about 8e-12.
    for (int i = 0; i < 50; ++i) EXPECT_LE(static_cast<int>(randomGridFeatureType()), 2);
}
