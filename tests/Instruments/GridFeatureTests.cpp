/*
 * Checks the signal models and the motion formulas behind the grid features against values worked
 * out by hand. Times are counted from the impact, so feature times before it are negative, while
 * the flight time to the target is positive. Triangle functions read the sensor's grid positions,
 * whereas the QP ones work with a sensor that has no grids. An operation that a feature type does
 * not offer returns nullopt or an empty list; a list that is too short for one it does offer
 * throws GridFeatureError with the counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Instruments/GridFeature.hpp"
#include "Instruments/GridFeatureError.hpp"
#include "Instruments/GridFeatureFit.hpp"

using namespace instruments;
using platform::UnitLength;
using platform::UnitSpeed;

namespace {

// Positions are in metres and keep their order, which matters: the triangle takes the first as its
// start, the second as its peak and the third as its end.
GridSensorDefinition sensorWithGrids(GridFeatureType type, std::vector<double> positions) {
    std::vector<GridDefinition> grids;
    for (double p : positions) {
        GridDefinition grid;
        grid.position = Length(p, UnitLength::meters());
        grids.push_back(grid);
    }
    return GridSensorDefinition(std::nullopt, "sensor", type, grids);
}

Speed metresPerSecond(double v) { return Speed(v, UnitSpeed::metersPerSecond()); }

} // namespace

TEST(GridFeatureModels, TriangleAgainstHandValues) {
    const std::vector<double> times{-3.5e-6, -3e-6, -2.5e-6, -2e-6, -1.5e-6, -1e-6, 0.0};
    // At 10 km/s the grids at 30, 20 and 10 mm are passed at -3, -2 and -1 µs. With charge 1 on
    // baseline 0.5 the peak is 1.5, and halfway up, at -2.5 µs, the value is 0.5 + 0.5 = 1.0.
    const auto values = triangleModel(times, {10000, 1, 0.5}, std::vector<double>{0.03, 0.02, 0.01});
    const std::vector<double> expected{0.5, 0.5, 1.0, 1.5, 1.0, 0.5, 0.5};
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-9) << times[i];
    // Without grid positions the triangle cannot be placed, so the result is empty and not an
    // error. A list that is present but too short throws instead.
    EXPECT_TRUE(triangleModel(times, {10000, 1, 0.5}, std::nullopt).empty());
    EXPECT_TRUE(evaluate(GridFeatureType::none, times, {}, std::nullopt, true).empty());
    // The function returned for none is empty and must be tested before it is called.
    EXPECT_FALSE(modelFunction(GridFeatureType::none));
    EXPECT_TRUE(modelFunction(GridFeatureType::rectangle));
}

TEST(GridFeatureModels, QPOnAxisTrack) {
    // On the axis the entry is (L + r)/v before the impact: (244.7 + 229.4) mm at 10 km/s.
    const double t0 = -47.41e-6, t1 = t0 + 1.626e-6, t3 = t0 + 19.61e-6;
    const std::vector<double> parameters{10000, 2, 0.1, 0, 0, 0, 0};
    // The samples lie just before entry, halfway up the 1.626 µs rise, on the plateau, and 10 ns
    // before and after the exit. Outside the passage the baseline of 0.1 is expected; inside, the
    // charge alone, 1.0 at half height and 2.0 in full. The sample before the exit is not quite at
    // the end, hence its wider tolerance.
    const auto values = qpModel({t0 - 1e-8, t0 + 0.813e-6, t1 + 5e-6, t3 - 1e-8, t3 + 1e-8}, parameters, std::nullopt);
    EXPECT_NEAR(values[0], 0.1, 1e-12);
    EXPECT_NEAR(values[1], 1.0, 1e-6);
    EXPECT_NEAR(values[2], 2.0, 1e-12);
    EXPECT_NEAR(values[3], 0.0, 1e-2);
    EXPECT_NEAR(values[4], 0.1, 1e-12);
    // The large radius enters earlier.
    const auto large = evaluate(GridFeatureType::qpTolvo, {t0 - 1e-8}, parameters, std::nullopt, false);
    // 10 ns before the small radius enters, the signal for the large one has already risen above
    // the baseline.
    EXPECT_GT(large[0], 0.1);

    const auto sensor = sensorWithGrids(GridFeatureType::qpTolvo, {});
    // Qualified because the local variable hides the function's name from its own initializer
    // onwards.
    const auto model = instruments::model(sensor, {t1 + 5e-6}, parameters, true);
    ASSERT_TRUE(model.has_value());
    // The sensor-level model returns coulombs as float: the plateau of 2 fC becomes 2e-15.
    EXPECT_FLOAT_EQ((*model)[0], 2e-15f);
    EXPECT_EQ(instruments::model(sensor, {0.0}, std::nullopt, true), std::nullopt);
}

TEST(GridFeatureKinematics, ImpactTimeAndGridTimesOfTolvo) {
    const auto sensor = sensorWithGrids(GridFeatureType::qpTolvo, {});
    const auto impact = impactTimeAndPoint(sensor, metresPerSecond(10000), SensorPoint(0, 0), SensorAngle(0, 0), true);
    ASSERT_TRUE(impact.has_value());
    // Flight time from entry to target: 0.4741 m at 10 km/s is 47.41 µs. The same amount appears
    // below with a minus sign as the first grid time.
    EXPECT_NEAR(impact->first, 0.4741 / 10000, 1e-15);
    EXPECT_NEAR(impact->second.x0.value(), 0, 1e-15);
    EXPECT_NEAR(impact->second.y0.value(), 0, 1e-15);

    // An entry 1 m off in both directions gives no impact point, and without an impact there is no
    // zero for the grid times either.
    EXPECT_EQ(impactTimeAndPoint(sensor, metresPerSecond(10000), SensorPoint(1, 1), SensorAngle(0, 0), true),
              std::nullopt);
    EXPECT_EQ(gridTimes(sensor, metresPerSecond(10000), SensorPoint(1, 1), SensorAngle(0, 0), true), std::nullopt);

    const auto times = gridTimes(sensor, metresPerSecond(10000), SensorPoint(0, 0), SensorAngle(0, 0), true);
    ASSERT_TRUE(times.has_value());
    ASSERT_EQ(times->size(), 4u);
    // Slope of the inner grids, tilted by 8.9 degrees. It moves the second crossing by 205.24 mm
    // times the tangent, about 32.1 mm.
    const double k = std::tan(8.9 * M_PI / 180);
    EXPECT_NEAR((*times)[0], -47.41e-6, 1e-12);
    // The crossing is 16.26 + 32.14 = 48.40 mm after the entry, 4.84 µs at this speed, so it falls
    // at about -42.57 µs. The third follows 99.6 mm later, and the last lies 196.1 mm after the
    // entry, at -27.80 µs.
    EXPECT_NEAR((*times)[1], (0.01626 + 0.20524 * k) / 10000 - 47.41e-6, 1e-12);
    EXPECT_NEAR((*times)[2] - (*times)[1], 0.0996 / 10000, 1e-12);
    EXPECT_NEAR((*times)[3], 0.1961 / 10000 - 47.41e-6, 1e-12);
}

TEST(GridFeatureKinematics, TolvoTimesGiveBackTheTrack) {
    // Times from a known track lead back to its speed, components and entry point.
    const auto sensor = sensorWithGrids(GridFeatureType::qpTolvo, {});
    // Two different angles, so that mixing up α and β would show in the components.
    const SensorAngle angle(6, 4);
    const SensorPoint point(0, 0.03);
    const auto times = gridTimes(sensor, metresPerSecond(8000), point, angle, false);
    ASSERT_TRUE(times.has_value());
    const auto components = velocityComponents(metresPerSecond(8000), angle);
    // The x position is passed in, not solved for: the times were made with x at 0, yet the track
    // returns the 0.01 m given here. The y of 0.03 m, in contrast, has to be recovered from the
    // times.
    const auto track = trajectory(sensor, *times, Length(0.01, UnitLength::meters()), angle);
    ASSERT_TRUE(track.has_value());
    EXPECT_NEAR(track->v.vx.value(), components.vx, 1e-6);
    EXPECT_NEAR(track->v.vy.value(), components.vy, 1e-6);
    EXPECT_NEAR(track->v.vz.value(), components.vz, 1e-6);
    EXPECT_NEAR(track->x.x0.value(), 0.01, 1e-15);
    EXPECT_NEAR(track->x.y0.value(), 0.03, 1e-9);
    EXPECT_NEAR(speed(sensor, *times, angle)->value(), 8000, 1e-6);
    EXPECT_NEAR(track->alpha().value(), 6, 1e-9);
}

TEST(GridFeatureKinematics, OstelAgainstHandValues) {
    const std::vector<double> times{-10e-6, -8e-6, -3e-6, 0.0};
    // The expected numbers hang together: vz is 195.9 mm over the 10 µs from first to last time,
    // 19590 m/s; vy is vz times the tangent of 5°, 1713.9; speed is the root of the summed
    // squares; ax is the arctangent of vx / vz, about -8.97°.
    const auto k = ostelKinematics(times, Angle(5, platform::UnitAngle::degrees()));
    EXPECT_NEAR(k.speed, 19906.304188944596, 1e-7);
    EXPECT_NEAR(k.vy, 1713.902918472851, 1e-7);
    EXPECT_NEAR(k.vx, -3091.178294573689, 1e-7);
    EXPECT_NEAR(k.vz, 19590.0, 1e-7);
    EXPECT_NEAR(k.x, 0.003908994839026792, 1e-12);
    EXPECT_NEAR(k.ax, -8.966977532430377, 1e-9);

    const auto sensor = sensorWithGrids(GridFeatureType::qpOstel, {});
    // The 5 degrees stand in the second place, β. That is the angle the kinematics above received,
    // so both ways must give the same speed.
    EXPECT_NEAR(speed(sensor, times, SensorAngle(0, 5))->value(), k.speed, 1e-7);
    // Grid times are not offered for qpOstel, nor a trajectory for rectangle, even with four valid
    // times.
    EXPECT_EQ(gridTimes(sensor, metresPerSecond(10000), SensorPoint(0, 0), SensorAngle(0, 0), true), std::nullopt);
    EXPECT_EQ(trajectory(sensorWithGrids(GridFeatureType::rectangle, {}), times, Length(0, UnitLength::meters()),
                         SensorAngle(0, 0)),
              std::nullopt);
    EXPECT_NEAR(sensorOffset(GridFeatureType::qpOstel).converted(UnitLength::millimeters()).value(), 97.95, 1e-9);
    EXPECT_NEAR(sensorOffset(GridFeatureType::qpTolvo).converted(UnitLength::millimeters()).value(), 205.24, 1e-9);
    EXPECT_EQ(sensorOffset(GridFeatureType::triangle).value(), 0.0);
}

TEST(GridFeatureKinematics, TriangleOperations) {
    const auto sensor = sensorWithGrids(GridFeatureType::triangle, {0.03, 0.02, 0.01});
    // The triangle has a single feature time, its peak: 0.02 m / 2 µs = 10000 m/s. An empty list
    // gives nullopt, not an error.
    EXPECT_NEAR(speed(sensor, {-2e-6}, SensorAngle(0, 0))->value(), 10000, 1e-9);
    EXPECT_EQ(speed(sensor, {}, SensorAngle(0, 0)), std::nullopt);
    EXPECT_NEAR(speedEstimate(sensor, -2e-6)->value(), 10000, 1e-9);
    // The inverse of the speed estimate, negative because the middle grid is passed before the
    // impact.
    EXPECT_NEAR(*impactTime(sensor, metresPerSecond(10000)), -2e-6, 1e-18);
    // The estimated speed of 10 km/s puts the outer grids at -3 and -1 µs. The fit window adds 1
    // µs on each side, half the width of the feature, so that the fit also sees baseline.
    const auto bounds = featureBounds(sensor, -2e-6), window = fitWindow(sensor, -2e-6);
    EXPECT_NEAR((*bounds)[0], -3e-6, 1e-15);
    EXPECT_NEAR((*bounds)[1], -1e-6, 1e-15);
    EXPECT_NEAR((*window)[0], -4e-6, 1e-15);
    EXPECT_NEAR((*window)[1], 0.0, 1e-15);
    // The forms for values that may be absent.
    EXPECT_NEAR(speed(sensor, std::optional<double>(-2e-6))->value(), 10000, 1e-9);
    EXPECT_EQ(speed(sensor, std::optional<double>()), std::nullopt);
    EXPECT_NEAR(*impactTime(sensor, std::optional<Speed>(metresPerSecond(10000))), -2e-6, 1e-18);
    EXPECT_EQ(impactTime(sensor, std::optional<Speed>()), std::nullopt);
    EXPECT_EQ(featureBounds(sensor, std::optional<double>(-2e-6)), bounds);
    EXPECT_EQ(featureBounds(sensor, std::optional<double>()), std::nullopt);
    EXPECT_EQ(fitWindow(sensor, std::optional<double>(-2e-6)), window);
    EXPECT_EQ(fitWindow(sensor, std::optional<double>()), std::nullopt);
    const auto times = gridTimes(sensor, metresPerSecond(10000), SensorPoint(0, 0), SensorAngle(0, 0), true);
    ASSERT_EQ(times->size(), 1u);
    EXPECT_NEAR((*times)[0], -2e-6, 1e-18);
    const auto impact = impactTimeAndPoint(sensor, metresPerSecond(10000), SensorPoint(0.1, 0.2), SensorAngle(0, 0), true);
    // Flight time forward to the target, so positive, the opposite sign of impactTime. With a
    // straight track the impact point equals the entry point.
    EXPECT_NEAR(impact->first, 2e-6, 1e-18);
    EXPECT_EQ(impact->second, SensorPoint(0.1, 0.2));
    const auto track = trajectory(sensor, {-2e-6}, Length(0.5, UnitLength::meters()), SensorAngle(0, 0));
    // The triangle gives no position: the point is (0, 0) although an x of 0.5 m was passed, and
    // at zero angles the whole speed goes into vz.
    EXPECT_EQ(track->x, SensorPoint(0, 0));
    EXPECT_NEAR(track->v.vz.value(), 10000, 1e-9);

    // Returns the charge and its error. The errors of charge and baseline add in squares, the root
    // of 0.09 + 0.16 being 0.5; the speed's error of 1 does not enter.
    const auto charges = charge(GridFeatureType::triangle, {7000, 3, 0.1}, {1, 0.3, 0.4});
    EXPECT_EQ(charges[0], 3);
    EXPECT_NEAR(charges[1], 0.5, 1e-15);
    EXPECT_TRUE(charge(GridFeatureType::qpTolvo, {7000, 3, 0.1}, {1, 0.3, 0.4}).empty());

    // Has three grids on purpose, so the nullopt results come from the feature type and not from
    // missing positions.
    const auto qp = sensorWithGrids(GridFeatureType::qpTolvo, {0.03, 0.02, 0.01});
    EXPECT_EQ(speedEstimate(qp, -2e-6), std::nullopt);
    EXPECT_EQ(fitWindow(qp, -2e-6), std::nullopt);
    EXPECT_EQ(impactTime(qp, metresPerSecond(1)), std::nullopt);
}

// Sensors, parameters and times come from stored and downloaded data: a list one short of what
// the feature needs is an error naming the counts, one at the need is evaluated.
TEST(GridFeatureErrors, ShortListsThrowAtTheirLimit) {
    const auto degrees = Angle(0, platform::UnitAngle::degrees());
    const auto oneGrid = sensorWithGrids(GridFeatureType::triangle, {0.03});
    const auto twoGrids = sensorWithGrids(GridFeatureType::triangle, {0.03, 0.02});
    const auto threeGrids = sensorWithGrids(GridFeatureType::triangle, {0.03, 0.02, 0.01});
    const std::vector<double> times{-2e-6, -1e-6};
    // One call with its expected outcome. The std::function<void()> discards whatever the call
    // returns, so functions with different results fit in one list.
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message; // empty: no error
    };
    // The lambdas hold references to the sensors and times above, which outlive the loop below.
    // Most limits are tested as a pair, one short and just enough; the message is matched as a
    // part of the text, so a case may give only the counts.
    const std::vector<Case> cases{
        {"speed estimate, 1 grid", [&] { speedEstimate(oneGrid, -2e-6); }, "Grids of the grid sensor: 2 needed, 1 given"},
        {"speed estimate, 2 grids", [&] { speedEstimate(twoGrids, -2e-6); }, ""},
        {"fit window, 2 grids", [&] { fitWindow(twoGrids, -2e-6); }, "Grids of the grid sensor: 3 needed, 2 given"},
        {"fit window, 3 grids", [&] { fitWindow(threeGrids, -2e-6); }, ""},
        {"impact time, 1 grid", [&] { impactTime(oneGrid, metresPerSecond(1)); }, "2 needed, 1 given"},
        {"triangle, 2 parameters", [&] { triangleModel(times, {1, 2}, std::vector<double>{3, 2, 1}); },
         "Parameters of the triangle model: 3 needed, 2 given"},
        {"triangle, 2 positions", [&] { triangleModel(times, {1, 2, 3}, std::vector<double>{3, 2}); },
         "Grid positions of the triangle model: 3 needed, 2 given"},
        {"triangle at its needs", [&] { triangleModel(times, {1, 2, 3}, std::vector<double>{3, 2, 1}); }, ""},
        {"QP, 6 parameters", [&] { qpModel(times, {1, 2, 3, 4, 5, 6}, std::nullopt); },
         "Parameters of the QP model: 7 needed, 6 given"},
        {"sensor model, 2 parameters", [&] { model(oneGrid, times, std::vector<double>{1, 2}, true); },
         "Parameters of the triangle model: 3 needed, 2 given"},
        {"kinematics, 3 times", [&] { ostelKinematics({1, 2, 3}, degrees); },
         "Feature times of the kinematics: 4 needed, 3 given"},
        {"kinematics, 4 times", [&] { tolvoKinematics({1e-6, 2e-6, 3e-6, 4e-6}, degrees); }, ""},
        {"configure, 2 fit parameters",
         [&] {
             // Builds its own list, because it shortens it: three triangle parameters less one
             // leaves two.
             auto parameters = parameterInfos(GridFeatureType::triangle);
             parameters.pop_back();
             configureParameters(threeGrids, parameters, std::nullopt, -2e-6, std::nullopt, std::nullopt);
         },
         "Fit parameters of the grid feature: 3 needed, 2 given"},
        {"configure, 2 earlier values",
         [&] {
             // The fit parameters are complete here, so the error has to come from the two earlier
             // values.
             configureParameters(threeGrids, parameterInfos(GridFeatureType::triangle), std::vector<double>{1, 2},
                                 std::nullopt, std::nullopt, std::nullopt);
         },
         "Earlier values of the grid feature: 3 needed, 2 given"},
        {"charge, 1 parameter", [&] { charge(GridFeatureType::triangle, {1}, {1, 2, 3}); },
         "Parameters of the charge: 2 needed, 1 given"},
        {"charge, 2 errors", [&] { charge(GridFeatureType::triangle, {1, 2}, {1, 2}); },
         "Errors of the charge: 3 needed, 2 given"},
    };
    for (const auto& c : cases) {
        // An empty message means the call must succeed. It is handled before the try block, which
        // counts a normal return as a failure.
        if (*c.message == '\0') {
            EXPECT_NO_THROW(c.call()) << c.name;
            continue;
        }
        try {
            c.call();
            // Reached only if the call returned. It records the failure without leaving the loop,
            // so the remaining cases still run. An exception of another type is not caught here
            // and ends the test as failed.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const GridFeatureError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
    }
}
