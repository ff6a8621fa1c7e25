/*
 * Checks that fmt formats a LineShapeModel directly by inserting its display text, so that a user
 * model prints as User whatever its UUID is.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "Chemistry/LineShapes/LineShapeModel.hpp"

using chemistry::LineShapeModel;

TEST(LineShapeModelNames, TextsInsertTheDisplayName) {
    EXPECT_EQ(fmt::format("fit with {} failed", LineShapeModel::hemg22),
              "fit with 2nd Odrer Hyper Exponentially Modified Gaussian failed");
    EXPECT_EQ(fmt::format("{}", LineShapeModel::user(platform::UUID::random())), "User");
    EXPECT_EQ(fmt::format("{}", LineShapeModel::gsRinging), "Gaussian + Ringing");
}
