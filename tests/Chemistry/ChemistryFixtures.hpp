#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Chemistry/Elements/Element.hpp"

namespace chemistry::testing {

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(VELO_FIXTURES_DIR) / "chemistry" / name;
}

inline std::filesystem::path elementsResource() {
    return std::filesystem::path(VELO_RESOURCES_DIR) / "Elements.plist";
}

/// Tests that read formulas work on the small table of H, C, N, O, Na, Cl, Ca and Tc.
class SmallTable : public ::testing::Test {
protected:
    void SetUp() override { Element::load(fixture("SmallElements.plist")); }
};

} // namespace chemistry::testing
