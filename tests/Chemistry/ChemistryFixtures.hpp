#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Chemistry/Elements/Element.hpp"
#include "Platform/Foundation/Paths.hpp"

namespace chemistry::testing {

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(VELO_FIXTURES_DIR) / "chemistry" / name;
}

inline std::filesystem::path elementsResource() {
    return platform::resourceFile("Elements.plist").value();
}

/// Tests that read formulas work on the small table of H, C, N, O, Na, Cl, Ca and Tc.
class SmallTable : public ::testing::Test {
protected:
    void SetUp() override { Element::load(fixture("SmallElements.plist")); }
};

} // namespace chemistry::testing
