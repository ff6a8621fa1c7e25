/*
 * Follows app intents from construction to delivery. An intent is filled from a project or a file,
 * and performing it posts a copy with a fresh id to the service, which hands it to subscribers
 * before the call returns. An outcome can travel with a posting and reports once nobody holds it
 * any longer, so the tests watch who keeps a share and for how long. The last tests check the
 * locators that tie a window to a project id, in both JSON and property list form.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"
#include "Velorametrics/Core/Intents/ProjectIntents.hpp"
#include "Velorametrics/Core/Intents/WindowIntents.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {
namespace {

TEST(AppIntents, ConvenienceInitialisersFillTheirParameters) {
    auto project = std::make_shared<Project>();
    project->projectName = "Enceladus";
    const auto entity = ProjectEntity::of(project);

    // The file parameter takes only the last path component as its name, so the folder "/runs"
    // does not appear in it.
    const CreateProjectIntent create(std::filesystem::path("/runs/run 7.h5"), project);
    EXPECT_EQ(create.source, ProjectSource::h5Data);
    ASSERT_TRUE(create.file);
    EXPECT_EQ(create.file->file, "run 7.h5");
    EXPECT_EQ(create.project, entity);
    // A null project and an absent path leave their parameters empty instead of failing.
    const CreateProjectIntent withoutFile(std::nullopt, nullptr);
    EXPECT_EQ(withoutFile.source, ProjectSource::h5Data) << "the source is set without a file";
    EXPECT_FALSE(withoutFile.file);
    EXPECT_FALSE(withoutFile.project);
    EXPECT_FALSE(CreateProjectIntent().source) << "the system fills the parameters";

    EXPECT_EQ(OpenProjectIntent(project).project, entity);
    EXPECT_FALSE(OpenProjectIntent(nullptr).project);
    EXPECT_EQ(OpenWindowIntent(WindowType::lineDatebase).type, WindowType::lineDatebase);
    EXPECT_FALSE(OpenWindowIntent().type);
    EXPECT_EQ(OpenLineTypesDatabaseIntent().window, AppWindows::lineDatabaseView);

    const struct {
        // Holding references is enough here: the temporaries in the braces are bound directly to
        // members of an aggregate, so they live as long as the array does.
        const AppIntent& intent;
        std::string_view title;
    } titles[]{{create, "Create Project from Data"},
               {OpenCatalogIntent(), "Open Catalog"},
               {OpenProjectIntent(), "Open Project Dialog"},
               {OpenLineTypesDatabaseIntent(), "Open Line Types Database"},
               {OpenAboutIntent(), "Open About"},
               {OpenStatisticsViewerIntent(), "Open Event Statistics"},
               {OpenWindowIntent(), "Open Window"}};
    for (const auto& [intent, title] : titles) EXPECT_EQ(intent.title(), title);
}

TEST(AppIntents, TheProjectARequestActsOnAndWhoCarriesItOut) {
    auto project = std::make_shared<Project>();
    const std::optional<platform::UUID> id = project->id;
    // The window flag follows the kind of intent, not whether a project is set: opening, creating,
    // importing and exporting say true even with no project, while catalog, statistics and about
    // say false. The reference database import is the odd one, as it is given a project and still
    // reports none.
    const struct {
        std::unique_ptr<AppIntent> intent;
        std::optional<platform::UUID> project;
        bool window;
    } cases[]{
        {std::make_unique<OpenProjectIntent>(project), id, true},
        {std::make_unique<CreateProjectIntent>(std::nullopt, project), id, true},
        {std::make_unique<ExportDataIntent>(ExportDataType::exportCSV, std::nullopt, project), id, true},
        {std::make_unique<ImportDataIntent>(ImportDataSource::addH5Data, std::nullopt, project), id, true},
        {std::make_unique<ImportDataIntent>(ImportDataSource::referenceDatabase, std::nullopt, project), std::nullopt,
         true},
        {std::make_unique<ImportDataIntent>(), std::nullopt, true},
        {std::make_unique<OpenProjectIntent>(nullptr), std::nullopt, true},
        {std::make_unique<OpenStatisticsViewerIntent>(StatisticsViewer::clusterSequence, project, nullptr), id, false},
        {std::make_unique<OpenCatalogIntent>(
             CatalogEntity{platform::UUID::random(), std::nullopt, "Line Types", CatalogType::lineTypesCatalog}, project),
         id, false},
        {std::make_unique<OpenAboutIntent>(), std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.intent->projectID(), c.project) << c.intent->title();
        EXPECT_EQ(c.intent->isForDocumentWindow(), c.window) << c.intent->title();
        // Called through the base class, so clone() has to carry over the derived intent's
        // parameters for the id to survive.
        EXPECT_EQ(c.intent->clone()->projectID(), c.project) << "a posted copy names the same project";
    }
}

TEST(AppIntents, EachPerformPostsOneCopyUnderAFreshID) {
    auto project = std::make_shared<Project>();
    const std::vector<std::function<void(AppIntentService&)>> performs{
        [&](AppIntentService& s) { CreateProjectIntent(std::filesystem::path("/a.h5"), project).perform(s); },
        [&](AppIntentService& s) {
            OpenCatalogIntent(CatalogEntity{platform::UUID::random(), std::nullopt, "Line Catalogs",
                                            CatalogType::lineTypesCatalog},
                              project)
                .perform(s);
        },
        [&](AppIntentService& s) { OpenProjectIntent(project).perform(s); },
        [](AppIntentService& s) { OpenLineTypesDatabaseIntent().perform(s); },
        [](AppIntentService& s) { OpenAboutIntent().perform(s); },
        [&](AppIntentService& s) {
            OpenStatisticsViewerIntent(StatisticsViewer::compositionSpeedDependence, project, nullptr).perform(s);
        },
        [](AppIntentService& s) { OpenWindowIntent(WindowType::about).perform(s); },
    };
    AppIntentService service;
    std::vector<AppIntentService::HandledIntent> posted;
    auto receiver = service.handledIntent.sink([&](const auto& handled) {
        // The published value is optional, and an empty one is no posting, so it must not be
        // counted.
        if (handled) posted.push_back(*handled);
    });
    std::set<std::string> ids;
    for (const auto& perform : performs) {
        // Performing the same kind twice shows that an id belongs to the posting, not to the kind
        // of intent or its parameters.
        for (int twice = 0; twice < 2; ++twice) {
            const auto before = posted.size();
            perform(service);
            // The count is read straight after the call, which holds only because delivery happens
            // before perform returns. The assertion also ends the test before back() could be
            // called on an empty vector.
            ASSERT_EQ(posted.size(), before + 1);
            const auto& handled = posted.back();
            // Parsing the id and printing it again must give the same text, so the string is a
            // UUID already in its standard spelling.
            EXPECT_EQ(platform::UUID::fromString(handled.id).value().uuidString(), handled.id);
            // The set outlives both loops, so an id is compared with those of earlier intents too;
            // insert reports false for a duplicate.
            EXPECT_TRUE(ids.insert(handled.id).second) << "a new id for every posting";
            EXPECT_EQ(service.handledIntent.value(), handled);
        }
    }
    // The copy is the intent's own: the statistics posting carries its locator.
    const auto* statistics = AppIntentService::intentAs<OpenStatisticsViewerIntent>(posted[10]);
    // Index 10 is the first statistics posting: five actions come before it and each posted twice,
    // 5 * 2 = 10. Adding or moving an action ahead of it shifts the index.
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->locator, WindowLocator(CompositionSpeedDependenceWindowLocator{project->id}));
}

TEST(AppIntents, AnOutcomeReportsOnceItsPostingIsDeliveredAndEveryShareIsLetGo) {
    AppIntentService service;
    std::vector<std::vector<std::string>> reports;
    // Builds an outcome whose callback puts the given name in front of the collected failures. A
    // report therefore has at least one entry and can be matched to its posting even when nothing
    // failed.
    const auto outcome = [&reports](std::string name) {
        return IntentOutcome::make([&reports, name](std::vector<std::string> failures) {
            failures.insert(failures.begin(), name);
            reports.push_back(std::move(failures));
        });
    };
    // Declared after reports, so it is destroyed first. That order matters because releasing the
    // last share runs the callback, which writes to reports by reference.
    std::shared_ptr<IntentOutcome> kept;
    auto receiver = service.handledIntent.sink([&](const std::optional<AppIntentService::HandledIntent>& handled) {
        if (!handled) return;
        if (AppIntentService::intentAs<OpenAboutIntent>(*handled)) {
            // Posted while this one is delivered: it waits, its outcome held by the posting alone.
            service.post(OpenWindowIntent(WindowType::settings), outcome("nested"));
        } else if (auto share = handled->outcome.lock()) {
            kept = share; // work that goes on after the delivery
            // The failure is only recorded here. It reaches the callback when the last share goes.
            share->fail("the window failed");
        }
    });
    // The about intent is delivered first and the window intent posted from inside the sink waits
    // its turn. Nobody keeps the first outcome, so it reports at once, whereas the nested one has
    // been delivered too but stays silent while kept holds it.
    service.post(OpenAboutIntent(), outcome("about"));
    EXPECT_EQ(reports, (std::vector<std::vector<std::string>>{{"about"}}));
    // Drops the last share, which triggers the second report with the failure recorded during
    // delivery.
    kept.reset();
    EXPECT_EQ(reports, (std::vector<std::vector<std::string>>{{"about"}, {"nested", "the window failed"}}));
    service.post(OpenAboutIntent()); // none: nothing to report
    // The sink answers this about intent with another window intent as well. Its share ends up in
    // kept and is still held here, so its report has not been made and the count stays at two.
    EXPECT_EQ(reports.size(), 2u);
}

// Runs the same checks for a locator type that is built from one project id and can be compared
// for equality.
template <class Locator> void expectCoding(const platform::UUID& id) {
    const Locator locator{id};
    const std::string json = platform::JSONEncoder().encode(locator);
    // Compares the exact text, a single projectID key with no spaces, so a renamed key or a change
    // in formatting fails here even if it would still decode.
    EXPECT_EQ(json, R"({"projectID":")" + id.uuidString() + R"("})");
    EXPECT_EQ(platform::JSONDecoder().decode<Locator>(json), locator);
    const auto plist = platform::PropertyListEncoder().encode(locator);
    EXPECT_EQ(platform::PropertyListDecoder().decode<Locator>(plist), locator);
    // Read in either case; a missing key or a value that is no UUID fails.
    EXPECT_EQ(platform::JSONDecoder().decode<Locator>(R"({"projectID":")" + id.uuidString() + R"(","other":1})"),
              locator);
    std::string lowerID = id.uuidString();
    for (char& c : lowerID) c = static_cast<char>(std::tolower(c));
    const auto lower = R"({"projectID":")" + lowerID + R"("})";
    EXPECT_EQ(platform::JSONDecoder().decode<Locator>(lower), locator);
    using Kind = platform::DecodingError::Kind;
    // One sample for each way to fail. The first differs from the real key only in its last
    // letter, so keys are matched by case although the id's own letters are not. A number is the
    // wrong type, and a string that does not parse counts as corrupted data.
    const std::pair<const char*, Kind> bad[]{{R"({"projectId":"6A3E2450-645E-4746-B6C2-E7E0AA7A9D14"})", Kind::keyNotFound},
                                             {R"({"projectID":42})", Kind::typeMismatch},
                                             {R"({"projectID":"not a uuid"})", Kind::dataCorrupted}};
    for (const auto& [text, kind] : bad) {
        try {
            platform::JSONDecoder().decode<Locator>(std::string(text));
            ADD_FAILURE() << text;
        } catch (const platform::DecodingError& error) {
            EXPECT_EQ(error.kind(), kind) << text;
        }
    }
}

TEST(CatalogWindowLocators, CodeAsOneProjectIDAndDifferByKind) {
    const auto id = platform::UUID::random();
    expectCoding<LineCatalogWindowLocator>(id);
    expectCoding<ClusterCatalogWindowLocator>(id);
    expectCoding<CompositionTypeCatalogWindowLocator>(id);
    // For one id the three kinds encode to identical text, so the coded form does not reveal the
    // kind. Inside a WindowLocator the kind takes part in equality: two locators match only when
    // both kind and id agree.
    const WindowLocator line = LineCatalogWindowLocator{id};
    EXPECT_EQ(line, WindowLocator(LineCatalogWindowLocator{id}));
    EXPECT_NE(line, WindowLocator(LineCatalogWindowLocator{platform::UUID::random()}));
    EXPECT_NE(line, WindowLocator(ClusterCatalogWindowLocator{id}));
    EXPECT_NE(WindowLocator(ClusterCatalogWindowLocator{id}), WindowLocator(CompositionTypeCatalogWindowLocator{id}));
}

} // namespace
} // namespace velorametrics
