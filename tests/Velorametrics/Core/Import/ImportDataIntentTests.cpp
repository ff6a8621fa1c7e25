/*
 * Checks how an import request travels from its source, through a button or a direct perform, to
 * the window that should act on it. The intents go through an AppIntentService that each test
 * creates for itself, and a sink or observer attached beforehand collects what arrives. Performing
 * posts a handled intent, the button puts a file chooser in front of that step, and observers
 * filter by the project entity the intent carries.
 */
#include <gtest/gtest.h>

#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {
namespace {

TEST(ImportDataSource, RawValuesTitlesAndFileTypes) {
    struct Case {
        ImportDataSource source;
        std::string_view raw, display, button, extension;
    };
    for (const auto& c : {Case{ImportDataSource::addH5Data, "addH5Data", "Add H5 Data", "Add...", "h5"},
                          Case{ImportDataSource::referenceDatabase, "referenceDatabase", "Import Reference Database",
                               "Reference Database...", "sqlite"}}) {
        EXPECT_EQ(platform::description(c.source), c.raw);
        EXPECT_EQ(platform::enumFromText<ImportDataSource>(std::string(c.raw)), c.source);
        EXPECT_EQ(displayTitle(c.source), c.display);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((ImportDataButton{c.source, nullptr, std::nullopt}.title()), c.button);
        EXPECT_EQ(importFileExtension(c.source), c.extension);
    }
    // Matching is exact: a capital first letter, a trailing space, a number or a raw value of the
    // export enum gives no source.
    for (const std::string bad : {"", "AddH5Data", "addH5Data ", "exportCSV", "0"})
        EXPECT_FALSE(platform::enumFromText<ImportDataSource>(bad)) << bad;
    EXPECT_EQ(ImportDataIntent().title(), "Import Data");
}

TEST(ImportDataIntent, PerformingPostsOneNewHandledIntentEachTime) {
    AppIntentService service;
    std::vector<AppIntentService::HandledIntent> seen;
    // The published value is an optional, so it is tested before it is copied out.
    auto subscription = service.handledIntent.sink([&](const auto& handled) {
        if (handled) seen.push_back(*handled);
    });
    const auto project = Project::makeNew();
    const ImportDataIntent intent(ImportDataSource::addH5Data, std::filesystem::path("/data/run7.h5"), project);
    intent.perform(service);
    intent.perform(service);
    ASSERT_EQ(seen.size(), 2u);
    // The same intent object is performed twice, so the differing ids must come from the posting
    // and not from the intent.
    EXPECT_NE(seen[0].id, seen[1].id);
    const auto* posted = AppIntentService::intentAs<ImportDataIntent>(seen[0]);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->source, ImportDataSource::addH5Data);
    ASSERT_TRUE(posted->file);
    EXPECT_EQ(posted->file->url, "/data/run7.h5");
    EXPECT_EQ(posted->file->file, "run7.h5");
    EXPECT_EQ(posted->project, ProjectEntity::of(project));
    EXPECT_EQ(service.handledIntent.value(), seen[1]) << "kept until the scene clears it";
}

TEST(ImportDataButton, AsksForTheSourcesFileAndPostsOnlyAChosenOne) {
    AppIntentService service;
    std::vector<ImportDataIntent> posted;
    auto subscription = service.handledIntent.sink([&](const auto& handled) {
        if (!handled) return;
        if (const auto* intent = AppIntentService::intentAs<ImportDataIntent>(*handled)) posted.push_back(*intent);
    });
    const auto project = Project::makeNew();
    std::vector<std::string> asked;
    std::optional<std::filesystem::path> answer;
    // The chooser captures answer by reference, so assigning it later changes what the next click
    // receives. Until then it is empty, which stands for a cancelled panel.
    const ImportDataButton::FileChooser chooser = [&](std::string_view extension) {
        asked.emplace_back(extension);
        return answer;
    };

    ImportDataButton{ImportDataSource::addH5Data, project, "plus.square"}.click(chooser, service);
    EXPECT_TRUE(posted.empty()) << "a cancelled panel ends the action";

    answer = "/data/reference.sqlite";
    ImportDataButton{ImportDataSource::referenceDatabase, project, std::nullopt}.click(chooser, service);
    // The cancelled click is recorded here too: the file is asked for first, and only its absence
    // stops the posting.
    EXPECT_EQ(asked, (std::vector<std::string>{"h5", "sqlite"}));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].source, ImportDataSource::referenceDatabase);
    EXPECT_EQ(posted[0].file->url, "/data/reference.sqlite");
    EXPECT_EQ(posted[0].project->id, project->id);
}

TEST(ImportDataIntent, RequestsReachOnlyTheWindowOfTheirProject) {
    AppIntentService service;
    const auto first = Project::makeNew();
    const auto second = Project::makeNew();
    std::vector<std::pair<int, ImportDataIntent>> handled;
    // Stands in for one window showing the given project. The filter must accept an empty entity,
    // because an intent can be performed without a project, and the number is captured by value
    // because it ends with this call.
    const auto window = [&](int number, const std::shared_ptr<Project>& project) {
        return observeImportDataIntents(
            service, [project](const auto& entity) { return entity && entity->id == project->id; },
            [&handled, number](const ImportDataIntent& intent) { handled.emplace_back(number, intent); });
    };
    auto a = window(1, first);
    auto b = window(2, second);

    // Both windows listen to the same service, so a single entry numbered 2 shows that the first
    // window's filter turned the request down.
    ImportDataIntent(ImportDataSource::addH5Data, std::filesystem::path("/a.h5"), second).perform(service);
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].first, 2);

    // No project, a project no window shows, or another intent: no window hears it.
    ImportDataIntent(ImportDataSource::addH5Data, std::filesystem::path("/a.h5"), nullptr).perform(service);
    ImportDataIntent(ImportDataSource::addH5Data, std::filesystem::path("/a.h5"), Project::makeNew()).perform(service);
    // This one carries the project of window 1, so only its intent type keeps it from the handler.
    ExportDataIntent(ExportDataType::exportCSV, std::nullopt, first).perform(service);
    EXPECT_EQ(handled.size(), 1u);
}

} // namespace
} // namespace velorametrics
