/*
 * Checks the sheet that exports a project's lines as CSV, and the flag of a window that opens and
 * closes it. In the fixture, sheet() opens a view whose file dialog is replaced by a function with
 * a fixed answer. Toggles change only the choice held by the sheet, with undo steps on undo_.
 * Export stores that choice in the project and, if there is a spectrum, asks for a path and writes
 * the file. The last test drives presentCSVExportSheet through a published flag and the window's
 * queue of requests.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>

#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Foundation/Files.hpp"
#include "../QtTestApplication.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Export/CSVExportColumns.hpp"
#include "UIExtensions/Presenter.hpp"
#include "Velorametrics/Views/Export/CSVExportView.hpp"

namespace velorametrics {
namespace {

using Item = CSVExportItem;

class CSVExportSheet : public ::testing::Test {
protected:
    CSVExportSheet() {
        testsupport::qtApplication();
        Line line;
        line.typeMass = 16.0;
        line.area = 1234.5;
        auto spectrum = Spectrum::makeUntitled();
        // The slash is there for the export test: it has to become a dash in the proposed file
        // name, while the note in the sheet shows the name as it is.
        spectrum->name = "Impact 7/2";
        spectrum->setLines({line});
        spectrum->area = 4938.0;
        project_->setSpectra({spectrum});
    }

    /// A sheet whose file dialog answers with `answer`, recording what it proposed.
    std::unique_ptr<CSVExportView> sheet(std::optional<std::filesystem::path> answer) {
        auto view = std::make_unique<CSVExportView>(
            project_, &undo_, nullptr,
            [this, answer](const QString& proposed) {
                // Recorded before the answer is given, so an empty proposals_ means that the
                // dialog was not asked for at all.
                proposals_.push_back(proposed.toStdString());
                return answer;
            },
            std::make_shared<ProjectEditHistory>(project_));
        view->open();
        return view;
    }
    // Goes through csvColumnOrder, so the result has the order of the columns in the file and not
    // that of the clicks or of the toggles on the sheet. Time, for one, comes before mass here but
    // after it on the sheet.
    std::vector<Item> checked(const CSVExportView& view) const {
        std::vector<Item> items;
        for (const auto item : csvColumnOrder)
            if (view.toggle(item)->isChecked()) items.push_back(item);
        return items;
    }

    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install(); // Export's edit
    std::shared_ptr<Project> project_ = std::make_shared<Project>();
    QUndoStack undo_;
    std::vector<std::string> proposals_;
    testsupport::TemporaryFolder folder_;
};

TEST_F(CSVExportSheet, ShowsTheStoredChoiceAndUndoesEachToggle) {
    auto view = sheet(std::nullopt);
    std::vector<std::string> titles;
    for (const auto item : csvToggleOrder) titles.push_back(view->toggle(item)->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Specie", "Mass", "Time", "Abundance", "Sensitivity", "Area",
                                                "Relative Area", "Height"}));
    // A new project starts with these three chosen.
    EXPECT_EQ(checked(*view), (std::vector<Item>{Item::lineName, Item::mass, Item::area}));
    EXPECT_TRUE(view->exportButton()->isEnabled());
    EXPECT_GE(view->width(), 400);
    testsupport::writeScreenshot(*view, "csv-export-sheet");

    // Each click is an undo step of its own. Area is clicked last, so its name is on top of the
    // stack, and a single undo turns on area alone.
    for (const auto item : {Item::lineName, Item::mass, Item::area}) view->toggle(item)->click();
    EXPECT_FALSE(view->exportButton()->isEnabled()); // all off: gray and disabled
    EXPECT_EQ(undo_.undoText(), "Export Area");
    testsupport::writeScreenshot(*view, "csv-export-sheet-nothing-chosen");
    undo_.undo();
    EXPECT_TRUE(view->toggle(Item::area)->isChecked());
    EXPECT_EQ(undo_.undoText(), "Export Type Mass");
    // Area is on again from the undo, so this click makes two. The new step also drops the undone
    // one from the stack, as QUndoStack does on each push.
    view->toggle(Item::relativeArea)->click();
    EXPECT_EQ(checked(*view), (std::vector<Item>{Item::area, Item::relativeArea}));

    view->selectAllButton()->click();
    EXPECT_EQ(checked(*view).size(), 8u);
    EXPECT_EQ(project_->csvExportItems.size(), 3u); // nothing stored before Export

    // The window's undo stack outlives the sheet: its steps then change nothing.
    view->cancelButton()->click();
    view.reset();
    // The steps are still on undo_ although their sheet is destroyed, so running them must neither
    // need the view nor reach the project.
    undo_.undo();
    undo_.redo();
    EXPECT_EQ(project_->csvExportItems.size(), 3u);
}

TEST_F(CSVExportSheet, ExportWritesTheTextAndCloses) {
    project_->projectName = "Untitled";
    const auto path = folder_.path / "lines.csv";
    const auto view = sheet(path);
    view->toggle(Item::timeOfFlight)->click();
    view->exportButton()->click();
    // The file and the sheet name the spectrum whose lines are written.
    EXPECT_EQ(proposals_, std::vector<std::string>{"Untitled Impact 7-2.csv"});
    EXPECT_EQ(view->exportNote()->text(), "Exports the lines of the project's first spectrum, \"Impact 7/2\".");
    const auto bytes = platform::readWholeFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "???, 1.884, 16.000, 1234.5\n");
    EXPECT_EQ(view->result(), QDialog::Accepted);
    EXPECT_FALSE(view->isVisible());
    // The size counts stored entries and not chosen columns. After Export there are eight, while
    // the next sheet shows just four checked.
    EXPECT_EQ(project_->csvExportItems.size(), 8u);

    // A new presentation shows what the last Export stored.
    const auto again = sheet(std::nullopt);
    EXPECT_EQ(checked(*again), (std::vector<Item>{Item::lineName, Item::timeOfFlight, Item::mass, Item::area}));
}

TEST_F(CSVExportSheet, AFailedWriteKeepsTheSheetOpenWithAnAlert) {
    // The folder "missing" is never made, so the file cannot be opened for writing.
    const auto view = sheet(folder_.path / "missing" / "lines.csv");
    view->exportButton()->click();
    ASSERT_NE(view->alertBox(), nullptr);
    EXPECT_EQ(view->alertBox()->windowTitle(), "Failed to save data as CSV");
    EXPECT_EQ(view->alertBox()->text(), "Failed to save data as CSV");
    EXPECT_TRUE(view->alertBox()->informativeText().contains("lines.csv"));
    // The alert lives in the model and the box shows it. OK has to clear the flag, the alert and
    // the box together, or the model would still report a failure that the user has dismissed.
    ASSERT_TRUE(view->model().alert);
    EXPECT_TRUE(view->model().presentAlert.value());
    EXPECT_TRUE(view->isVisible());
    testsupport::writeScreenshot(*view->alertBox(), "csv-export-alert");

    view->alertBox()->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(view->model().presentAlert.value());
    EXPECT_FALSE(view->model().alert);
    EXPECT_EQ(view->alertBox(), nullptr);
}

TEST_F(CSVExportSheet, CancelAndAProjectWithoutSpectraStoreOrWriteNothing) {
    const auto view = sheet(folder_.path / "never.csv");
    // The choice is changed first, so that Cancel has something to discard. The three stored
    // entries below show that it did.
    view->toggle(Item::height)->click();
    view->cancelButton()->click();
    EXPECT_EQ(view->result(), QDialog::Rejected);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(project_->csvExportItems.size(), 3u);

    // Without a spectrum there are no lines to write, but storing the choice does not depend on
    // that. An unchanged choice leaves the three entries, and one with height added makes eight.
    project_->setSpectra({});
    const auto empty = sheet(folder_.path / "never.csv");
    empty->exportButton()->click();
    EXPECT_EQ(project_->csvExportItems.size(), 3u) << "the stored choice again: nothing to store";
    empty->toggle(Item::height)->click();
    empty->exportButton()->click();
    EXPECT_TRUE(proposals_.empty()); // no file dialog
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(std::filesystem::exists(folder_.path / "never.csv"));
    EXPECT_EQ(project_->csvExportItems.size(), 8u); // a new choice is stored all the same

    // Sets the state of a running export by hand, to see that button and toggles are disabled
    // during it.
    empty->model().isExporting.send(true);
    EXPECT_FALSE(empty->exportButton()->isEnabled());
    EXPECT_FALSE(empty->toggle(Item::mass)->isEnabled());
}

} // namespace
} // namespace velorametrics

namespace velorametrics {
namespace {

TEST(CSVExportSheetPresentation, FollowsTheWindowsFlag) {
    testsupport::qtApplication();
    QWidget window;
    window.show();
    auto project = std::make_shared<Project>();
    project->setSpectra({Spectrum::makeUntitled()});
    platform::Published<bool> isPresented{false};
    // Finds each sheet that is still a child of the window, hidden ones included, so a closed
    // sheet counts until it is deleted.
    const auto sheets = [&] { return window.findChildren<CSVExportView*>(); };
    auto subscription = presentCSVExportSheet(&window, isPresented, [&] { return project; }, nullptr,
                                              [](const QString&) { return std::nullopt; },
                                              std::make_shared<ProjectEditHistory>(project));
    EXPECT_TRUE(sheets().isEmpty());

    isPresented.send(true);
    ASSERT_EQ(sheets().size(), 1);
    EXPECT_TRUE(sheets().front()->isVisible());
    EXPECT_EQ(sheets().front()->model().project(), project);
    sheets().front()->cancelButton()->click();
    EXPECT_FALSE(isPresented.value()); // closing the sheet clears the flag

    isPresented.send(true);
    // Carries out deletions that are still pending. Without it the sheet closed above could be
    // counted along with the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(sheets().size(), 1); // a new sheet; the closed one is gone
    // The flag works in both directions: Cancel cleared it above, and clearing it here closes the
    // sheet.
    isPresented.send(false);
    EXPECT_FALSE(sheets().front()->isVisible());

    // A request waits behind what the window shows; ending the subscription takes it back and
    // leaves the flag alone (its owner may be gone).
    auto& queue = uiextensions::presenterFor(&window).queue();
    // The alert takes the front of the queue, so the request for the sheet that follows is the
    // second of two and no sheet is shown yet.
    queue.alert({"Busy", ""});
    isPresented.send(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto shownSheet = [&] { return uiextensions::shownSheet(&window, csvExportSheetName); };
    EXPECT_FALSE(shownSheet());
    ASSERT_EQ(queue.requests().size(), 2u);
    subscription.cancel();
    EXPECT_TRUE(isPresented.value());
    // Ends the alert, which is the moment when a request still waiting would have its turn.
    queue.finish();
    EXPECT_TRUE(queue.isEmpty()) << "no sheet follows the alert";
    EXPECT_FALSE(shownSheet());
}

} // namespace
} // namespace velorametrics
