/*
 * Checks the inspector's table of cluster shares for a spectrum, and what happens when one request
 * overtakes another. The fixture stores the cluster types in a reference database, builds spectra
 * whose areas give known shares, and records validity notices and log entries. load and update
 * request the work, which runs as blocks on the test executor: one computes the rows, and a later
 * one on the main queue applies them. Draining the executor shows the final state, while running
 * single blocks lets a test place a new request between the two steps.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "LogCapture.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsInspectorViewModel.hpp"
#include "../ViewModelFixtures.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;

/// Three cluster types A, B, C and a project of two spectra: "Mixed" with lines of areas 30 (A),
/// 10 (B), 0 (C) and 40 (no type), so 37.50% A and 12.50% B; "Plain" with lines of no type.
class Inspector : public ::testing::Test {
protected:
    Inspector() {
        const char* formulas[] = {"CO", "CN", "NaCl"};
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            chemistry::ClusterType cluster;
            cluster.name = names[i];
            // The cluster goes in before the line type that refers to it by uuid. The formulas
            // differ from the cluster names, so a row that starts with A shows that the name comes
            // from the cluster and not from the line's formula.
            chemistry::ClusterTypeTable::insert(cluster, *database_.database->database());
            auto type = chemistry::LineType::fromDescriptiveString(formulas[i], std::nullopt,
                                                                   customunits::IonType::cation);
            type.clusterIon = chemistry::ClusterIon(std::nullopt, cluster.uuid, 1);
            types_.push_back(database_.store(type));
        }
        // The areas add up to 80, and the line of no type counts in that sum: 30 / 80 is 37.50%
        // and 10 / 80 is 12.50%. Left out of the sum, it would raise A to 75%.
        mixed_ = std::make_shared<Spectrum>(
            platform::UUID::random(),
            std::vector<Line>{lineOfType(types_[0], 30), lineOfType(types_[1], 10), lineOfType(types_[2], 0),
                              gaussianLine(100, 1, 40)},
            "Mixed", 4.71e-7, std::nullopt);
        plain_ = std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{gaussianLine(50, 1, 5)}, "Plain",
                                            4.71e-7, std::nullopt);
        // The third spectrum has no lines at all; a test reaches it as spectra()[2].
        project_->setSpectra({mixed_, plain_, Spectrum::makeUntitled()});
        token_ = model_->isValidChanged.sink([this](bool value) { notices_.push_back(value); });
    }
    // Sorted, so that the tests do not depend on the order in which the model lists its rows.
    static std::vector<std::string> rows(const VelorametricsInspectorViewModel& model) {
        std::vector<std::string> out;
        for (const auto& row : model.clusterFractions()) out.push_back(row.cluster + " " + row.fraction);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::size_t cancelledEntries() const {
        const auto messages = log_.messages();
        // rfind from position 0 can match at the start alone, which makes it a test for the
        // prefix; the text after it varies with the spectrum.
        return static_cast<std::size_t>(std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
            return m.rfind("Cancelled inspector update for spectrum ", 0) == 0;
        }));
    }

    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    ReferenceDatabaseFixture database_;
    std::vector<chemistry::LineType> types_;
    std::shared_ptr<Project> project_ = Project::makeNew();
    std::shared_ptr<Spectrum> mixed_, plain_;
    std::shared_ptr<VelorametricsInspectorViewModel> model_ = VelorametricsInspectorViewModel::make();
    std::vector<bool> notices_;
    // Declared after notices_, so it is destroyed before the vector that its sink writes to.
    platform::Cancellable token_;
    testsupport::LogCapture log_{std::string(applicationIdentifier), "VelorametricsInspectorViewModel",
                                 spdlog::level::debug};
};

TEST_F(Inspector, FractionsOfTheSelectedSpectrum) {
    // Selected before load, so that load itself requests the update for this spectrum.
    project_->windowState().selectedSpectrumIDSubject.send(mixed_->id());
    model_->load(project_, true);
    executor_->runUntilIdle();
    EXPECT_EQ(model_->clusterTypes().size(), 3u);
    EXPECT_TRUE(model_->isValid());
    EXPECT_EQ(model_->name(), "Mixed");
    EXPECT_EQ(rows(*model_), (std::vector<std::string>{"A 37.50%", "B 12.50%"})) << "C holds an area of 0: no row";
    EXPECT_EQ(log_.messages().front(), "requested update for spectrum " + mixed_->id().uuidString());

    const auto first = model_->clusterFractions();
    model_->update(mixed_->id(), true);
    executor_->runUntilIdle();
    for (const auto& row : model_->clusterFractions())
        for (const auto& old : first) EXPECT_NE(row.id, old.id) << "every update makes new rows";

    // The first pointer is converted to one to const because the braced list needs a single
    // element type. One spectrum has lines of no type and the other none, so its total area is 0;
    // both count as valid and give no rows.
    for (const auto& spectrum : {std::shared_ptr<const Spectrum>(plain_), project_->spectra()[2]}) {
        model_->update(spectrum->id(), true);
        executor_->runUntilIdle();
        EXPECT_TRUE(model_->isValid());
        EXPECT_EQ(model_->name(), spectrum->name);
        EXPECT_TRUE(model_->clusterFractions().empty());
    }
    // Four updates, the one from load included, give four notices, although the value stayed true
    // throughout.
    EXPECT_EQ(notices_, (std::vector<bool>{true, true, true, true}));
}

TEST_F(Inspector, NoSpectrumOrHiddenInspector) {
    model_->load(project_, true); // nothing selected
    executor_->runUntilIdle();
    EXPECT_FALSE(model_->isValid());
    EXPECT_EQ(notices_, std::vector<bool>{false}) << "every assignment notifies";
    EXPECT_EQ(log_.messages().back(), "requested update for spectrum nil");

    model_->update(mixed_->id(), true);
    executor_->runUntilIdle();
    // The count to compare with: a request from a hidden inspector must not even be logged.
    const auto entries = log_.messages().size();
    model_->update(plain_->id(), false);
    model_->update(std::nullopt, false);
    executor_->runUntilIdle();
    EXPECT_EQ(model_->name(), "Mixed") << "a hidden inspector keeps its last results";
    EXPECT_EQ(log_.messages().size(), entries);

    model_->update(platform::UUID::random(), true); // gone from the project
    executor_->runUntilIdle();
    EXPECT_FALSE(model_->isValid());
    EXPECT_EQ(model_->name(), "Mixed");
    EXPECT_EQ(rows(*model_).size(), 2u) << "the rows stay for the view to hide";
}

TEST_F(Inspector, ANewerRequestCancelsTheOlderAndDropsItsResult) {
    model_->load(project_, true);
    executor_->runUntilIdle();
    notices_.clear();

    // Requests in quick succession: only the last one runs.
    model_->update(mixed_->id(), true);
    model_->update(plain_->id(), true);
    model_->update(mixed_->id(), true);
    executor_->runUntilIdle();
    // Of three requests, the first two are cancelled by their successors, and the single notice
    // below belongs to the third.
    EXPECT_EQ(cancelledEntries(), 2u);
    EXPECT_EQ(notices_, std::vector<bool>{true});
    EXPECT_EQ(model_->name(), "Mixed");

    // The older update has finished its work when the newer request comes: its rows never
    // reach the pane, not even between the newer one's start and end.
    notices_.clear();
    model_->update(mixed_->id(), true);
    ASSERT_TRUE(executor_->runPendingBlock()); // the work finishes; its result waits on the main queue
    model_->update(plain_->id(), true);
    ASSERT_TRUE(executor_->runPendingBlock()); // the older result
    // The name is already that of the newer request, although its work has not run yet; its rows
    // and its notice come with the result.
    EXPECT_EQ(model_->name(), "Plain");
    EXPECT_TRUE(notices_.empty()) << "the older rows were not applied";
    executor_->runUntilIdle();
    EXPECT_EQ(notices_, std::vector<bool>{true});
    EXPECT_TRUE(model_->clusterFractions().empty());
    EXPECT_EQ(cancelledEntries(), 3u);
}

TEST(ClusterFractionText, PercentWithTwoDecimals) {
    EXPECT_EQ(ClusterFraction::make("W", 0.1234).fraction, "12.34%");
    EXPECT_EQ(ClusterFraction::make("W", 1.0).fraction, "100.00%");
    // 0.000049 is 0.0049 percent, less than half of the last shown digit, so it rounds down to
    // zero.
    EXPECT_EQ(ClusterFraction::make("W", 0.000049).fraction, "0.00%");
}

} // namespace
} // namespace velorametrics
