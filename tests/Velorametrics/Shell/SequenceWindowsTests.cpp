/*
 * Opens the statistics windows on a document filled with made-up water cluster lines and checks
 * what they show, when they close and where they are placed. The fixture stores the line types,
 * builds the spectrum and registers the window kinds; a test then opens the document, performs an
 * intent or builds a window directly, and calls settle() before looking at the result. Plots and
 * deletions arrive late, so a check made before settle() would see the earlier state. Closing is
 * driven by sending a project id through the app model's dismiss request.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "../Core/ModelFixtures.hpp"
#include "../Core/ReferenceDatabaseFixture.hpp"
#include "ProgramWindowsFixture.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppScene.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Shell/ProgramWindows.hpp"
#include "Velorametrics/Shell/WindowManager.hpp"
#include "Velorametrics/Views/Statistics/ClusterSequenceWindow.hpp"
#include "Velorametrics/Views/Statistics/CompositionSpeedDependenceWindow.hpp"
#include "Velorametrics/Views/Statistics/LineAreaSpeedDependenceWindow.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSequenceWindow.hpp"
#include "Velorametrics/Views/Statistics/MoleculeSpeedDependenceWindow.hpp"
#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"

namespace velorametrics {
namespace {

// Holds a document with one spectrum of six water cluster lines and no speed. Tests that need
// speeds or other lines build their own spectra and replace the project's before they look at a
// window.
class SequenceWindowsTest : public testing::ProgramWindowsFixture {
protected:
    // Builds from the bottom up: the water line type, the cluster type that refers to it, six line
    // types that refer to the cluster type, and lines that refer to those. Identifiers returned by
    // the database are used for the links, so a line leads back to its cluster through stored
    // rows. The document is filled but not opened; tests do that with open().
    SequenceWindowsTest() {
        const auto water = database.store(chemistry::LineType::water());
        cluster.name = "Water";
        cluster.clusterUUID = water.uuid;
        chemistry::ClusterTypeTable::insert(cluster, *database.database->database());
        std::vector<Line> lines;
        for (int n = 1; n <= 6; ++n) {
            auto type = chemistry::LineType::water();
            // A new identifier per turn makes six separate line types out of the same water
            // template.
            type.uuid = platform::UUID::random();
            type.clusterIon = chemistry::ClusterIon(std::nullopt, cluster.uuid, n);
            type = database.store(type);
            Line line;
            line.lineTypeUUID = type.uuid;
            // The masses run from 18 to 108 in steps of 18, and the type's mass equals the
            // measured one, so the lines have no mass offset.
            line.typeMass = line.massAtPeak = 18.0 * n;
            // A curve that falls with mass: about 391 at mass 18, 133 at mass 60 (400 / 3) and 1.3
            // at mass 108.
            line.area = 400.0 / (2 * std::pow(0.9, -(18.0 * n - 60)) + 1);
            line.deltaArea = 1.0;
            line.abundance = 1.0;
            // One line of the six, at mass 72, is marked as fitted, so the sequence contains both
            // sources.
            line.source = n == 4 ? LineDataSource::fitted : LineDataSource::data;
            lines.push_back(line);
        }
        // The last argument is the impact speed; leaving it empty makes this spectrum unfit for
        // the speed dependence windows.
        spectrum = std::make_shared<Spectrum>(platform::UUID::random(), lines, "S1", 4.71e-7, std::nullopt);
        spectrum->clusterSequence = cluster.uuid;
        const auto project = testing::writable(document->project);
        project->projectName = "P";
        project->setSpectra({spectrum});
        // A window that falls back to the current document shows the spectrum selected here, so
        // the selection must be set for such a window to find one.
        document->project->windowState().selectedSpectrumIDSubject.send(spectrum->id());
        // Done in the constructor so that the window kinds are known before a test asks for a
        // window by its locator.
        registerStatisticsWindows(windows, appModel, preferences);
    }
    // Windows are closed and their deferred deletions run while the document, the spectrum and the
    // database still exist. No event loop follows the test body, so the deletions have to be sent
    // by hand.
    ~SequenceWindowsTest() override {
        windows.closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The document is added first and then made current. Windows find their project among the
    // added documents, or else use the current one.
    void open(const std::shared_ptr<VelorametricsDocument>& doc) {
        appModel.add(doc);
        appModel.setCurrentDocument(doc);
    }
    /// Lets the plots arrive and the deferred deletions of closed windows run.
    void settle() {
        // This moves the test executor's clock and does not wait in real time. The deletions come
        // second, so windows closed by work that has just run are removed in the same call.
        executor->advance(0.2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    testing::ReferenceDatabaseFixture database;
    chemistry::ClusterType cluster;
    std::shared_ptr<Spectrum> spectrum;
    std::shared_ptr<VelorametricsDocument> document = std::make_shared<VelorametricsDocument>();
    // Points at the fixture's own preferences with a deleter that does nothing, because the
    // fixture owns them. Windows built directly in a test take their settings from here and must
    // be gone before the fixture is.
    std::shared_ptr<SequenceSettings> settings{&preferences, [](SequenceSettings*) {}};
};

// Follows two kinds of window from intent to dismissal: the same request twice gives one window,
// another viewer gives a second, and one dismissal removes both.
TEST_F(SequenceWindowsTest, OpenedThroughTheStatisticsIntentOncePerLocator) {
    open(document);
    // The scene gets the service through which the intents are performed, and two openers, one for
    // a key and one for a locator. Both lead to the fixture's window manager, where the test then
    // looks for the windows.
    const VelorametricsAppScene scene(appModel, preferences, service,
                                      {[this](std::string_view key) { windows.openWindow(key); },
                                       [this](const WindowLocator& locator) { windows.openWindow(locator); }});
    // Both turns name the same project and spectrum, so their locators are equal.
    for (int i = 0; i < 2; ++i) OpenStatisticsViewerIntent(StatisticsViewer::clusterSequence, document->project, spectrum).perform(service);
    settle();
    ASSERT_EQ(windows.locatorWindows().size(), 1u) << "an equal locator raises the open window";
    // The cast gives null for another kind of window, which the next assertion catches before the
    // pointer is used.
    auto* cluster = dynamic_cast<ClusterSequenceWindow*>(windows.locatorWindows()[0]);
    ASSERT_TRUE(cluster && cluster->content());
    EXPECT_EQ(cluster->windowTitle().toStdString(), "S1: Water Sequence");
    // "located" means the locator's own project was found open, as opposed to falling back to the
    // current document.
    EXPECT_EQ(cluster->branch(), SequenceWindowContent::Branch::located);
    // Pointers are compared: the window must show the document's spectrum object itself, not an
    // equal copy.
    EXPECT_EQ(cluster->content()->model()->spectrum, spectrum);

    OpenStatisticsViewerIntent(StatisticsViewer::moleculeSequence, document->project, spectrum).perform(service);
    settle();
    ASSERT_EQ(windows.locatorWindows().size(), 2u);
    auto* molecule = dynamic_cast<MoleculeSequenceWindow*>(windows.locatorWindows()[1]);
    ASSERT_TRUE(molecule && molecule->content());
    // This title carries the line type's name, while the cluster window's carries the cluster
    // type's name, "Water".
    EXPECT_EQ(molecule->windowTitle().toStdString(), "S1: " + chemistry::LineType::water().name() + " Sequence");

    // Another project's document going away leaves them; their own project's closes both.
    appModel.requestDismiss.send(platform::UUID::random());
    settle();
    EXPECT_EQ(windows.locatorWindows().size(), 2u);
    // Both locators name this project, so a single request has to close the two windows.
    appModel.requestDismiss.send(document->project->id);
    settle();
    EXPECT_TRUE(windows.locatorWindows().empty());
}

// A statistics window whose project goes while its save dialog runs (the document window's load
// failing, its close) is not deleted under the dialog's caller: the dialog ends as Cancel, and the
// window closes once the dialog has returned.
TEST_F(SequenceWindowsTest, AWindowWhoseProjectGoesUnderItsSaveDialogClosesOnceTheDialogHasReturned) {
    // The order matters throughout: window open, dialog running, project dismissed, dialog
    // returned, window gone.
    open(document);
    const VelorametricsAppScene scene(appModel, preferences, service,
                                      {[this](std::string_view key) { windows.openWindow(key); },
                                       [this](const WindowLocator& locator) { windows.openWindow(locator); }});
    OpenStatisticsViewerIntent(StatisticsViewer::clusterSequence, document->project, spectrum).perform(service);
    settle();
    ASSERT_EQ(windows.locatorWindows().size(), 1u);
    // A QPointer turns null when the widget is destroyed, so the window can be tested after its
    // deletion.
    const QPointer<QWidget> window(windows.locatorWindows()[0]);
    bool dismissed = false;
    QTimer dismissing;
    // choosePDFFile does not return while the dialog runs, so the dismissal has to come from a
    // timer served by the dialog's own event loop.
    QObject::connect(&dismissing, &QTimer::timeout, [&] {
        // Ticks before the file dialog has become the active modal widget do nothing, and the flag
        // keeps later ticks from sending the request again.
        if (dismissed || !qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) return;
        dismissed = true;
        appModel.requestDismiss.send(document->project->id);
    });
    dismissing.start(5);
    // The dialog gets no input from the test; it ends because of the dismissal and gives no file,
    // as Cancel would.
    EXPECT_FALSE(PDFSaveDialog(window).choosePDFFile("S1 Water Sequence"));
    EXPECT_TRUE(dismissed);
    // Checked before events are processed again: the window must still exist at the moment the
    // dialog's caller resumes.
    EXPECT_TRUE(window && window->isVisible()) << "the dialog's caller came back to its window";
    // The close is waited for in at most 100 rounds, ending as soon as the window is gone. Both
    // calls are needed: processEvents runs timers and queued calls, while settle() sends the
    // deferred deletions, which processEvents leaves alone here.
    for (int i = 0; i < 100 && window; ++i) {
        QCoreApplication::processEvents();
        settle();
    }
    EXPECT_TRUE(window.isNull());
}

// Takes one window through its branches: empty without a document, then current once one is open,
// and closed by the id in its locator even though it shows another project.
TEST_F(SequenceWindowsTest, AClosedProjectFollowsTheCurrentDocumentAndClosesOnlyWithItsOwn) {
    // Random identifiers, so the locator names a project and a spectrum that are not open.
    const ClusterSequenceWindowLocator gone{platform::UUID::random(), platform::UUID::random()};
    QWidget* window = windows.openWindow(gone);
    ASSERT_TRUE(window);
    auto* cluster = dynamic_cast<ClusterSequenceWindow*>(window);
    EXPECT_EQ(cluster->branch(), SequenceWindowContent::Branch::empty);
    EXPECT_FALSE(cluster->content()) << "no document at all: empty";

    // The window is already open here; it must notice the new current document by itself and
    // change from empty to current.
    open(document);
    settle();
    EXPECT_EQ(cluster->branch(), SequenceWindowContent::Branch::current);
    ASSERT_TRUE(cluster->content());
    EXPECT_EQ(cluster->content()->model()->spectrum, spectrum) << "the current project's selected spectrum";
    // Kept to compare addresses: making the same document current again must not rebuild the
    // content.
    auto* first = cluster->content();
    appModel.setCurrentDocument(document);
    EXPECT_EQ(cluster->content(), first) << "the same branch keeps its content";

    // The window shows this project, but its locator names the other one, so this request must
    // leave it open.
    appModel.requestDismiss.send(document->project->id);
    settle();
    EXPECT_EQ(windows.locatorWindows().size(), 1u) << "it closes only with its locator's project";
    appModel.requestDismiss.send(gone.id);
    settle();
    EXPECT_TRUE(windows.locatorWindows().empty());
}

// The windows are built on the stack without the window manager, so they are destroyed at the end
// of each turn and the next theme starts with new ones.
TEST_F(SequenceWindowsTest, Screenshots) {
    open(document);
    for (const auto theme : {dataplot::PlotTheme::black, dataplot::PlotTheme::white}) {
        // Set before the windows are built, so they are created under the theme being pictured.
        preferences.setProjectPlotTheme(theme);
        const std::string suffix = theme == dataplot::PlotTheme::black ? "black" : "white";
        ClusterSequenceWindow cluster(ClusterSequenceWindowLocator{document->project->id, spectrum->id()}, appModel,
                                      {settings, nullptr});
        MoleculeSequenceWindow molecule(MoleculeSequenceWindowLocator{document->project->id, spectrum->id()}, appModel,
                                        {settings, nullptr});
        // The casts give the list one element type; the two window classes differ.
        for (QWidget* window : {static_cast<QWidget*>(&cluster), static_cast<QWidget*>(&molecule)}) {
            window->resize(720, 480);
            window->show();
        }
        // Plots arrive during settle(), so the refresh and the pictures have to come after it.
        settle();
        cluster.content()->plotView()->graphView()->refresh();
        molecule.content()->plotView()->graphView()->refresh();
        testsupport::writeScreenshot(cluster, "ClusterSequenceWindow-" + suffix);
        testsupport::writeScreenshot(molecule, "MoleculeSequenceWindow-" + suffix);
    }
}

// Checks that one window gathers the selected spectra of a project, with one set of plot data per
// spectrum.
TEST_F(SequenceWindowsTest, SpeedDependenceWindowThroughTheIntentAndItsScreenshot) {
    // Three spectra at three speeds, each sequence a little steeper.
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int s = 0; s < 3; ++s) {
        auto lines = spectrum->lines();
        for (auto& line : lines) {
            // The lines are copies of the fixture's, so without new identifiers the three spectra
            // would share theirs.
            line.id = platform::UUID::random();
            // The base is 0.8, 0.7 and 0.6 in turn. The curves meet at mass 60 with 133 and part
            // beyond it: at mass 72 the first gives about 13.3 and the third about 0.43.
            line.area = 400.0 / (2 * std::pow(0.8 - 0.1 * s, -(line.mass() - 60)) + 1);
        }
        // The speeds are 5, 10 and 15 km/s.
        auto copy = std::make_shared<Spectrum>(platform::UUID::random(), lines, "S" + std::to_string(s + 1), 4.71e-7,
                                               customunits::measurement::kilometersPerSecond(5.0 + 5 * s));
        // The speed dependence windows use the selected spectra, so an unselected copy would not
        // be plotted.
        copy->isSelected = true;
        spectra.push_back(copy);
    }
    // This replaces the fixture's spectrum, which has no speed, so the project holds just these
    // three.
    testing::writable(document->project)->setSpectra(spectra);
    open(document);
    const VelorametricsAppScene scene(appModel, preferences, service,
                                      {[this](std::string_view key) { windows.openWindow(key); },
                                       [this](const WindowLocator& locator) { windows.openWindow(locator); }});
    // No spectrum is passed: this viewer covers the whole project, and its title has no spectrum
    // name in front.
    OpenStatisticsViewerIntent(StatisticsViewer::moleculeSpeedDependence, document->project, nullptr).perform(service);
    settle();
    ASSERT_EQ(windows.locatorWindows().size(), 1u);
    auto* window = dynamic_cast<MoleculeSpeedDependenceWindow*>(windows.locatorWindows()[0]);
    ASSERT_TRUE(window && window->content());
    EXPECT_EQ(window->branch(), SequenceWindowContent::Branch::located);
    EXPECT_EQ(window->windowTitle().toStdString(), chemistry::LineType::water().name() + " Sequence Speed Dependence");
    window->resize(720, 480);
    settle();
    window->content()->plotView()->graphView()->refresh();
    // Asserted before use, since the plot data is optional and would be empty if the calculation
    // had not arrived.
    ASSERT_TRUE(window->content()->model()->plotData);
    EXPECT_EQ(window->content()->model()->plotData->plotData.size(), 3u);
    testsupport::writeScreenshot(*window, "MoleculeSpeedDependenceWindow");

    appModel.requestDismiss.send(platform::UUID::random());
    settle();
    EXPECT_EQ(windows.locatorWindows().size(), 1u);
    appModel.requestDismiss.send(document->project->id);
    settle();
    EXPECT_TRUE(windows.locatorWindows().empty());

    // A locator of a project that is not open shows the current document's project.
    MoleculeSpeedDependenceWindow other(MoleculeSpeedDependenceWindowLocator{platform::UUID::random()}, appModel,
                                        {settings, nullptr});
    // The dismissal closed the window but left the document current in the app model, so a window
    // with an unknown project still finds something to show.
    EXPECT_EQ(other.branch(), SequenceWindowContent::Branch::current);
    EXPECT_EQ(other.content()->model()->project, document->project);
}

// Two cluster types are needed because line areas are compared with those of a reference cluster;
// the fixture alone provides just water.
TEST_F(SequenceWindowsTest, LineAreaAndCompositionWindowsThroughTheIntentAndTheirScreenshots) {
    // A second cluster type beside water, and three spectra at three speeds whose ratios grow.
    chemistry::ClusterType heavy;
    heavy.name = "Heavy";
    // Both cluster types refer to the same stored line type, so they differ by their own
    // identifier, name and colour.
    heavy.clusterUUID = cluster.clusterUUID;
    heavy.color = platform::PlatformColor::sRGB(0.9, 0.5, 0.1, 1.0);
    chemistry::ClusterTypeTable::insert(heavy, *database.database->database());
    std::vector<Line> heavyLines;
    // Three lines at masses 40, 80 and 120 with areas 50, 25 and about 16.7.
    for (int n = 1; n <= 3; ++n) {
        auto type = chemistry::LineType::water();
        type.uuid = platform::UUID::random();
        type.setMass(40.0 * n);
        type.clusterIon = chemistry::ClusterIon(std::nullopt, heavy.uuid, n);
        Line line;
        // The line takes the identifier of the type as the database returned it, so the line can
        // be resolved later.
        line.lineTypeUUID = database.store(type).uuid;
        line.typeMass = line.massAtPeak = 40.0 * n;
        line.area = 50.0 / n;
        line.deltaArea = 2.0;
        heavyLines.push_back(line);
    }
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int s = 0; s < 3; ++s) {
        auto lines = spectrum->lines();
        // The factor is 1.0, 1.4 and 1.8 in turn. It is applied before the heavy lines are added,
        // so water grows while the reference stays the same and the ratio rises with speed.
        for (auto& line : lines) line.area *= 1.0 + 0.4 * s;
        lines.insert(lines.end(), heavyLines.begin(), heavyLines.end());
        // Run after the heavy lines are appended, so that their copies in the three spectra get
        // separate identifiers as well.
        for (auto& line : lines) line.id = platform::UUID::random();
        // The speeds are 4, 10 and 16 km/s.
        auto copy = std::make_shared<Spectrum>(platform::UUID::random(), lines, "S" + std::to_string(s + 1), 4.71e-7,
                                               customunits::measurement::kilometersPerSecond(4.0 + 6 * s));
        copy->isSelected = true;
        spectra.push_back(copy);
    }
    testing::writable(document->project)->setSpectra(spectra);
    open(document);
    const VelorametricsAppScene scene(appModel, preferences, service,
                                      {[this](std::string_view key) { windows.openWindow(key); },
                                       [this](const WindowLocator& locator) { windows.openWindow(locator); }});
    OpenStatisticsViewerIntent(StatisticsViewer::lineAreaSpeedDependence, document->project, nullptr).perform(service);
    OpenStatisticsViewerIntent(StatisticsViewer::compositionSpeedDependence, document->project, nullptr).perform(service);
    settle();
    ASSERT_EQ(windows.locatorWindows().size(), 2u);
    LineAreaSpeedDependenceWindow* lineArea = nullptr;
    CompositionSpeedDependenceWindow* composition = nullptr;
    // The windows are found by type, so the test does not depend on their order. A kind that is
    // absent leaves its pointer null for the assertions below.
    for (auto* window : windows.locatorWindows()) {
        if (auto* w = dynamic_cast<LineAreaSpeedDependenceWindow*>(window)) lineArea = w;
        if (auto* w = dynamic_cast<CompositionSpeedDependenceWindow*>(window)) composition = w;
    }
    ASSERT_TRUE(lineArea && lineArea->content());
    ASSERT_TRUE(composition && composition->content());
    EXPECT_EQ(lineArea->windowTitle().toStdString(), "Line Area Speed Dependence");
    EXPECT_EQ(composition->windowTitle().toStdString(), "Composition Speed Dependence");
    // The test never sets these two values; they are filled in through the opening of the windows.
    // One cluster type becomes the reference and the other is left to be compared with it.
    EXPECT_EQ(document->project->speedStatisticsReferenceCluster, heavy.uuid) << "the first cluster line";
    EXPECT_EQ(document->project->speedStatisticsClusters, (std::vector{cluster.uuid}));
    for (QWidget* window : {static_cast<QWidget*>(lineArea), static_cast<QWidget*>(composition)}) window->resize(720, 480);
    settle();
    lineArea->content()->plotView()->graphView()->refresh();
    composition->content()->plotView()->graphView()->refresh();
    ASSERT_TRUE(lineArea->content()->model()->plotData);
    // One entry, for water: the reference cluster gets no curve of its own.
    EXPECT_EQ(lineArea->content()->model()->plotData->plotData.size(), 1u);
    ASSERT_TRUE(composition->content()->model()->plotData);
    // Nothing is waiting to be shown, so the composition was calculated without an alert.
    EXPECT_FALSE(composition->content()->model()->presentAlert.value());
    testsupport::writeScreenshot(*lineArea, "LineAreaSpeedDependenceWindow");
    testsupport::writeScreenshot(*composition, "CompositionSpeedDependenceWindow");

    // One request closes both, because each locator names this project.
    appModel.requestDismiss.send(document->project->id);
    settle();
    EXPECT_TRUE(windows.locatorWindows().empty());
}


// Each case puts spectra into the open document, opens one viewer, reads its message and closes it
// again, so the next case starts without windows. Placement on the screen is checked on the way.
TEST_F(SequenceWindowsTest, EachWindowSaysWhatItLacksOpensInsideTheScreenAndClosesWithTheShortcut) {
    // Lines without a cluster ion, as the shipped database's line types are, and no speeds.
    auto plain = chemistry::LineType::fromDescriptiveString("Na", std::nullopt, customunits::IonType::cation);
    plain = database.store(plain);
    Line line;
    line.lineTypeUUID = plain.uuid;
    line.typeMass = line.massAtPeak = 23.0;
    line.area = 10.0;
    line.abundance = 1.0;
    auto bare = std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{line}, "S1", 4.71e-7,
                                           std::nullopt);
    bare->isSelected = true;
    testing::writable(document->project)->setSpectra({bare});
    document->project->windowState().selectedSpectrumIDSubject.send(bare->id());
    open(document);
    const VelorametricsAppScene scene(appModel, preferences, service,
                                      {[this](std::string_view key) { windows.openWindow(key); },
                                       [this](const WindowLocator& locator) { windows.openWindow(locator); }});
    // With speeds: the water clusters alone have no reference to be compared with, and lines
    // that name no line type make no composition.
    auto fast = std::make_shared<Spectrum>(platform::UUID::random(), spectrum->lines(), "S2", 4.71e-7,
                                           customunits::measurement::kilometersPerSecond(9.5));
    // No line type identifier is set here, while the line after it has one that leads nowhere;
    // neither can count as identified.
    Line unnamed;
    unnamed.typeMass = unnamed.massAtPeak = 40.0;
    unnamed.area = 3.0;
    // As the import gives a line: a line type identifier of its own, which no database holds.
    Line imported;
    imported.lineTypeUUID = platform::UUID::random();
    imported.typeMass = imported.massAtPeak = 23.0;
    imported.area = 2.0;
    auto unidentified = std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{unnamed, imported},
                                                   "S3", 4.71e-7, customunits::measurement::kilometersPerSecond(4.5));
    // The first spectrum of a case is also the one passed to the intent. The text is the beginning
    // of the expected message, not necessarily the whole of it.
    const struct {
        StatisticsViewer viewer;
        std::vector<std::shared_ptr<Spectrum>> spectra;
        const char* says;
    } cases[]{
        {StatisticsViewer::clusterSequence, {bare},
         "No cluster lines in this spectrum: identify lines with line types that "
         "have a cluster ion (line type editor, Cluster tab) to see a sequence"},
        {StatisticsViewer::moleculeSequence, {bare},
         "No cluster lines in this project: identify lines with line types that "
         "have a cluster ion (line type editor, Cluster tab) to see a molecule "
         "sequence"},
        {StatisticsViewer::moleculeSpeedDependence, {bare}, "No selected spectrum of this project has an impact speed"},
        {StatisticsViewer::lineAreaSpeedDependence, {bare}, "No selected spectrum of this project has an impact speed"},
        {StatisticsViewer::compositionSpeedDependence, {bare},
         "No selected spectrum of this project has an impact speed"},
        {StatisticsViewer::lineAreaSpeedDependence, {fast, bare},
         "Only one cluster type (Water) among the lines of this project: the line areas are compared with those of "
         "a reference cluster type"},
        {StatisticsViewer::compositionSpeedDependence, {unidentified, bare},
         "No identified lines in the selected spectra with an impact speed"},
    };
    // Numbers the pictures. The line area viewer comes up as cases 4 and 6 under the same
    // description, and without the number the later picture would replace the earlier one.
    int shown = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::description(c.viewer));
        // The document stays open while its spectra are exchanged; the window for the case is
        // opened afterwards and so starts from the new ones.
        testing::writable(document->project)->setSpectra(c.spectra);
        OpenStatisticsViewerIntent(c.viewer, document->project, c.spectra.front()).perform(service);
        settle();
        ASSERT_EQ(windows.locatorWindows().size(), 1u);
        QWidget* window = windows.locatorWindows()[0];
        // The label is looked up by its object name, so it is found wherever it sits in the
        // window's layout.
        const auto* message = window->findChild<QLabel*>("missingDataMessage");
        ASSERT_TRUE(message);
        // isHidden tells whether the label itself was hidden, which a window does when it has data
        // to show.
        EXPECT_FALSE(message->isHidden());
        EXPECT_TRUE(message->text().startsWith(QString::fromUtf8(c.says))) << message->text().toStdString();
        testsupport::writeScreenshot(*window, "statistics-lacking-" + std::to_string(++shown) + "-" +
                                                  std::string(platform::description(c.viewer)));

        // The frame is compared, not the content, so a title bar outside the screen would fail
        // too.
        const QRect screen = window->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << "opens inside the screen";
        // The action is recognised by the platform's standard Close shortcut and not by its text.
        QAction* close = nullptr;
        for (QAction* action : window->actions())
            if (action->shortcuts().contains(QKeySequence(QKeySequence::Close))) close = action;
        ASSERT_TRUE(close) << "Ctrl+W closes it";
        // Triggered directly, so the check does not depend on which window has the keyboard focus.
        close->trigger();
        settle();
        EXPECT_TRUE(windows.locatorWindows().empty());
    }

    // A window placed partly below the screen is moved inside it.
    QWidget low;
    low.resize(400, 300);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // With its top 100 pixels above the lower edge and a height of 300, about 200 pixels of the
    // window lie below the screen.
    low.move(screen.left() + 10, screen.bottom() - 100);
    low.show();
    WindowManager::keepOnScreen(&low);
    EXPECT_TRUE(screen.contains(low.frameGeometry()));
}

// Every kind of window opens through one placement: wholly on the screen of the window it comes
// from, a step from it, at its content's size as far as the screen allows; a place of its own
// is kept only while it lies wholly on a screen.
TEST_F(SequenceWindowsTest, EveryWindowOpensWhollyOnTheScreenOfItsOrigin) {
    // The expected places are worked out from the available area, which leaves out panels and the
    // like, so the test does not assume a particular screen size.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget origin;
    origin.resize(600, 400);
    origin.move(screen.right() - 300, screen.bottom() - 200); // half off, as a user may leave it
    origin.show();

    QWidget statistics;
    // Resized but never moved, so this window has no place of its own and takes one from its
    // origin. Its size fits the screen and must come through unchanged.
    statistics.resize(640, 480);
    WindowManager::placeOnScreen(&statistics, &origin);
    EXPECT_TRUE(screen.contains(statistics.frameGeometry())) << "beside its origin, still on the screen";
    EXPECT_EQ(statistics.size(), QSize(640, 480));

    QWidget wide; // asks more than the screen holds
    // The small minimum lets the window shrink; it asks for 400 pixels more than the screen's
    // width and 300 more than its height.
    wide.setMinimumSize(100, 100);
    wide.resize(screen.width() + 400, screen.height() + 300);
    WindowManager::placeOnScreen(&wide, &origin);
    EXPECT_TRUE(screen.contains(wide.frameGeometry()));

    QWidget restored; // a frame left half off the screen, by another screen's layout
    // Starting 100 pixels from the right edge with a width of 500, about 400 pixels lie outside.
    // The window has a place of its own, but not one that may be kept.
    restored.setGeometry(screen.right() - 100, screen.top() + 50, 500, 300);
    WindowManager::placeOnScreen(&restored, nullptr);
    EXPECT_TRUE(screen.contains(restored.frameGeometry()));
    QWidget kept;
    // This place lies wholly on the screen, so it wins over the origin passed along with it.
    kept.setGeometry(screen.left() + 40, screen.top() + 60, 300, 200);
    WindowManager::placeOnScreen(&kept, &origin);
    EXPECT_EQ(kept.geometry(), QRect(screen.left() + 40, screen.top() + 60, 300, 200)) << "where the user left it";

    // Neither resized nor moved: the size has to come from the content's minimum, and there is no
    // origin to start from.
    QLabel content(QString(60, QChar('x')));
    content.setMinimumSize(500, 320);
    WindowManager::placeOnScreen(&content, nullptr);
    EXPECT_GE(content.width(), 500) << "no smaller than its content needs";
    EXPECT_GE(content.height(), 320);
}

// A load of fifty curves in one window, pictured so that the legend can be looked at; the
// assertions cover the number of plot data sets.
TEST_F(SequenceWindowsTest, TheSpeedDependenceLegendOfFiftySpectra) {
    // Fifty spectra at speeds from 2 to 40 km/s with digits a formatter must round.
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int s = 0; s < 50; ++s) {
        auto lines = spectrum->lines();
        for (auto& line : lines) {
            line.id = platform::UUID::random();
            // The base falls from 0.9 to 0.41, so the curves grow steeper with speed. For the last
            // spectrum the area at mass 108 is about 5e-17: very small, but still above zero.
            line.area = 400.0 / (2 * std::pow(0.9 - 0.01 * s, -(line.mass() - 60)) + 1);
        }
        // Steps of 38 / 49 km/s: the second spectrum has 2.7755..., and the last reaches 40.
        auto copy = std::make_shared<Spectrum>(platform::UUID::random(), lines, "S" + std::to_string(s + 1), 4.71e-7,
                                               customunits::measurement::kilometersPerSecond(2.0 + 38.0 * s / 49.0));
        copy->isSelected = true;
        spectra.push_back(copy);
    }
    testing::writable(document->project)->setSpectra(spectra);
    open(document);
    // Built directly with the document's own id, so it takes the located branch without a scene or
    // an intent.
    MoleculeSpeedDependenceWindow window(MoleculeSpeedDependenceWindowLocator{document->project->id}, appModel,
                                         {settings, nullptr});
    window.resize(900, 600);
    window.show();
    settle();
    ASSERT_TRUE(window.content());
    // Refreshed after settle(), when the plots have arrived, so the picture shows them.
    window.content()->plotView()->graphView()->refresh();
    // A reference into the window's model, valid as long as the window keeps its content.
    const auto& data = window.content()->model()->plotData;
    ASSERT_TRUE(data);
    ASSERT_EQ(data->plotData.size(), 50u);
    testsupport::writeScreenshot(window, "MoleculeSpeedDependenceWindow-fifty");
}

} // namespace
} // namespace velorametrics
