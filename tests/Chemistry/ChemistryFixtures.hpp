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

/// Tests that load an element table of their own put the program's table back when they end: the
/// tests after them, and the built-in line types made once on first use, expect that one.
class RestoresElements : public ::testing::Test {
protected:
    void TearDown() override { Element::load(elementsResource()); }
};

/// Tests that meet the built-in line types work on the program's table: those types are made once,
/// on first use, from the table loaded at that moment.
class ProgramTable : public ::testing::Test {
protected:
    void SetUp() override { Element::load(elementsResource()); }
};

/// Tests that read formulas work on the small table of H, C, N, O, Na, Cl, Ca and Tc.
class SmallTable : public RestoresElements {
protected:
    void SetUp() override { Element::load(fixture("SmallElements.plist")); }
};

} // namespace chemistry::testing
