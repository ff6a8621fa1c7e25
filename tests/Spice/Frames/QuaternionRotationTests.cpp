#include <cmath>

#include <gtest/gtest.h>

#include "Spice/Frames/QuaternionRotation.hpp"

namespace {

using spice::articulatedBoresight;
using spice::rotate;

TEST(QuaternionRotation, RotatesOutOfTheSpacecraftAxes) {
    const std::vector<double> v{0.3, -1.2, 2.5};
    EXPECT_EQ(rotate(v, std::vector<double>{0, 0, 0, 1}), v);
    EXPECT_EQ(rotate(v, std::vector<double>{0, 0, 1, 0}), (std::vector<double>{-0.3, 1.2, 2.5}));
    // A quarter turn of the frame about z, q = (0, 0, −sin 45°, cos 45°): the C-matrix R3(90°)
    // takes reference x to spacecraft −y, so spacecraft x is reference y.
    const double h = std::sqrt(0.5);
    const auto x = *rotate(std::vector<double>{1, 0, 0}, std::vector<double>{0, 0, -h, h});
    EXPECT_NEAR(x[0], 0, 1e-15);
    EXPECT_NEAR(x[1], 1, 1e-15);
    EXPECT_FALSE(rotate(v, std::vector<double>{0, 0, 1}));
    EXPECT_FALSE(rotate(std::vector<double>{1, 2, 3, 4}, std::vector<double>{0, 0, 0, 1}));
}

TEST(QuaternionRotation, ArticulatedBoresightTracesAUnitCone) {
    const auto b0 = articulatedBoresight(0);
    EXPECT_NEAR(b0[0], -0.25, 1e-10);
    EXPECT_NEAR(b0[1], 0.433012702, 1e-10);
    EXPECT_NEAR(b0[2], 0.8660254039, 1e-10);
    for (int k = -360; k <= 360; k += 7) {
        const auto b = articulatedBoresight(k * 3.141592653589793 / 180);
        EXPECT_NEAR(b[0] * b[0] + b[1] * b[1] + b[2] * b[2], 1, 1e-9) << k;
    }
}

} // namespace
