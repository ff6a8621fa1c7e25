/*
 * Exercises measurements, which pair a number with a unit of one dimension, and the units
 * themselves. Conversion goes through the dimension's base unit, arithmetic keeps a common unit or
 * else falls back to the base unit, and comparison looks at the converted amounts. The named units
 * are shared constants, so repeated calls give the same object, from several threads as well.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Units/Measurement.hpp"

using namespace platform;

TEST(Measurement, ConvertsThroughTheBaseUnit) {
    const Measurement<UnitLength> km(2.5, UnitLength::kilometers());
    EXPECT_DOUBLE_EQ(km.converted(UnitLength::meters()).value(), 2500);
    EXPECT_DOUBLE_EQ(km.converted(UnitLength::millimeters()).value(), 2.5e6);
    EXPECT_EQ(km.converted(UnitLength::meters()).unit()->symbol(), "m");

    const Measurement<UnitTemperature> boiling(100, UnitTemperature::celsius());
    EXPECT_DOUBLE_EQ(boiling.converted(UnitTemperature::kelvin()).value(), 373.15);
    // This conversion combines factors with offsets, so a small rounding error is accepted.
    EXPECT_NEAR(boiling.converted(UnitTemperature::fahrenheit()).value(), 212, 1e-9);

    EXPECT_DOUBLE_EQ(Measurement<UnitSpeed>(1, UnitSpeed::kilometersPerSecond())
                         .converted(UnitSpeed::metersPerSecond()).value(), 1000);
    EXPECT_DOUBLE_EQ(Measurement<UnitDuration>(1, UnitDuration::days()).converted(UnitDuration::seconds()).value(),
                     86400);
}

TEST(Measurement, ArithmeticAndComparison) {
    const Measurement<UnitLength> a(1, UnitLength::kilometers());
    const Measurement<UnitLength> b(500, UnitLength::meters());
    const auto sum = a + b;  // different units: the result is in the base unit
    EXPECT_DOUBLE_EQ(sum.value(), 1500);
    EXPECT_EQ(sum.unit(), UnitLength::meters());
    const auto same = a + a;  // same unit: kept
    EXPECT_DOUBLE_EQ(same.value(), 2);
    EXPECT_EQ(same.unit(), UnitLength::kilometers());
    EXPECT_DOUBLE_EQ((a - b).value(), 500);
    EXPECT_DOUBLE_EQ((a * 3).value(), 3);
    EXPECT_DOUBLE_EQ((a / 4).value(), 0.25);
    EXPECT_DOUBLE_EQ((-a).value(), -1);

    // Equality converts first, so 1 km equals 1000 m, whereas isIdentical also tells the units
    // apart.
    EXPECT_TRUE(a == Measurement<UnitLength>(1000, UnitLength::meters()));
    EXPECT_FALSE(a.isIdentical(Measurement<UnitLength>(1000, UnitLength::meters())));
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a > b);
    // As usual for floating point, a NaN amount equals nothing.
    EXPECT_FALSE(Measurement<UnitLength>(std::nan(""), UnitLength::meters()) == b);
}

TEST(Unit, EqualityAndSharedConstants) {
    EXPECT_EQ(UnitSpeed::kilometersPerSecond().get(), UnitSpeed::kilometersPerSecond().get());
    // Symbol, converter and dimension all have to match; the cases that follow change one of them
    // at a time.
    EXPECT_TRUE(*UnitLength::meters() == UnitLength("m", UnitConverterLinear(1)));
    EXPECT_FALSE(*UnitLength::meters() == UnitLength("m", UnitConverterLinear(2)));
    EXPECT_FALSE(*UnitLength::meters() == UnitLength("metre", UnitConverterLinear(1)));
    // Same symbol and converter in another dimension is another unit.
    EXPECT_FALSE(UnitEnergy("eV", UnitConverterLinear(1)) == UnitLength("eV", UnitConverterLinear(1)));
    EXPECT_EQ(UnitEnergy::baseUnit(), UnitEnergy::joules());
}

TEST(Unit, ConstantsAreCreatedOnceAcrossThreads) {
    std::vector<const UnitEnergy*> seen(8);
    std::vector<std::thread> threads;
    // The vector has its full size beforehand and each thread writes its own element, so no lock
    // is needed. The index is captured by value because the loop goes on changing it.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = UnitEnergy::teraelectronVolts().get(); });
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, UnitEnergy::teraelectronVolts().get());
}

TEST(Unit, ElectronVoltLiteralsAreSeparate) {
    // The comparison is exact on purpose: a coefficient computed by scaling another one could
    // round to a neighbouring double, so each must equal its own literal.
    EXPECT_EQ(UnitEnergy::electronVolts()->converter().coefficient(), 1.6021766208e-19);
    EXPECT_EQ(UnitEnergy::kiloelectronVolts()->converter().coefficient(), 1.6021766208e-16);
    EXPECT_EQ(UnitEnergy::teraelectronVolts()->converter().coefficient(), 1.6021766208e-7);
}
