// The five statistics windows on the sample data set, for a reviewer to look at: the data set is
// written by its tool and read as make_sample_project reads it; every line is identified in the
// line editor as a scientist does it (the Specie of its mass among the entries of the shipped
// Default line catalog, then OK); then each window opens through the statistics intent and its
// picture is written to the screenshots folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QLabel>

#include "../Core/FileReferenceDatabase.hpp"
#include "../Core/SampleDataSet.hpp"
#include "../Core/ViewModelFixtures.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "ProgramWindowsFixture.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppScene.hpp"
#include "Velorametrics/Core/DocumentWindow/LineOperations.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/LineTable/LineEditorViewModel.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Statistics/Sequences/ClusterSequenceViewModel.hpp"
#include "Velorametrics/Shell/ProgramWindows.hpp"
#include "Velorametrics/Views/Statistics/ClusterSequenceWindow.hpp"
#include "Velorametrics/Views/Statistics/CompositionSpeedDependenceWindow.hpp"
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependenceWindow.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSequenceWindow.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSpeedDependenceWindow.hpp"

namespace velorametrics {
namespace {

using chemistry::ClusterType;
using chemistry::LineType;

/// Impacts of the data set: enough speeds for the speed-dependence windows, few enough to
/// identify every line of each in the editor.
constexpr int impacts = 16;

// Runs on a private copy of the shipped reference database with the five statistics windows
// registered. A test first identifies the lines through view models alone, then puts the document
// into the application model and opens real windows on it. The helpers use ASSERT and so leave
// early on failure; a test has to check HasFatalFailure after calling them.
class SampleDataSetStatistics : public testing::ProgramWindowsFixture {
protected:
    SampleDataSetStatistics() {
        // The test's own folder gets the copy, so nothing done here can reach the generated file
        // that other tests read.
        std::filesystem::copy_file(VELO_GENERATED_REFERENCE_DATABASE, folder.path / "reference.sqlite");
        database = std::make_shared<testsupport::FileReferenceDatabase>(folder.path / "reference.sqlite");
        // The reference database is set for the whole process, not for this fixture. Clearing the
        // line types and resetting the cluster types comes after the switch, so that neither
        // carries over what was read before this test's database was in place.
        chemistry::setUpReferenceDatabase(database);
        LineType::clearReferenceTypes();
        ClusterType::reset();
        registerStatisticsWindows(windows, appModel, preferences);
    }
    ~SampleDataSetStatistics() override {
        // Windows go first, while the database they were opened on is still set. Closing may only
        // schedule a widget's deletion, so the deferred deletes are delivered here before the
        // database is withdrawn and the process-wide types are cleared for the next test.
        windows.closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        chemistry::setUpReferenceDatabase(nullptr);
        LineType::clearReferenceTypes();
        ClusterType::reset();
    }

    // Brings queued work to rest without a running event loop. The second round gives a turn to
    // what the first round's tasks, or its step of the clock by 0.2, put in the queue; in all the
    // clock moves by 0.4.
    void settle() {
        for (int i = 0; i < 2; ++i) {
            executor->runUntilIdle();
            executor->advance(0.2);
        }
        // Qt holds back objects given to deleteLater until control returns to an event loop. None
        // runs here, so their deletion has to be asked for by event type; otherwise closed windows
        // would linger into the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Every line of every spectrum identified in the line editor: of the Specie entries, the
    /// main isotopologue nearest the line's mass (within 0.1 u), then OK.
    /// `leave(spectrum, row)`: the lines left as imported.
    void identifyEveryLine(const std::shared_ptr<VelorametricsDocument>& document,
                           const std::function<bool(std::size_t, std::size_t)>& leave = {}) {
        // No widget is involved: this is the document window's model with a fake plot builder. It
        // is given the document's own history, which is why the identifications can be undone from
        // the document afterwards.
        const auto window = VelorametricsViewModel::make(document->project, windowPreferences,
                                                         std::make_shared<testing::FakePlotBuilder>(),
                                                         document->history());
        // A local copy, so the iterators below stay valid while the edits change the project. Each
        // spectrum is then loaded by its id.
        const auto spectra = document->project->spectra();
        for (auto it = spectra.rbegin(); it != spectra.rend(); ++it) {
            window->loadSpectrum((*it)->id());
            settle();
            // The rows are copied once per spectrum, before its first edit. The loop therefore
            // visits each line once and `r` keeps its meaning, however the table changes as lines
            // get their types.
            const auto rows = window->table().rows();
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const auto& row = rows[r];
                // The loop runs backwards, but `leave` gets the index in project order: with 16
                // spectra the first pass gives 16 - 0 - 1 = 15 and the last gives 1 - 1 = 0.
                if (leave && leave(static_cast<std::size_t>(spectra.rend() - it - 1), r)) continue;
                const auto request = window->lineOperations().makeLineEditor(row);
                ASSERT_TRUE(request);
                // A fresh editor for each line, all sharing the one settings file in the test's
                // folder.
                LineEditorViewModel editor(request->spectrum, request->project,
                                           LineEditorLineTypes::referenceDatabase(), &editorSettings);
                editor.setup(request->line);
                settle();
                std::optional<LineType> picked;
                for (const auto& type : editor.lineTypes.value()) {
                    // Only a definite true passes, so an entry of average mass, such as K beside
                    // ³⁹K, is never picked even where its mass lies close to the line's.
                    if (type.ionType != customunits::IonType::cation || type.isMainIsotopologue != true) continue;
                    const double distance = std::abs(type.mass() - row.mass());
                    // Keeps the nearest entry so far. For a line at 39.00 u, an entry at 39.05 is
                    // taken first (0.05) and one at 38.96 then replaces it (0.04); one at 39.10 or
                    // beyond is out of range. On equal distances the earlier entry stays.
                    if (distance < 0.1 && (!picked || distance < std::abs(picked->mass() - row.mass())))
                        picked = type;
                }
                // A line with no entry in range fails the test instead of staying unidentified,
                // since the full test relies on complete identification.
                ASSERT_TRUE(picked) << "no Specie offered for the line at " << row.mass() << " u";
                editor.lineTypeID.send(picked->uuid);
                settle();
                ASSERT_FALSE(editor.presentAlert.value()) << editor.alert->title;
                // Here the choice leaves the editor: the edited line goes back through the
                // request, and any complaint then shows as an alert of the window, checked below.
                request->onDismiss(editor.line);
                settle();
                ASSERT_FALSE(window->alert()) << window->alert()->title;
            }
        }
    }

    std::shared_ptr<testsupport::FileReferenceDatabase> database;
    std::shared_ptr<testing::FakePreferences> windowPreferences = std::make_shared<testing::FakePreferences>();
    // Built from the base fixture's folder, which exists before this member. Editors hold a
    // pointer to it, so it must outlive them; they are locals of identifyEveryLine.
    platform::UserDefaults editorSettings{folder.path / "editor.plist"};
};

TEST_F(SampleDataSetStatistics, EveryWindowShowsTheIdentifiedSampleDataSet) {
    const auto file = folder.path / "impacts.h5";
    ASSERT_TRUE(testing::writeSampleDataSet(file, impacts));
    const auto project = testing::sampleProject(file);
    ASSERT_TRUE(project) << "the sample data set does not read";
    const auto document = std::make_shared<VelorametricsDocument>(project);
    identifyEveryLine(document);
    // A failed ASSERT in identifyEveryLine returns from that function alone. Without this check
    // the test would go on to open windows on a half-identified document.
    if (HasFatalFailure()) return;
    // The Ion Cluster Sequence shows a spectrum near 10 km/s, the sodium-water family.
    const auto shown = project->spectra()[impacts / 4];
    // 16 / 4 = 4, the fifth spectrum. It is selected before any window opens, and the same
    // spectrum is handed to each intent below.
    project->windowState().selectedSpectrumIDSubject.send(shown->id());
    appModel.add(document);
    appModel.setCurrentDocument(document);
    // Not named again, but it has to live until the end of the test: it connects the service, on
    // which the intents are performed, with the two ways of opening a window, by key and by
    // locator.
    const VelorametricsAppScene scene(appModel, preferences, service,
                                      {[this](std::string_view key) { windows.openWindow(key); },
                                       [this](const WindowLocator& locator) { windows.openWindow(locator); }});

    const struct {
        StatisticsViewer viewer;
        const char* name;
    } views[]{
        {StatisticsViewer::clusterSequence, "ClusterSequenceWindow"},
        {StatisticsViewer::moleculeSequence, "MoleculeSequenceWindow"},
        {StatisticsViewer::lineAreaSpeedDependence, "LineAreaSpeedDependenceWindow"},
        {StatisticsViewer::moleculeSpeedDependence, "MoleculeSpeedDependenceWindow"},
        {StatisticsViewer::compositionSpeedDependence, "CompositionSpeedDependenceWindow"},
    };
    for (const auto theme : {dataplot::PlotTheme::black, dataplot::PlotTheme::white}) {
        // Set before the windows of this pass open, so each is built under the theme its picture
        // is named after.
        preferences.setProjectPlotTheme(theme);
        const std::string suffix = theme == dataplot::PlotTheme::black ? "black" : "white";
        for (const auto& view : views) {
            SCOPED_TRACE(view.name);
            OpenStatisticsViewerIntent(view.viewer, document->project, shown).perform(service);
            settle();
            // Exactly one, because each pass ends by closing its window and settling. A leftover
            // would make the count 2, and front() could return the previous view.
            ASSERT_EQ(windows.locatorWindows().size(), 1u);
            QWidget* window = windows.locatorWindows().front();
            window->resize(900, 600);
            settle();
            const auto* missing = window->findChild<QLabel*>("missingDataMessage");
            ASSERT_TRUE(missing);
            // isHidden() reports whether the label itself was hidden, whatever the state of its
            // parents; isVisible() would also be false for a label in a window not yet on screen.
            EXPECT_TRUE(missing->isHidden()) << missing->text().toStdString();
            if (auto* cluster = dynamic_cast<ClusterSequenceWindow*>(window)) {
                ASSERT_TRUE(cluster->content());
                // This window needs a cluster family chosen before it has a sequence to plot. The
                // sodium-water one suits the spectrum selected above, and the plot data is read
                // only after settling.
                cluster->content()->model()->clusterSequence.send(ClusterType::wxNa());
                settle();
                EXPECT_TRUE(cluster->content()->model()->plotAction.value().plotData);
                cluster->content()->plotView()->graphView()->refresh();
            } else if (auto* molecule = dynamic_cast<MoleculeSequenceWindow*>(window)) {
                molecule->content()->plotView()->graphView()->refresh();
            } else if (auto* areas = dynamic_cast<LineAreaSpeedDependenceWindow*>(window)) {
                ASSERT_TRUE(areas->content()->model()->plotData);
                areas->content()->plotView()->graphView()->refresh();
            } else if (auto* sequences = dynamic_cast<MoleculeSpeedDependenceWindow*>(window)) {
                ASSERT_TRUE(sequences->content()->model()->plotData);
                // One series per impact: with every line identified no spectrum may drop out, so
                // 16 are expected.
                EXPECT_EQ(sequences->content()->model()->plotData->plotData.size(), static_cast<std::size_t>(impacts));
                sequences->content()->plotView()->graphView()->refresh();
            } else if (auto* composition = dynamic_cast<CompositionSpeedDependenceWindow*>(window)) {
                const auto& model = *composition->content()->model();
                EXPECT_FALSE(model.presentAlert.value()) << (model.alert ? model.alert->title : std::string());
                ASSERT_TRUE(model.plotData);
                composition->content()->plotView()->graphView()->refresh();
            }
            // The theme is part of the name, as in sample-ClusterSequenceWindow-black, so the
            // second pass does not overwrite the first: ten pictures in all.
            testsupport::writeScreenshot(*window, std::string("sample-") + view.name + "-" + suffix);
            windows.closeAll();
            settle();
        }
    }
    // Holds because identifyEveryLine worked on this document's history and not on one of its own.
    EXPECT_TRUE(document->history()->canUndo()) << "the identifications are the document's edits";
}

// Partly identified, as a campaign is on its way: the windows say what they need or show what
// they can, with no alert, and no failed fit passes for a result.
TEST_F(SampleDataSetStatistics, EveryWindowOnAPartlyIdentifiedSampleDataSet) {
    const auto file = folder.path / "impacts.h5";
    ASSERT_TRUE(testing::writeSampleDataSet(file, impacts));
    const auto project = testing::sampleProject(file);
    ASSERT_TRUE(project);
    const auto document = std::make_shared<VelorametricsDocument>(project);
    // Impacts 2, 5 and 8 keep their last two lines as imported; the others are identified.
    identifyEveryLine(document, [](std::size_t spectrum, std::size_t row) { return spectrum % 3 == 1 && spectrum < 9 && row >= 10; });
    if (HasFatalFailure()) return;
    // Index 1 is one of the three spectra left incomplete (1, 4 and 7), so the windows open on a
    // spectrum that itself holds unidentified lines.
    const auto shown = project->spectra()[1];
    project->windowState().selectedSpectrumIDSubject.send(shown->id());
    appModel.add(document);
    appModel.setCurrentDocument(document);
    const VelorametricsAppScene scene(appModel, preferences, service,
                                      {[this](std::string_view key) { windows.openWindow(key); },
                                       [this](const WindowLocator& locator) { windows.openWindow(locator); }});
    preferences.setProjectPlotTheme(dataplot::PlotTheme::black);
    for (const auto viewer : {StatisticsViewer::clusterSequence, StatisticsViewer::moleculeSequence,
                              StatisticsViewer::lineAreaSpeedDependence, StatisticsViewer::moleculeSpeedDependence,
                              StatisticsViewer::compositionSpeedDependence}) {
        SCOPED_TRACE(platform::description(viewer));
        OpenStatisticsViewerIntent(viewer, document->project, shown).perform(service);
        settle();
        ASSERT_EQ(windows.locatorWindows().size(), 1u);
        QWidget* window = windows.locatorWindows().front();
        window->resize(900, 600);
        settle();
        const auto* missing = window->findChild<QLabel*>("missingDataMessage");
        ASSERT_TRUE(missing);
        if (auto* composition = dynamic_cast<CompositionSpeedDependenceWindow*>(window)) {
            const auto& model = *composition->content()->model();
            EXPECT_FALSE(model.presentAlert.value()) << (model.alert ? model.alert->title : std::string());
            // The composition window is expected to explain itself in the label, not by an alert
            // or an empty plot.
            EXPECT_FALSE(missing->isHidden());
            const auto name = [&](std::size_t i) { return QString::fromStdString(project->spectra()[i]->name); };
            // The start of the text fixes the count and the first name. The other two names need
            // only occur somewhere after it, as the details in brackets are not compared.
            EXPECT_TRUE(missing->text().startsWith("3 selected spectra with an impact speed still hold unidentified "
                                                   "lines: " + name(1) + " (")) << missing->text().toStdString();
            EXPECT_TRUE(missing->text().contains(name(4)) && missing->text().contains(name(7)));
        } else if (auto* molecule = dynamic_cast<MoleculeSequenceWindow*>(window)) {
            const auto& model = *molecule->content()->model();
            EXPECT_FALSE(model.presentAlert.value());
            // An empty fit counts as failed only from four points on. With three points, or no
            // plot data at all, nothing is demanded; with four and no fitted curve, an annotation
            // has to be there.
            if (const auto& data = model.plotAction.value().plotData; data && data->xFit.empty() && data->x.size() >= 4) {
                EXPECT_FALSE(data->annotations.empty()) << "a fit that failed says so";
            }
        }
        // Each window class has its own content type, hence the generic parameter. A cast to a
        // class the window is not gives null and is skipped, so the five calls below can be made
        // for every viewer.
        const auto refresh = [window](auto* typed) {
            if (typed) typed->content()->plotView()->graphView()->refresh();
        };
        refresh(dynamic_cast<ClusterSequenceWindow*>(window));
        refresh(dynamic_cast<MoleculeSequenceWindow*>(window));
        refresh(dynamic_cast<LineAreaSpeedDependenceWindow*>(window));
        refresh(dynamic_cast<MoleculeSpeedDependenceWindow*>(window));
        refresh(dynamic_cast<CompositionSpeedDependenceWindow*>(window));
        // The separate prefix keeps these pictures from replacing those of the fully identified
        // data set.
        testsupport::writeScreenshot(*window, std::string("sample-partly-") + std::string(platform::description(viewer)));
        windows.closeAll();
        settle();
    }
}

} // namespace
} // namespace velorametrics
