/*
 * Buttons and menu actions are built from intent descriptions, triggered, and compared with the
 * intents that arrive at the service. The fixture subscribes to the service's handled intents and
 * keeps them in order, so each test reads its results from that list. Items that need a file call
 * a chooser first, and an empty answer from it means that nothing is posted.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QMenu>

#include "../QtTestApplication.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Views/Intents/IntentButtonViews.hpp"

namespace velorametrics {
namespace {

class IntentButtonViews : public ::testing::Test {
protected:
    IntentButtonViews() {
        testsupport::qtApplication();
        // An empty value is skipped, so `posted_` holds real intents only and its size can be
        // compared with the number of successful clicks.
        subscription_ = service_.handledIntent.sink([this](const auto& handled) {
            if (handled) posted_.push_back(handled->intent);
        });
    }
    AppIntentService service_;
    platform::Cancellable subscription_;
    std::vector<std::shared_ptr<const AppIntent>> posted_;
    std::shared_ptr<Project> project_ = std::make_shared<Project>();
};

TEST_F(IntentButtonViews, ButtonsShowTheirTitleOrTheirIconAndPostTheirIntent) {
    QWidget bar;
    auto* layout = new QHBoxLayout(&bar);
    auto* text = makePushButton(CatalogButton{CatalogType::lineTypesCatalog, std::nullopt, project_}, &bar, service_);
    // An icon of the program's own resources; one that cannot be found shows the title.
    QIcon::setThemeName(QString());
    // The icon is looked up under this folder, so the variable must be set before the buttons with
    // a symbol are made.
    qputenv("VELO_RESOURCES_DIR", VELO_FIXTURES_DIR "/Velorametrics");
    auto* symbol = makePushButton(CatalogButton{CatalogType::lineTypesCatalog, "document-open", project_}, &bar, service_);
    auto* missing = makePushButton(CatalogButton{CatalogType::lineTypesCatalog, "no-such-symbol", project_}, &bar, service_);
    auto* statistics = makePushButton(
        OpenStatisticsButton(StatisticsViewer::compositionSpeedDependence, project_, nullptr, std::nullopt, nullptr), &bar,
        service_);
    layout->addWidget(text);
    layout->addWidget(symbol);
    // The buttons exist by now, so the variable is removed to keep it from affecting later tests
    // in the same process.
    qunsetenv("VELO_RESOURCES_DIR");
    layout->addWidget(statistics);
    layout->addWidget(missing);
    EXPECT_EQ(missing->text(), "Line Catalogs");
    EXPECT_EQ(text->text(), "Line Catalogs");
    // A button with an icon carries no text, and its title moves to the tool tip so that the user
    // can still read it.
    EXPECT_TRUE(symbol->text().isEmpty());
    EXPECT_FALSE(symbol->icon().isNull());
    EXPECT_EQ(symbol->toolTip(), "Line Catalogs");
    EXPECT_EQ(statistics->text(), "Composition Speed Dependence");
    bar.show();
    testsupport::writeScreenshot(bar, "intent-buttons");

    symbol->click();
    statistics->click();
    ASSERT_EQ(posted_.size(), 2u);
    // The cast is to a reference, so an intent of another type throws and fails the test instead
    // of being read wrongly. The locator carries the project's id, which ties the window to be
    // opened to this project.
    EXPECT_EQ(dynamic_cast<const OpenCatalogIntent&>(*posted_[0]).locator,
              WindowLocator(LineCatalogWindowLocator{project_->id}));
    EXPECT_EQ(dynamic_cast<const OpenStatisticsViewerIntent&>(*posted_[1]).locator,
              WindowLocator(CompositionSpeedDependenceWindowLocator{project_->id}));
}

TEST_F(IntentButtonViews, ExportItemsAskForTheDatabaseFileFirst) {
    QWidget window;
    // The chooser reads this variable at each call. It starts empty, which stands for a cancelled
    // file dialog, and is filled in before the second try.
    std::optional<std::filesystem::path> answer;
    int asked = 0;
    const auto chooser = [&]() {
        ++asked;
        return answer;
    };
    QMenu menu(QStringLiteral("Export"), &window);
    // The CSV action gets the same chooser as the database action, so the count of questions shows
    // that it never uses it.
    auto* csv = makeAction(ExportDataButton{ExportDataType::exportCSV, project_}, &window, chooser, service_);
    auto* database =
        makeAction(ExportDataButton{ExportDataType::exportReferenceDatabase, project_}, &window, chooser, service_);
    menu.addAction(csv);
    menu.addAction(database);
    EXPECT_EQ(csv->text(), "CSV...");
    EXPECT_EQ(database->text(), "Reference Database ...");

    csv->trigger(); // no file asked for
    database->trigger(); // cancelled: nothing posted
    answer = "/data/copy.sqlite";
    database->trigger();
    // Both questions come from the database action, the cancelled one and the answered one. Three
    // triggers therefore give two questions and two posted intents.
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(posted_.size(), 2u);
    const auto& first = dynamic_cast<const ExportDataIntent&>(*posted_[0]);
    EXPECT_EQ(first.dataType, ExportDataType::exportCSV);
    EXPECT_FALSE(first.file);
    const auto& second = dynamic_cast<const ExportDataIntent&>(*posted_[1]);
    EXPECT_EQ(second.dataType, ExportDataType::exportReferenceDatabase);
    EXPECT_EQ(second.file->url, "/data/copy.sqlite");
    EXPECT_EQ(second.project, ProjectEntity::of(project_));
}

} // namespace
} // namespace velorametrics

namespace velorametrics {
namespace {

TEST_F(IntentButtonViews, ImportButtonsAskForTheirFileAndPostTheImport) {
    QWidget window;
    std::vector<std::string> asked;
    std::optional<std::filesystem::path> answer;
    // The chooser is told which file extension to offer. The view lasts only for the call, so the
    // text is copied into `asked`.
    const ImportDataButton::FileChooser chooser = [&](std::string_view extension) {
        asked.emplace_back(extension);
        return answer;
    };
    QIcon::setThemeName(QString());
    // This button is checked for its title only; the file question and the posting are tested
    // through the action below.
    auto* reference = makePushButton(ImportDataButton{ImportDataSource::referenceDatabase, project_, std::nullopt},
                                     &window, chooser, service_);
    auto* add = makeAction(ImportDataButton{ImportDataSource::addH5Data, project_, std::nullopt}, &window, chooser,
                           service_);
    EXPECT_EQ(reference->text(), "Reference Database...");
    EXPECT_EQ(add->text(), "Add...");

    add->trigger(); // cancelled: nothing posted
    answer = "/data/run7.h5";
    add->trigger();
    // The cancelled try asked for an h5 file too, so there are two questions but a single posted
    // intent.
    EXPECT_EQ(asked, (std::vector<std::string>{"h5", "h5"}));
    ASSERT_EQ(posted_.size(), 1u);
    const auto& intent = dynamic_cast<const ImportDataIntent&>(*posted_[0]);
    EXPECT_EQ(intent.source, ImportDataSource::addH5Data);
    EXPECT_EQ(intent.file->url, "/data/run7.h5");
    EXPECT_EQ(intent.project, ProjectEntity::of(project_));
}

} // namespace
} // namespace velorametrics
