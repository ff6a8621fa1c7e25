/*
 * Checks the view model behind the contamination editor and the row object that shows a
 * contamination in a table. The editor's fields are observable values: update() fills them
 * silently, and sending a differing value afterwards changes the held contamination and publishes
 * the whole of it. The fixture records what is published, so a test can count the edits and read
 * them in order. Loading the line catalog is a separate step that needs a database; it fills a
 * list filtered by polarity, or empties the list and raises an alert.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Catalogs/CatalogSource.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationTableRow.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorViewModel.hpp"
#include "LogCapture.hpp"

namespace chemistryui {
namespace {

using chemistry::Contamination;
using chemistry::LineType;
using customunits::IonType;
using customunits::Polarity;

// Sets the name, ion type and mass, which the filtering and ordering checks rely on, and leaves
// everything else at its default.
LineType lineType(const std::string& name, IonType ionType, double mass) {
    LineType type;
    type.shortName = name;
    type.ionType = ionType;
    type.setMass(mass);
    return type;
}

class ContaminationsEditorViewModelTest : public ::testing::Test {
protected:
    // Subscribes before update(), so anything published while the contamination is taken in would
    // be recorded as well; the check that taking in is silent depends on this order. The catalog
    // ID is random because these tests don't load line types.
    std::shared_ptr<ContaminationsEditorViewModel> editor(const Contamination& contamination) {
        auto model = std::make_shared<ContaminationsEditorViewModel>(platform::UUID::random(), Polarity::dual, false);
        model->contaminationDidChangeSubject.sink([this](const Contamination& c) { sent.push_back(c); }).store(keep);
        model->update(contamination);
        return model;
    }
    std::vector<Contamination> sent;
    // Keeps the subscriptions beyond the return of editor(). Members are destroyed in reverse
    // order, so these go before the list their callback writes to.
    std::vector<platform::Cancellable> keep;
};

TEST_F(ContaminationsEditorViewModelTest, ParametersAreTheListsFirstAndLastEntriesAndWriteEntriesZeroAndOne) {
    // first and second are the values the two fields show. afterSecond is the whole list once 9 is
    // sent to the second field, and afterFirst the whole list once 8 is sent to the first.
    struct Case {
        std::vector<double> list;
        double first, second;
        std::vector<double> afterSecond, afterFirst;
    };
    // Reading and writing use different positions. {1, 2, 3} shows 1 and 3, the two ends, yet 9
    // sent to the second field replaces the middle entry and gives {1, 9, 3}. A short list grows
    // as far as needed: {4} becomes {4, 9}, and the empty list, which shows 0 twice, is padded to
    // {0, 9}.
    for (const auto& c : {Case{{}, 0, 0, {0, 9}, {8}}, Case{{4}, 4, 4, {4, 9}, {8}},
                          Case{{1, 2, 3}, 1, 3, {1, 9, 3}, {8, 2, 3}}}) {
        SCOPED_TRACE(::testing::PrintToString(c.list));
        Contamination contamination;
        contamination.contaminationModelParameters = c.list;
        contamination.contaminationModelParametersSigma = c.list;
        const auto model = editor(contamination);
        EXPECT_EQ(model->contaminationModelParameter1.value(), c.first);
        EXPECT_EQ(model->contaminationModelParameter2.value(), c.second);
        EXPECT_EQ(model->contaminationModelParameter1Sigma.value(), c.first);
        EXPECT_EQ(model->contaminationModelParameter2Sigma.value(), c.second);
        model->contaminationModelParameter2.send(9);
        model->contaminationModelParameter2Sigma.send(9);
        EXPECT_EQ(model->contamination.contaminationModelParameters, c.afterSecond);
        EXPECT_EQ(model->contamination.contaminationModelParametersSigma, c.afterSecond);

        // A fresh editor, so that the first field is written to the original list and not to the
        // one changed above.
        const auto other = editor(contamination);
        other->contaminationModelParameter1.send(8);
        other->contaminationModelParameter1Sigma.send(8);
        EXPECT_EQ(other->contamination.contaminationModelParameters, c.afterFirst);
        EXPECT_EQ(other->contamination.contaminationModelParametersSigma, c.afterFirst);
    }
}

TEST_F(ContaminationsEditorViewModelTest, TakingInSendsNothingAndEveryNewValueSendsTheWholeContamination) {
    Contamination contamination;
    contamination.mass = 56.0;
    contamination.lowerThreshold = 2.0;
    const auto model = editor(contamination);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(model->mass.value(), 56.0) << "the mass field shows the contamination's mass";

    model->lowerThreshold.send(2.0); // the value it holds
    EXPECT_TRUE(sent.empty());
    model->lowerThreshold.send(5.0);
    model->lowerThreshold.send(2.0);
    // Going to 5.0 and back to 2.0 counts as two edits: a new value is compared with the current
    // one, not with the one first taken in.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].lowerThreshold, 5.0);
    EXPECT_EQ(sent[1].lowerThreshold, 2.0);
    EXPECT_EQ(sent[1].uuid, contamination.uuid);

    // An entered mass reaches the contamination like every other field; the uuid stays.
    model->mass.send(56.0);
    EXPECT_EQ(sent.size(), 2u);
    model->mass.send(57.5);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back().mass, 57.5);
    EXPECT_EQ(sent.back().uuid, contamination.uuid);

    model->upperThreshold.send(0.5); // below the lower one: accepted as it is
    EXPECT_EQ(sent.back().upperThreshold, 0.5);
    model->specie.send(platform::UUID::random());
    model->controlParameter.send(chemistry::ControlParameter::energy);
    EXPECT_EQ(sent.back().controlParameter, chemistry::ControlParameter::energy);
    EXPECT_EQ(sent.back().specieUUID, model->specie.value());

    // Taking another contamination in replaces the observations: only its own edits are sent.
    Contamination next;
    model->update(next);
    // Two messages from lowerThreshold, one from mass and one each from upperThreshold, specie and
    // controlParameter make six; taking in the next contamination adds none.
    EXPECT_EQ(sent.size(), 6u);
    model->hasUpperThreshold.send(true);
    EXPECT_EQ(sent.back().uuid, next.uuid);
}

TEST_F(ContaminationsEditorViewModelTest, TheOfferedLineTypesFollowThePolarity) {
    testing::CatalogDatabase database;
    auto catalog = std::make_shared<chemistry::LineTypeLibrary>();
    catalog->setName("Ions");
    catalog->setCatalogItems({lineType("anion 30", IonType::anion, 30), lineType("cation 20", IonType::cation, 20),
                              lineType("undefined 5", IonType::undefined, 5), lineType("cation 10", IonType::cation, 10),
                              lineType("second cation 20", IonType::cation, 20)});
    catalog->save(std::nullopt, false);
    // The catalog's own order, as the stored catalog gives it back.
    chemistry::LineTypeLibrary stored;
    stored.load(catalog->uuid(), false, chemistry::CatalogSource::dataBase);
    std::vector<std::string> catalogOrder, cationsOf20;
    // Two cations share the mass 20, so mass alone can't order them. Their order is read from the
    // stored catalog, and the expected list uses it for the tie.
    for (const auto& type : stored.catalogItems()) {
        catalogOrder.push_back(type.shortName);
        if (type.ionType == IonType::cation && type.mass() == 20) cationsOf20.push_back(type.shortName);
    }
    ASSERT_EQ(catalogOrder.size(), 5u);
    ASSERT_EQ(cationsOf20.size(), 2u);
    struct Case {
        Polarity polarity;
        std::vector<std::string> offered;
    };
    // A negative polarity offers the anion alone. A positive one offers the cations by rising
    // mass, 10 before the two of 20. Dual offers all five in catalog order without sorting,
    // including the type whose ion type is undefined.
    for (const auto& [polarity, offered] :
         {Case{Polarity::negative, {"anion 30"}}, Case{Polarity::positive, {"cation 10", cationsOf20[0], cationsOf20[1]}},
          Case{Polarity::dual, catalogOrder}}) {
        auto model = std::make_shared<ContaminationsEditorViewModel>(catalog->uuid(), polarity, false);
        int notices = 0;
        auto counting = model->libraryDidChange.sink([&](const auto&) { ++notices; });
        model->loadLineCatalog();
        std::vector<std::string> names;
        for (const auto& type : model->libraryLineTypes) names.push_back(type.shortName);
        EXPECT_EQ(names, offered);
        // One load gives one notice, however many types it brings in.
        EXPECT_EQ(notices, 1);
        EXPECT_FALSE(model->presentAlert.value());
    }
}

TEST_F(ContaminationsEditorViewModelTest, AMissingCatalogGivesNoLineTypesAndTheAlert) {
    testing::CatalogDatabase database;
    testsupport::LogCapture log("ChemistryUI", "ContaminationsEditorViewModel");
    auto model = std::make_shared<ContaminationsEditorViewModel>(platform::UUID::random(), Polarity::dual, false);
    // An entry from before the load shows that a failure empties the list; otherwise line types of
    // another catalog would stay on offer.
    model->libraryLineTypes = {lineType("left over", IonType::cation, 1)};
    model->loadLineCatalog();
    EXPECT_TRUE(model->libraryLineTypes.empty());
    EXPECT_TRUE(model->presentAlert.value());
    ASSERT_TRUE(model->alert);
    EXPECT_EQ(model->alert->title, "Failed to load line catalog");
    EXPECT_FALSE(model->alert->message.value_or("").empty());
    ASSERT_EQ(log.messages().size(), 1u);
    // The log line joins the alert's title and message with a colon, so both report the same
    // cause, and the size check above makes sure it is logged once.
    EXPECT_EQ(log.messages()[0], "Failed to load line catalog: " + *model->alert->message);
}

TEST(ContaminationTableRowTest, MergesEveryFieldButTheUUID) {
    Contamination stored;
    stored.mass = 23.0;
    stored.contaminationModel = chemistry::ContaminationModel::powerLaw;
    ContaminationTableRow row(stored);
    int notices = 0;
    auto counting = row.objectWillChange.sink([&](const auto&) { ++notices; });
    EXPECT_EQ(row.modelName(), "Power Law");
    EXPECT_EQ(row.specieName(), "");

    // With equal fields under another UUID, update() returns false, sends no notice and leaves the
    // row's own ID as it was.
    auto sameButUUID = Contamination::copying(stored, false);
    EXPECT_FALSE(row.update(sameButUUID));
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(row.id(), stored.uuid);

    sameButUUID.contaminationModelParameters = {1, 2};
    sameButUUID.mass = 24.0;
    // Two changed fields in one call give a single notice. The row takes the new values but keeps
    // the UUID it was built with, so lookups by ID still find it.
    EXPECT_TRUE(row.update(sameButUUID));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(row.mass(), 24.0);
    EXPECT_EQ(row.contamination.contaminationModelParameters, (std::vector<double>{1, 2}));
    EXPECT_EQ(row.id(), stored.uuid);
}

} // namespace
} // namespace chemistryui
