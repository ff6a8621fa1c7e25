/*
 * Builds fresh surroundings for each test: SetUp fills the spectrum and the project, source()
 * answers the model's look-ups from `catalog` and `stored`, and makeModel() joins them with a
 * temporary settings file. A test changes the members, then calls setup(), which also drains the
 * test executor. Spectrum and project are shared with the model, so changes made to them after
 * makeModel() reach it, whereas `edited` counts only when it is passed to setup().
 */
#pragma once

// A spectrum of two Gaussian lines (the edited one and a stronger neighbour), a project with a
// line catalog, and a line-type source that the test fills: the set-up of the line editor's tests.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelFixtures.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/LineTable/LineEditorViewModel.hpp"

namespace velorametrics::testing {

using chemistry::LineType;
using customunits::IonType;

inline LineType lineType(const std::string& formula, IonType ionType = IonType::cation, std::string shortName = "") {
    auto type = LineType::fromDescriptiveString(formula, std::nullopt, ionType);
    type.shortName = std::move(shortName);
    return type;
}

class LineEditorViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        edited = gaussianLine(27.4, 1.0, 2.0);
        edited.height = 0.5;
        neighbour = gaussianLine(40, 4.0, 6.0);
        // The vector copies both lines, so later changes to `edited` leave the spectrum's own copy
        // as it is here. The areas 2 and 6 give the spectrum the area 8 that the tests divide by.
        spectrum = std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{edited, neighbour}, "S",
                                              4.71e-7, std::nullopt);
        project = Project::makeNew();
        project->lineCatalogUUID = catalogID;
        project->ionType = IonType::cation;
    }

    // Both functions capture `this` and read the members when called, so a test can swap the
    // catalog or raise a failure flag after the model exists. The fixture must therefore outlive
    // the model's use of them.
    LineEditorLineTypes source() {
        return {[this](const platform::UUID& uuid) {
                    if (catalogFails) throw std::runtime_error("catalog unreadable");
                    return uuid == catalogID ? catalog : std::vector<LineType>{};
                },
                [this](const std::optional<platform::UUID>& uuid) -> std::optional<LineType> {
                    if (databaseFails) throw std::runtime_error("database locked");
                    if (!uuid) return std::nullopt;
                    const auto found = stored.find(*uuid);
                    return found == stored.end() ? std::nullopt : std::optional(found->second);
                }};
    }
    /// Sets the model up with `line` and lets the offered line types arrive.
    void setup(LineEditorViewModel& model, const Line& line) {
        model.setup(line);
        executor->runUntilIdle();
    }
    std::shared_ptr<LineEditorViewModel> makeModel() {
        return std::make_shared<LineEditorViewModel>(spectrum, project, source(), &settings);
    }
    // emplace keeps the first entry for a UUID: storing a changed type again under the same UUID
    // has no effect.
    void store(const LineType& type) { stored.emplace(type.uuid, type); }
    /// Stores C⁺ and makes the edited line its line: the line editor sheet's set-up.
    LineType editCarbon() {
        auto carbon = lineType("!U12!NC", IonType::cation, "C");
        store(carbon);
        edited.lineTypeUUID = carbon.uuid;
        edited.molecule = "C";
        edited.abundance = carbon.abundance;
        return carbon;
    }
    static std::vector<std::string> shortNames(const std::vector<LineType>& types) {
        std::vector<std::string> names;
        for (const auto& type : types) names.push_back(type.shortName);
        return names;
    }

    // Declared first, so the executor is installed before the other members are built and
    // destroyed after them; `settings` likewise needs `folder` above it for its path.
    platform::TestExecutor::Installation executor = platform::TestExecutor::install();
    testsupport::TemporaryFolder folder;
    platform::UserDefaults settings{folder.path / "settings.plist"};
    Line edited, neighbour;
    std::shared_ptr<Spectrum> spectrum;
    std::shared_ptr<Project> project;
    platform::UUID catalogID = platform::UUID::random();
    std::vector<LineType> catalog;
    std::map<platform::UUID, LineType> stored;
    bool catalogFails = false;
    bool databaseFails = false;
};

} // namespace velorametrics::testing
