/*
 * Sends export requests through an intent service and checks which window acts on them. An intent
 * carries a type, an optional file and an optional project; performing it reaches the observers
 * registered with the service, and each observer is bound to one window. Outcomes are read from
 * the fake window's dialog counter and alert list and from the paths handed to the exporter. The
 * last test checks names, titles and entities without a service or a window.
 */
#include <gtest/gtest.h>

#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {
namespace {

/// A document window as far as export requests go.
struct FakeWindow : ExportDataWindow {
    // Each window makes its own project; the routing test relies on two such projects having
    // different ids.
    std::shared_ptr<Project> project = std::make_shared<Project>();
    int csvDialogs = 0;
    std::vector<platform::Alert> alerts;

    // An absent entity matches no window, so a request without a project is declined here.
    bool isProject(const std::optional<ProjectEntity>& entity) const override {
        return entity && entity->id == project->id;
    }
    void presentExportCSVDialog() override { ++csvDialogs; }
    void presentAlert(platform::Alert alert) override { alerts.push_back(std::move(alert)); }
};

TEST(ExportDataIntent, RequestsReachOnlyTheWindowOfTheirProject) {
    AppIntentService service;
    FakeWindow first, second;
    // Declared before the observers, because locals go in reverse order and the exporter writes
    // into this list by reference.
    std::vector<std::filesystem::path> copies;
    const DatabaseExporter exporter = [&](const std::filesystem::path& to) { copies.push_back(to); };
    auto a = observeExportDataIntents(service, first, exporter);
    auto b = observeExportDataIntents(service, second, exporter);

    ExportDataIntent(ExportDataType::exportCSV, std::nullopt, second.project).perform(service);
    EXPECT_EQ(first.csvDialogs, 0);
    EXPECT_EQ(second.csvDialogs, 1);

    ExportDataIntent(ExportDataType::exportReferenceDatabase, "/tmp/copy.sqlite", first.project).perform(service);
    // Without a file there is no destination: the exporter is not called and the list keeps its
    // one path.
    ExportDataIntent(ExportDataType::exportReferenceDatabase, std::nullopt, first.project).perform(service); // no file
    EXPECT_EQ(copies, (std::vector<std::filesystem::path>{"/tmp/copy.sqlite"}));

    // No project, or a project no window shows: nothing happens.
    ExportDataIntent(ExportDataType::exportCSV, std::nullopt, nullptr).perform(service);
    ExportDataIntent(ExportDataType::exportCSV, std::nullopt, std::make_shared<Project>()).perform(service);
    ExportDataIntent().perform(service);
    // The sum is still the one dialog of the first request.
    EXPECT_EQ(first.csvDialogs + second.csvDialogs, 1);
    EXPECT_TRUE(first.alerts.empty() && second.alerts.empty());

    // A closed window hears nothing more.
    b.cancel();
    ExportDataIntent(ExportDataType::exportCSV, std::nullopt, second.project).perform(service);
    EXPECT_EQ(second.csvDialogs, 1);
}

TEST(ExportDataIntent, AFailedCopyEndsInTheWindowsAlert) {
    FakeWindow window;
    const ExportDataIntent intent(ExportDataType::exportReferenceDatabase, "/nowhere/reference.sqlite", window.project);
    // Calls the handler directly, without a service. The exporter's exception must not escape it;
    // its text becomes the alert's message.
    handleExportDataIntent(intent, window, [](const std::filesystem::path&) {
        throw std::runtime_error("The folder \u201Cnowhere\u201D does not exist.");
    });
    ASSERT_EQ(window.alerts.size(), 1u);
    EXPECT_EQ(window.alerts[0].title, "Failed to copy reference database!");
    EXPECT_EQ(window.alerts[0].message, "The folder \u201Cnowhere\u201D does not exist.");
    EXPECT_EQ(window.csvDialogs, 0);
}

TEST(ExportDataIntent, TypesEntitiesAndTitles) {
    EXPECT_EQ(platform::enumFromText<ExportDataType>("exportCSV"), ExportDataType::exportCSV);
    EXPECT_EQ(platform::enumFromText<ExportDataType>("exportReferenceDatabase"), ExportDataType::exportReferenceDatabase);
    // Names match as a whole and by case.
    for (const char* other : {"ExportCSV", "exportcsv", "CSV", ""}) EXPECT_FALSE(platform::enumFromText<ExportDataType>(other));
    EXPECT_EQ(platform::allCases<ExportDataType>(),
              (std::vector<ExportDataType>{ExportDataType::exportCSV, ExportDataType::exportReferenceDatabase}));
    EXPECT_EQ(displayTitle(ExportDataType::exportReferenceDatabase), "Reference Database");
    EXPECT_EQ(exportDataButtonTitle(ExportDataType::exportCSV), "CSV...");
    EXPECT_EQ(exportDataButtonTitle(ExportDataType::exportReferenceDatabase), "Reference Database ...");

    auto project = std::make_shared<Project>();
    project->projectName = "Impacts";
    const ExportDataIntent intent(ExportDataType::exportReferenceDatabase, "/a/b.sqlite", project);
    EXPECT_EQ(intent.title(), "Export Data");
    // The entity's name is the last part of the path: "/a/b.sqlite" gives "b.sqlite".
    EXPECT_EQ(intent.file, (URLEntity{"/a/b.sqlite", "b.sqlite"}));
    EXPECT_EQ(intent.project, (ProjectEntity{project->id, "Impacts"}));
    const ExportDataIntent empty;
    EXPECT_FALSE(empty.dataType || empty.file || empty.project);
}

} // namespace
} // namespace velorametrics
