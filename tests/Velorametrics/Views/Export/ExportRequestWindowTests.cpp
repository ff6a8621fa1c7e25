/*
 * Export requests are sent through one AppIntentService that two document windows share, once from
 * a button and several times from a command line, and the test checks that only the window whose
 * project is named acts. A CSV request travels from the service to the window, which raises its
 * flag, and the raised flag opens the sheet. A database request goes to the exporter instead, and
 * what the exporter throws comes back as an alert of that window. Both windows must exist before
 * the first request, because they subscribe in their constructors.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QUndoStack>

#include "../QtTestApplication.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/CommandLine/IntentCommandLine.hpp"
#include "Velorametrics/Views/Export/CSVExportView.hpp"

namespace velorametrics {
namespace {

/// A document window as far as export goes: its state's flag presents the CSV sheet, and it
/// carries out the export requests that name its project.
class DocumentWindow : public QWidget, public ExportDataWindow {
public:
    // Both subscriptions are kept as members, since they refer to this window, its flag and its
    // undo stack. Members are destroyed in reverse order of declaration, so `requests_` and
    // `sheet_` end before `undo_` and the flag they use; keep them declared last.
    DocumentWindow(AppIntentService& service, DatabaseExporter exporter) {
        project->setSpectra({Spectrum::makeUntitled()});
        sheet_ = presentCSVExportSheet(this, presentExportCSVDialogFlag, [this] { return project; }, &undo_, {},
                                       std::make_shared<ProjectEditHistory>(project));
        requests_ = observeExportDataIntents(service, *this, std::move(exporter));
        show();
    }
    // A request without a project matches no window, which is why the last request of the test
    // opens nothing.
    bool isProject(const std::optional<ProjectEntity>& entity) const override {
        return entity && entity->id == project->id;
    }
    void presentExportCSVDialog() override { presentExportCSVDialogFlag.send(true); }
    void presentAlert(platform::Alert alert) override { alerts.push_back(std::move(alert)); }
    // A closed sheet may still be a child of the window until Qt deletes it, so a hidden one
    // counts as no sheet.
    CSVExportView* sheet() const {
        const auto sheets = findChildren<CSVExportView*>();
        return sheets.isEmpty() || !sheets.front()->isVisible() ? nullptr : sheets.front();
    }

    std::shared_ptr<Project> project = std::make_shared<Project>();
    platform::Published<bool> presentExportCSVDialogFlag{false};
    std::vector<platform::Alert> alerts;

private:
    QUndoStack undo_;
    platform::Cancellable sheet_;
    platform::Cancellable requests_;
};

TEST(ExportRequests, ReachTheWindowOfTheirProjectFromButtonsAndTheCommandLine) {
    testsupport::qtApplication();
    AppIntentService service;
    std::vector<std::filesystem::path> copies;
    // The name check comes before the recording, so a refused copy leaves no entry in `copies`.
    const DatabaseExporter exporter = [&](const std::filesystem::path& to) {
        if (to.filename() == "taken.sqlite") throw std::runtime_error("The file exists.");
        copies.push_back(to);
    };
    DocumentWindow first(service, exporter), second(service, exporter);
    // Turns the id given on the command line into an open project; an id of neither window gives
    // null.
    const OpenProjectLookup open = [&](const platform::UUID& id) {
        for (auto* window : {&first, &second})
            if (window->project->id == id) return window->project;
        return std::shared_ptr<Project>();
    };

    ExportDataButton{ExportDataType::exportCSV, first.project}.click({}, service);
    EXPECT_NE(first.sheet(), nullptr);
    EXPECT_EQ(second.sheet(), nullptr);
    // Cancel must also lower the flag, not just hide the sheet, so that the state agrees with what
    // is shown.
    first.sheet()->cancelButton()->click();
    EXPECT_FALSE(first.presentExportCSVDialogFlag.value());

    const std::string id = second.project->id.uuidString();
    EXPECT_TRUE(performIntentFromCommandLine({"velorametrics", "--export-data", "exportCSV", "--project", id}, open,
                                             service));
    EXPECT_EQ(first.sheet(), nullptr);
    ASSERT_NE(second.sheet(), nullptr);
    EXPECT_EQ(second.sheet()->model().project(), second.project);

    EXPECT_TRUE(performIntentFromCommandLine(
        {"velorametrics", "--export-data", "exportReferenceDatabase", "--file", "/backups/ref.sqlite", "--project", id},
        open, service));
    EXPECT_TRUE(performIntentFromCommandLine(
        {"velorametrics", "--export-data", "exportReferenceDatabase", "--file", "/backups/taken.sqlite", "--project", id},
        open, service));
    // Two copies were requested but one path is recorded: the second request threw, and its text
    // became the message of the alert below.
    EXPECT_EQ(copies, std::vector<std::filesystem::path>{"/backups/ref.sqlite"});
    ASSERT_EQ(second.alerts.size(), 1u);
    EXPECT_EQ(second.alerts[0].title, "Failed to copy reference database!");
    EXPECT_EQ(second.alerts[0].message, "The file exists.");
    EXPECT_TRUE(first.alerts.empty());

    // No project named: no window acts.
    EXPECT_TRUE(performIntentFromCommandLine({"velorametrics", "--export-data", "exportCSV"}, open, service));
    EXPECT_EQ(first.sheet(), nullptr);
}

} // namespace
} // namespace velorametrics
