/*
 * Drives SpectrumTemplateViewModel against a real test database and checks what it shows, stores,
 * posts and logs. The fixture stores a library of four line types; a test then stores a template,
 * makes a model from the two uuids and calls loadTemplate() before it edits anything. Edits set
 * catalogDidChange, a successful save clears it, and a failed one leaves it set and raises an
 * alert. Delayed and queued work runs on a test executor, so it happens when a test advances the
 * clock or runs the queue. Results are read from the model's rows and observable values, or from
 * the database again where the stored state matters.
 */
#include <gtest/gtest.h>

#include <any>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/SpectrumTemplate/SpectrumTemplateViewModel.hpp"
#include "LogCapture.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Observation/NotificationCenter.hpp"

namespace chemistryui {
namespace {

using chemistry::ControlParameter;
using chemistry::LineType;
using chemistry::SpectrumTemplate;
using chemistry::TemplateType;
using customunits::IonType;
using Model = SpectrumTemplateViewModel;

// Members are built in the order they are declared: the executor, then the database, then the
// catalog. The constructor body can therefore save the catalog at once, and on the way out the
// executor is the last of the three to go.
class SpectrumTemplateViewModelTest : public ::testing::Test {
protected:
    SpectrumTemplateViewModelTest() {
        // The masses give the order Na, Mg, Cl, K, which differs from the order of the letters and
        // which the expected row lists rely on. Cl is the only anion, so filtering by ion type has
        // something to separate.
        a = LineType::fromDescriptiveString("Na", 22.98977, IonType::cation);
        b = LineType::fromDescriptiveString("K", 38.96371, IonType::cation);
        c = LineType::fromDescriptiveString("Cl", 34.96885, IonType::anion);
        d = LineType::fromDescriptiveString("Mg", 23.98504, IonType::cation);
        catalog->setName("Ions");
        catalog->setCatalogItems({a, b, c, d});
        catalog->save(std::nullopt, false);
    }

    // The template is already in the database when this returns, so a model can find it by uuid.
    // An empty list gives a template without rows, which serves where only its name matters.
    std::shared_ptr<SpectrumTemplate> storeTemplate(const std::string& name, const std::vector<LineType>& lines) const {
        auto stored = std::make_shared<SpectrumTemplate>();
        stored->setName(name);
        std::vector<TemplateType> items;
        for (const auto& line : lines) items.emplace_back(line);
        stored->setCatalogItems(items);
        stored->save(std::nullopt, false);
        return stored;
    }
    // Each call makes a separate model that reads the template from storage, so two calls with one
    // template act like two windows. A test that looks at the state before loading calls
    // Model::make itself.
    std::shared_ptr<Model> loaded(const std::shared_ptr<SpectrumTemplate>& shown, IonType ionType = IonType::undefined,
                                  std::optional<Model::Statistics> statistics = std::nullopt,
                                  std::optional<Model::LineAdjustment> adjustment = std::nullopt) {
        auto model = Model::make(shown->uuid(), catalog->uuid(), ionType, false, false, std::move(statistics),
                                 std::move(adjustment), false);
        model->loadTemplate();
        return model;
    }
    // Keeps the order of the rows, so a comparison with a list checks the sorting as well as the
    // contents.
    static std::vector<std::string> names(const std::vector<Model::Row>& rows) {
        std::vector<std::string> result;
        for (const auto& r : rows) result.push_back(r->templateType.name());
        return result;
    }
    // Gives "none" when the model has no row for the id, so a wrong selection shows up as a failed
    // comparison and not as a null dereference.
    std::string nameOf(const std::optional<platform::UUID>& id, const Model& model) const {
        const auto found = model.row(id);
        return found ? found->templateType.name() : std::string("none");
    }
    // Lists the names in the mapping's own order, so the comparisons also fix the order in which
    // the templates are listed.
    static std::vector<std::string> mappingNames(const Model& model) {
        std::vector<std::string> result;
        for (const auto& entry : model.templateMapping) result.push_back(entry.first);
        return result;
    }

    platform::TestExecutor::Installation executor;
    testing::CatalogDatabase database;
    std::shared_ptr<chemistry::LineTypeLibrary> catalog = std::make_shared<chemistry::LineTypeLibrary>();
    LineType a, b, c, d;
};

TEST_F(SpectrumTemplateViewModelTest, LoadingShowsTheRowsByMassAndSelectsTheFirstOfTheIonType) {
    const auto shown = storeTemplate("Salts", {b, c, a});
    // Made without loaded(), because the title before loading is checked too.
    const auto model = Model::make(shown->uuid(), catalog->uuid(), IonType::anion, false, false, std::nullopt,
                                   std::nullopt, false);
    EXPECT_EQ(model->windowTitle.value(), "Unknown Template");
    model->loadTemplate();
    // The template was stored as K, Cl, Na; the rows come out by mass as 22.99, 34.97 and 38.96.
    // The ion type does not shorten rows, it only narrows filteredRows(), and the selection is the
    // first row that passes the filter.
    EXPECT_EQ(names(model->rows), (std::vector<std::string>{"Na", "Cl", "K"}));
    EXPECT_EQ(names(model->filteredRows()), std::vector<std::string>{"Cl"});
    EXPECT_EQ(nameOf(model->selectedRowID.value(), *model), "Cl");
    EXPECT_EQ(model->selectedTemplateType.value().name(), "Cl");
    EXPECT_EQ(model->windowTitle.value(), "Salts");
    EXPECT_FALSE(model->catalogDidChange.value());

    const auto cations = loaded(shown, IonType::cation);
    EXPECT_EQ(nameOf(cations->selectedRowID.value(), *cations), "Na");

    const auto anionsOnly = storeTemplate("Chlorides", {c});
    const auto none = Model::make(anionsOnly->uuid(), catalog->uuid(), IonType::cation, false, false, std::nullopt,
                                  std::nullopt, false);
    // Read before loading, because the rule is that a load without a matching row leaves this
    // value as it was. Chlorides has only an anion and the model asks for cations, so no row is
    // selected either.
    const auto before = none->selectedTemplateType.value().uuid;
    none->loadTemplate();
    EXPECT_EQ(none->selectedRowID.value(), std::nullopt);
    EXPECT_EQ(none->selectedTemplateType.value().uuid, before);

    // The line types to add: the catalog's cations that no shown row has, by mass.
    std::vector<std::string> offered;
    // The catalog's cations are Na, K and Mg. The template already has Na and K, and Cl is an
    // anion, which leaves Mg.
    for (const auto& type : cations->availableLineTypes()) offered.push_back(type.formula());
    EXPECT_EQ(offered, std::vector<std::string>{"Mg"});
}

// A line is changed to another line type by identity: the user's own type of the same species
// is another choice, and the row takes it.
TEST_F(SpectrumTemplateViewModelTest, ALineChangedToTheUsersOwnTypeOfTheSameSpeciesTakesIt) {
    // The copy keeps the mass and formula of Na and differs in uuid and short name. Both stay in
    // the catalog, so a lookup by species could not tell them apart.
    auto own = a;
    own.uuid = platform::UUID::random();
    own.shortName = "my sodium";
    catalog->setCatalogItems({a, b, c, d, own});
    catalog->save(std::nullopt, false);
    const auto model = loaded(storeTemplate("Salts", {a}));
    auto edited = model->rows[0]->templateType;
    // The edited line keeps the uuid of its row and changes only the line type it refers to, so
    // the row can be found and that one reference is the whole difference.
    edited.lineTypeUUID = own.uuid;
    model->updateRow(edited);
    EXPECT_EQ(model->rows[0]->templateType.lineTypeUUID, own.uuid);
    EXPECT_TRUE(model->catalogDidChange.value());
}

TEST_F(SpectrumTemplateViewModelTest, LineEditsMoveTheSelectionAndMarkTheTemplate) {
    const auto shown = storeTemplate("Salts", {a, d, b}); // r1 Na 23.0, r2 Mg 24.0, r3 K 39.0
    const auto model = loaded(shown);
    // Writing back an identical line must not count as a change, or a window would ask to save
    // when nothing was edited.
    model->updateRow(model->rows[0]->templateType);
    EXPECT_FALSE(model->catalogDidChange.value()) << "an unchanged line";

    struct Removal {
        std::size_t removed;
        std::string selected;
    };
    // The rows are Na, Mg, K. Removing index 2, the last, moves the selection back to Mg; removing
    // index 1 moves it to K, the row that takes its place. Nothing is saved, so each round loads
    // the full template again.
    for (const auto& [removed, selected] : {Removal{2, "Mg"}, Removal{1, "K"}}) {
        const auto m = loaded(shown);
        m->removeRow(m->rows[removed]->id());
        EXPECT_EQ(nameOf(m->selectedRowID.value(), *m), selected);
        EXPECT_TRUE(m->catalogDidChange.value());
    }
    // With its only row gone the model has nothing to select, and the id becomes empty instead of
    // pointing at the removed row.
    const auto single = loaded(storeTemplate("One", {a}));
    single->removeRow(single->rows[0]->id());
    EXPECT_EQ(single->selectedRowID.value(), std::nullopt);

    auto edited = model->rows[1]->templateType;
    edited.detectionProbability = 0.5;
    edited.massMargin = 9; // not taken over
    model->updateRow(edited);
    EXPECT_TRUE(model->catalogDidChange.value());
    EXPECT_EQ(model->rows[1]->templateType.detectionProbability, 0.5);
    // The row keeps the mass margin it had, and the 9 is dropped. That this is 0.5 as well has
    // nothing to do with the probability set above.
    EXPECT_EQ(model->rows[1]->templateType.massMargin, 0.5);

    const auto fresh = loaded(storeTemplate("Few", {b}));
    // The new line goes to its place by mass, so Na lands before K, and it becomes the selected
    // row.
    fresh->addTemplateType(TemplateType(a));
    EXPECT_EQ(names(fresh->rows), (std::vector<std::string>{"Na", "K"}));
    EXPECT_EQ(nameOf(fresh->selectedRowID.value(), *fresh), "Na");
    EXPECT_TRUE(fresh->catalogDidChange.value());

    const auto pasted = fresh->rows[1]->templateType;
    // The copy must get a uuid of its own. With the uuid of the pasted line two rows would share
    // an identity, and selecting, updating or removing by id could hit the wrong one.
    fresh->addCopy(pasted);
    ASSERT_EQ(fresh->rows.size(), 3u);
    const auto copy = fresh->row(fresh->selectedRowID.value());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->id(), pasted.uuid);
    EXPECT_EQ(copy->templateType.createdOn, "3c:22:fb:0a:1b:2c");
    // The rows are sorted by mass, but in the template's own list the copy is the last item.
    EXPECT_EQ(fresh->spectrumTemplate->catalogItems().back().uuid, copy->id());
}

TEST_F(SpectrumTemplateViewModelTest, FrequencyStatisticsReplaceOrUpdateTheLines) {
    const auto shown = storeTemplate("Salts", {a, c});
    // K comes first here although it is heavier, so the rows checked below show that the result is
    // sorted by mass and does not follow the statistics.
    const Model::Statistics statistics{{b, 0.4}, {a, 0.7}};
    {
        auto withA = shown;
        const auto model = loaded(shown, IonType::undefined, statistics);
        // Loading with statistics raises the question whether to replace or update, and either
        // action closes it.
        EXPECT_TRUE(model->showUpateTemplateDialog.value());
        model->replaceFromFrequencyStatistics();
        EXPECT_FALSE(model->showUpateTemplateDialog.value());
        // Replacing takes the lines from the statistics alone: Cl is not among them and goes, K is
        // new and comes in with no control parameter, and Na takes the probability 0.7.
        ASSERT_EQ(names(model->rows), (std::vector<std::string>{"Na", "K"}));
        EXPECT_EQ(model->rows[0]->templateType.detectionProbability, 0.7);
        EXPECT_EQ(model->rows[1]->templateType.detectionProbability, 0.4);
        EXPECT_EQ(model->rows[1]->templateType.controlParameter, ControlParameter::none);
        EXPECT_TRUE(model->catalogDidChange.value());
        model->updateFromFrequencyStatistics(); // consumed: it only closes the question
        EXPECT_EQ(model->rows.size(), 2u);
        EXPECT_EQ(model->rows[1]->templateType.detectionProbability, 0.4);
    }
    auto speedA = std::make_shared<SpectrumTemplate>();
    speedA->setName("Speeds");
    TemplateType lineA(a);
    // A setting the statistics do not carry, so the test can tell a line that was updated from one
    // that was built anew.
    lineA.controlParameter = ControlParameter::speed;
    speedA->setCatalogItems({lineA, TemplateType(c)});
    speedA->save(std::nullopt, false);
    const auto model = loaded(speedA, IonType::undefined, statistics);
    model->updateFromFrequencyStatistics();
    // Updating keeps the set of lines. Na takes 0.7 and keeps its speed setting, Cl has no entry
    // and stays at 1.0, and K is not added although the statistics have it.
    EXPECT_EQ(names(model->rows), (std::vector<std::string>{"Na", "Cl"}));
    EXPECT_EQ(model->rows[0]->templateType.detectionProbability, 0.7);
    EXPECT_EQ(model->rows[0]->templateType.controlParameter, ControlParameter::speed);
    EXPECT_EQ(model->rows[1]->templateType.detectionProbability, 1.0);
    model->replaceFromFrequencyStatistics();
    EXPECT_EQ(model->rows.size(), 2u) << "the second action changes nothing";
}

TEST_F(SpectrumTemplateViewModelTest, TheLineAdjustmentArrivesAThirdOfASecondLaterAndNeedsEveryKey) {
    const auto shown = storeTemplate("Salts", {a, c});
    // The values travel as std::any under string keys, so a missing key or a value of another type
    // shows only at run time. The loops below try both.
    const Model::LineAdjustment complete{{"lineType", std::any(c)},
                                         {"controlParameter", std::any(ControlParameter::energy)},
                                         {"thresholdModel", std::any(chemistry::ThresholdModel::lowerThreshold)},
                                         {"thresholds", std::any(std::vector<double>{3.0})}};
    const auto model = loaded(shown, IonType::undefined, std::nullopt, complete);
    // The clock stops at 0.29 seconds, where nothing may have changed, and the next step brings it
    // to 0.30, where the adjustment is applied.
    executor->advance(0.29);
    EXPECT_FALSE(model->catalogDidChange.value());
    executor->advance(0.01);
    // The adjustment also moves the selection to the line it changed, so the selected row is the
    // Cl row with the new settings.
    const auto adjusted = model->row(model->selectedRowID.value());
    ASSERT_TRUE(adjusted);
    EXPECT_EQ(adjusted->templateType.name(), "Cl");
    EXPECT_EQ(adjusted->templateType.controlParameter, ControlParameter::energy);
    EXPECT_EQ(adjusted->templateType.controlParameterThresholds, std::vector<double>{3.0});
    EXPECT_EQ(model->selectedTemplateType.value().controlParameter, ControlParameter::energy);
    EXPECT_TRUE(model->catalogDidChange.value());
    // The stored adjustment is emptied once it has been applied, so it cannot be applied a second
    // time.
    EXPECT_FALSE(model->updateTemplateType);

    for (const auto* missing : {"lineType", "controlParameter", "thresholdModel", "thresholds"}) {
        SCOPED_TRACE(missing);
        auto partial = complete;
        // Erases one key from a fresh copy, so each round lacks exactly one of the four. An
        // adjustment is applied whole or not at all.
        partial.erase(missing);
        const auto m = loaded(shown, IonType::undefined, std::nullopt, partial);
        executor->advance(0.3);
        EXPECT_FALSE(m->catalogDidChange.value());
        EXPECT_TRUE(m->updateTemplateType) << "kept when nothing was applied";
    }
    auto wrongType = complete;
    // A std::any gives its value back only as the exact type put in. A plain double is not a
    // vector of doubles, so this key counts as unusable although it is present.
    wrongType["thresholds"] = std::any(3.0);
    const auto m = loaded(shown, IonType::undefined, std::nullopt, wrongType);
    executor->advance(0.3);
    EXPECT_FALSE(m->catalogDidChange.value());
}

TEST_F(SpectrumTemplateViewModelTest, SavingPostsTheNoticesAndAFailureKeepsTheChanges) {
    const auto shown = storeTemplate("Salts", {a});
    const auto model = loaded(shown);
    // Created after the template was stored and loaded, so it records only the notices of the
    // saves that follow.
    testing::CatalogNotifications<SpectrumTemplate> notices;
    model->addTemplateType(TemplateType(b));
    model->saveTemplate();
    EXPECT_FALSE(model->catalogDidChange.value());
    ASSERT_EQ(notices.names(), (std::vector<std::string>{"will", "did"}));
    EXPECT_EQ(notices.posted()[0].object, model->spectrumTemplate);
    EXPECT_EQ(notices.posted()[0].uuid, shown->uuid());
    // Reads the template from the database again, which shows that the added line was written and
    // not only kept in the model.
    EXPECT_EQ(SpectrumTemplate::withUUID(shown->uuid(), chemistry::CatalogSource::dataBase)->catalogItems().size(), 2u);

    // The trigger makes SQLite abort an UPDATE of the table with the text 'refused'. An INSERT
    // still works, so it is the saving of a template that already exists that fails.
    referencedatabase::execute(*database.database->database(),
                               "CREATE TRIGGER refuse BEFORE UPDATE ON SpectrumTemplateTable "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    testsupport::LogCapture log("ChemistryUI", "SpectrumTemplateViewModel");
    model->addTemplateType(TemplateType(d));
    model->saveTemplate();
    EXPECT_TRUE(model->catalogDidChange.value());
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to save Template");
    // The message has to give the cause, including the text from the database, but not the SQL
    // statement that failed.
    const auto why = model->alert.value()->message.value_or("");
    EXPECT_NE(why.find("was not written"), std::string::npos) << "says why: " << why;
    EXPECT_NE(why.find("refused"), std::string::npos) << why;
    EXPECT_EQ(why.find("UPDATE"), std::string::npos) << "no SQL: " << why;
    EXPECT_TRUE(model->presentAlert.value());
    // The failed save posts its pair as well, so a listener that began something at "will" still
    // gets the "did" that ends it.
    EXPECT_EQ(notices.names(), (std::vector<std::string>{"will", "did", "will", "did"})) << "did-change all the same";
    ASSERT_EQ(log.messages().size(), 1u);
    // rfind with position 0 tests whether the text starts with the prefix; the result is 0 only
    // then.
    EXPECT_EQ(log.messages()[0].rfind("Failed to save template: ", 0), 0u);
}

TEST_F(SpectrumTemplateViewModelTest, WithoutADatabaseNoSaveIsReportedAsDone) {
    const auto shown = storeTemplate("Salts", {a});
    const auto model = loaded(shown);
    // Taken while the database is still there, to compare with the list after the refused actions.
    const auto mapping = mappingNames(*model);
    chemistry::setProgramDatabase(nullptr);
    testsupport::LogCapture log("ChemistryUI", "SpectrumTemplateViewModel");
    // Clears the alert after checking it, so the next call cannot pass on an alert left from the
    // action before. An ASSERT inside a lambda leaves only the lambda, and it requires a void
    // return.
    const auto expectRefused = [&](const std::string& title) {
        ASSERT_TRUE(model->alert.value()) << title;
        EXPECT_EQ(model->alert.value()->title, title);
        model->alert.send(std::nullopt);
    };

    model->newTemplate();
    expectRefused("Failed to save copied Spectrum Template New");
    model->copyTemplate();
    expectRefused("Failed to save copied Spectrum Template Salts Copy");
    EXPECT_EQ(model->spectrumTemplate->uuid(), shown->uuid()) << "nothing made, nothing shown";
    model->renameTemplate("Brine");
    // Checked by hand and not with expectRefused, because only the beginning of this title is
    // compared.
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title.rfind("Failed to rename Spectrum Template", 0), 0u);
    model->alert.send(std::nullopt);
    EXPECT_EQ(mappingNames(*model), mapping);

    model->addTemplateType(TemplateType(b));
    model->saveTemplate();
    expectRefused("Failed to save Template");
    EXPECT_TRUE(model->catalogDidChange.value()) << "the changes are still unsaved";
    // Messages about the failures may be logged here. What must not appear is a line starting with
    // "Copied" or "Renamed", the words with which a finished copy or rename is logged.
    for (const auto& message : log.messages()) {
        EXPECT_NE(message.rfind("Copied", 0), 0u) << message;
        EXPECT_NE(message.rfind("Renamed", 0), 0u) << message;
    }
}

TEST_F(SpectrumTemplateViewModelTest, NewAndCopyInArchiveModeShowWhatTheyMade) {
    // The archive settings are static, so they are shared by every test in the process. They are
    // set here and put back at the end of the test.
    SpectrumTemplate::setArchiveDirectory(database.folder.path);
    SpectrumTemplate::setArchiveURLs({});
    SpectrumTemplate::setArchiveUUIDs({});
    auto archived = std::make_shared<SpectrumTemplate>();
    archived->setName("Archived");
    archived->setCatalogItems({TemplateType(a)});
    // The last argument stores the template in the archive, and the model below is made in archive
    // mode to find it there.
    archived->save(std::nullopt, true);
    const auto model = Model::make(archived->uuid(), catalog->uuid(), IonType::undefined, true, false, std::nullopt,
                                   std::nullopt, false);
    model->loadTemplate();
    ASSERT_EQ(model->spectrumTemplate->name(), "Archived");

    model->newTemplate();
    EXPECT_FALSE(model->presentAlert.value()) << (model->alert.value() ? model->alert.value()->title : "");
    EXPECT_EQ(model->spectrumTemplate->name(), "New");
    EXPECT_EQ(model->templateID.value(), model->spectrumTemplate->uuid()) << "the identity and the shown template agree";
    EXPECT_EQ(model->windowTitle.value(), "New");

    // newTemplate() has switched the model to the template it made, so the archived one must be
    // selected again before it can be copied.
    model->selectTemplate(archived->uuid());
    model->copyTemplate();
    EXPECT_FALSE(model->presentAlert.value());
    EXPECT_EQ(model->spectrumTemplate->name(), "Archived Copy");
    EXPECT_NE(model->spectrumTemplate->identifier(), archived->identifier()) << "an identifier of its own";
    EXPECT_EQ(model->templateID.value(), model->spectrumTemplate->uuid());
    EXPECT_EQ(model->rows.size(), 1u);
    // Even in archive mode a copy is written to the database, so the lookup names that source
    // explicitly.
    EXPECT_TRUE(SpectrumTemplate::withUUID(model->templateID.value(), chemistry::CatalogSource::dataBase))
        << "made in the database";
    SpectrumTemplate::setArchiveDirectory(std::nullopt);
    SpectrumTemplate::setArchiveURLs({});
    SpectrumTemplate::setArchiveUUIDs({});
}

TEST_F(SpectrumTemplateViewModelTest, NewCopyRenameAndDeleteTemplates) {
    const auto salts = storeTemplate("salts", {a});
    storeTemplate("Oxides", {});
    const auto model = loaded(salts);
    testsupport::LogCapture log("ChemistryUI", "SpectrumTemplateViewModel");

    model->newTemplate();
    EXPECT_EQ(model->spectrumTemplate->name(), "New");
    EXPECT_FLOAT_EQ(model->spectrumTemplate->version(), 3.4f);
    EXPECT_EQ(model->windowTitle.value(), "New");
    // A new template is logged as a copy too: the line names the template that was shown before,
    // salts, but carries the uuid of the new one.
    EXPECT_EQ(log.messages().back(), "Copied Spectrum Template salts (" + model->templateID.value().uuidString() + ")");

    model->selectTemplate(salts->uuid());
    model->copyTemplate();
    EXPECT_EQ(model->spectrumTemplate->name(), "salts Copy");
    EXPECT_NE(model->spectrumTemplate->uuid(), salts->uuid());
    EXPECT_EQ(model->rows.size(), 1u);
    EXPECT_EQ(mappingNames(*model), (std::vector<std::string>{"New", "Oxides", "salts", "salts Copy"}));

    // The template's own current name counts as in use, so renaming it to itself is refused in the
    // same way as taking the name of another.
    model->renameTemplate(std::string("salts Copy"));
    EXPECT_EQ(log.messages().back(), "Name is already in use.");
    model->renameTemplate(std::string("Oxides"));
    EXPECT_EQ(log.messages().back(), "Name is already in use.");
    model->renameTemplate(std::string("Chlorides"));
    // The renamed entry moves to its new place in the list at once, without a reload.
    EXPECT_EQ(mappingNames(*model), (std::vector<std::string>{"Chlorides", "New", "Oxides", "salts"}));
    EXPECT_EQ(log.messages().back(),
              "Renamed Spectrum Template to Chlorides (" + model->spectrumTemplate->uuid().uuidString() + ")");

    // Deleting shows the entry after it, the first one after the last.
    model->deleteTemplate();
    // The list was Chlorides, New, Oxides, salts, so deleting Chlorides shows New.
    EXPECT_EQ(model->spectrumTemplate->name(), "New");
    model->selectTemplate(salts->uuid());
    model->deleteTemplate();
    // The list was New, Oxides, salts. With salts, the last, deleted there is no entry after it,
    // and the model goes round to New.
    EXPECT_EQ(model->spectrumTemplate->name(), "New");
    EXPECT_EQ(mappingNames(*model), (std::vector<std::string>{"New", "Oxides"}));

    // A failing store of pending changes stops a copy.
    model->addTemplateType(TemplateType(b));
    referencedatabase::execute(*database.database->database(),
                               "CREATE TRIGGER refuse BEFORE UPDATE ON SpectrumTemplateTable "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Copying first saves the pending K line of the shown template. The trigger refuses that
    // UPDATE, so the alert names New, the template being saved, and no copy appears in the list.
    model->copyTemplate();
    ASSERT_TRUE(model->alert.value());
    EXPECT_EQ(model->alert.value()->title, "Failed to save Spectrum Template New");
    EXPECT_EQ(mappingNames(*model), (std::vector<std::string>{"New", "Oxides"}));
}

// The pickers list the templates and line catalogs as stored: another window's deletion of either
// (and a catalog made there) shows without a reload.
TEST_F(SpectrumTemplateViewModelTest, ThePickersFollowAnotherWindowsDeletions) {
    const auto salts = storeTemplate("salts", {a});
    storeTemplate("Oxides", {});
    // Both models are loaded before the deletion, so the second one has salts in its list and can
    // lose it only by following the change.
    const auto deleting = loaded(salts), other = loaded(salts);
    deleting->deleteTemplate();
    // The other model takes up the change through the executor, so its list is compared only after
    // the queue has run.
    executor->runUntilIdle();
    EXPECT_EQ(mappingNames(*other), (std::vector<std::string>{"Oxides"}));

    auto lines = std::make_shared<chemistry::LineTypeLibrary>();
    lines->setName("Lines");
    lines->save(std::nullopt, false);
    const auto listed = [&] {
        return std::any_of(other->lineCatalogMapping.begin(), other->lineCatalogMapping.end(),
                           [&](const auto& entry) { return entry.second == lines->uuid(); });
    };
    // Posts by hand the notice that a change to a line catalog sends, then runs the executor so
    // that the model can refresh its list. It is needed after the save and again after the
    // deletion.
    const auto told = [&] {
        platform::NotificationCenter::defaultCenter().post(chemistry::LineTypeLibrary::didChangeNotification(),
                                                           {{"UUID", std::any(lines->uuid())}}, std::any(lines));
        executor->runUntilIdle();
    };
    told();
    EXPECT_TRUE(listed());
    chemistry::LineTypeLibrary::delete_(lines, false);
    told();
    EXPECT_FALSE(listed());
}

// Two windows on one template: one removes a line, saves and renames the template; the other,
// opened before, edits another line and saves. In either order the template keeps both changes.
TEST_F(SpectrumTemplateViewModelTest, EachWindowSavesOnlyItsOwnTemplateChangesInEitherOrder) {
    int round = 0;
    // Both orders have to end in the same stored template. Each round stores one under a name of
    // its own, because the templates of the first round are still in the database during the
    // second.
    for (const bool renamingWindowFirst : {true, false}) {
        SCOPED_TRACE(renamingWindowFirst ? "renaming window first" : "other window first");
        const auto shown = storeTemplate("Shared " + std::to_string(++round), {a, d, b});
        const auto renamed = "Renamed " + std::to_string(round);
        const auto one = loaded(shown);
        // Loaded before either window saves, so this model still holds Mg and the old name. When
        // it saves last, writing its whole template would bring both back.
        const auto two = loaded(shown);
        const auto rowOf = [](const Model& m, const std::string& name) {
            const auto found = std::find_if(m.rows.begin(), m.rows.end(),
                                            [&](const auto& r) { return r->templateType.name() == name; });
            // Gives null when no line has the name, and the callers use the result directly, so
            // ask only for lines the model is known to hold.
            return found == m.rows.end() ? nullptr : *found;
        };
        const auto renaming = [&] {
            one->removeRow(rowOf(*one, "Mg")->id());
            one->saveTemplate();
            one->renameTemplate(renamed);
        };
        const auto other = [&] {
            auto edited = rowOf(*two, "K")->templateType;
            edited.detectionProbability = 0.5;
            two->updateRow(edited);
            two->saveTemplate();
        };
        if (renamingWindowFirst) {
            renaming();
            other();
        } else {
            other();
            renaming();
        }
        // Reads the stored template and not either model, since each window may still show its own
        // view of it.
        const auto stored = SpectrumTemplate::withUUID(shown->uuid(), chemistry::CatalogSource::dataBase);
        EXPECT_EQ(stored->name(), renamed);
        std::vector<std::string> lines;
        for (const auto& type : stored->catalogItems()) {
            lines.push_back(type.name());
            if (type.name() == "K") EXPECT_EQ(type.detectionProbability, 0.5);
        }
        // Only which lines remain matters here, so they are sorted before the comparison. Mg is
        // gone through one window, and K has the probability 0.5 from the other.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, (std::vector<std::string>{"K", "Na"}));
        // Merging the two sets of changes is not a conflict to report, so neither window may show
        // an alert.
        EXPECT_FALSE(one->presentAlert.value() || two->presentAlert.value());
    }
}

} // namespace
} // namespace chemistryui
