/*
 * Drives four view models, for line area, composition, molecule sequence and molecule speed, on a
 * real worker pool while the main thread edits and undoes the impact speed of a spectrum they
 * study. A round sends the plot requests, advances the test executor so the work starts, then
 * edits and undoes without waiting for the workers. Afterwards the test waits in real time for the
 * studies to end, then checks that the speed is restored and that results exist.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../SequenceFakes.hpp"
#include "../SpeedDependenceFixture.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequenceWindowState.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/LineAreaSpeedDependenceViewModel.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/MoleculeSpeedDependenceViewModel.hpp"

// The studies compute on the worker pool from copies taken on the main thread, while the main
// thread edits and undoes the very spectra they study (run under ThreadSanitizer to see it).

namespace velorametrics {
namespace {

using namespace testing;
using namespace testing::fakes;

// Three spectra at 2, 4 and 6 km/s, each with lines of A2, A3 and W4. A2 and A3 are ions of Alpha
// with lengths 2 and 3, W4 is an ion of Water with length 4, so the lines span two clusters.
class StudiesOnSnapshots : public SpeedDependenceFixture {
protected:
    StudiesOnSnapshots() {
        const auto alpha = storeCluster("Alpha");
        const auto a2 = storeType("A2", 40, alpha, 2);
        const auto a3 = storeType("A3", 60, alpha, 3);
        const auto w4 = storeType("W4", 72, waterCluster, 4);
        project_->setSpectra({spectrumAt(2.0, {line(a2, 3), line(a3, 2, 0.1), line(w4, 10, 0.2)}),
                              spectrumAt(4.0, {line(a2, 5), line(a3, 3, 0.1), line(w4, 9, 0.2)}),
                              spectrumAt(6.0, {line(a2, 2), line(a3, 4, 0.1), line(w4, 10, 0.2)})});
    }

    std::shared_ptr<Project> project_ = Project::makeNew();
    // Declared after project_ because it is built from it, and members are initialised in
    // declaration order.
    std::shared_ptr<ProjectEditHistory> history_ = std::make_shared<ProjectEditHistory>(project_);
    std::shared_ptr<FakeSettings> settings_ = std::make_shared<FakeSettings>();
    std::shared_ptr<FakeChooser> chooser_ = std::make_shared<FakeChooser>();
};

TEST_F(StudiesOnSnapshots, ASpeedEditedAndUndoneWhileTheStudiesRunChangesNothingTheyRead) {
    const auto pool = primitives::PoolExecutor::shared();
    const auto lineArea = LineAreaSpeedDependenceViewModel::make(
        project_, history_, settings_, {chooser_, std::make_shared<FakeRenderer<LineAreaSpeedDependencePlotData>>()},
        pool);
    const auto composition = CompositionSpeedDependenceViewModel::make(
        project_, settings_, {chooser_, std::make_shared<FakeRenderer<CompositionSpeedDependencePlotData>>()},
        std::make_shared<FakeCSVChooser>(), pool);
    lineArea->setClusterNumber(3); // the water line #3 (length 4) is the reference
    const auto spectrum = project_->spectra()[1];
    // Their menus are read from the copies with the study.
    const auto sequence = MoleculeSequenceViewModel::make(spectrum, project_, history_, settings_, {}, pool);
    const auto speeds = MoleculeSpeedDependenceViewModel::make(project_, settings_, {}, pool);
    const auto speed = *spectrum->impactSpeed;
    // The edited speeds run from 10 to 49 while the original is 4, so each edit is a real change
    // and one left standing would show in the final comparison.
    for (int round = 0; round < 40; ++round) {
        for (auto* requests : {&lineArea->presentPlot, &composition->presentPlot, &sequence->presentPlot,
                               &speeds->presentPlot})
            requests->send(true);
        executor->advance(0.06); // both plots now run on the pool
        history_->apply({"Edit Spectrum", ProjectStatus::Kind::spectrumDidChange, {spectrum},
                         [&](const ProjectWriter& w) {
                             w.spectrum(spectrum).impactSpeed = Spectrum::Speed(10.0 + round, speed.unit());
                         }});
        history_->undo();
        executor->runUntilIdle();
    }
    executor->advance(0.06);
    // The pool's threads do not follow the test executor's clock, so this wait uses the real one.
    // The 30 second limit turns a hang into a failed check.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto busy = [&] {
        return lineArea->isProcessing.value() || composition->isProcessing.value() || sequence->isProcessing.value() ||
               speeds->isProcessing.value();
    };
    // The sleep gives the workers time to finish; runUntilIdle then runs on this thread whatever
    // they have handed back to it.
    while (busy() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        executor->runUntilIdle();
    }
    EXPECT_FALSE(busy());
    EXPECT_EQ(spectrum->impactSpeed->value(), speed.value()) << "every edit undone";
    ASSERT_TRUE(lineArea->plotData);
    ASSERT_TRUE(composition->plotData);
    EXPECT_EQ(lineArea->clusterLines.size(), 2u);
    EXPECT_EQ(sequence->moleculeTypes.size(), 1u);
    EXPECT_EQ(speeds->moleculeTypes.size(), 1u);
}

} // namespace
} // namespace velorametrics
