/*
 * Checks how the line editor's model turns edits of its fields into changes of its working line. A
 * typical test prepares the fixture's members, builds a model, calls setup() and sends values into
 * the published fields. Choices of type and shape, ion times and mixing act as soon as they are
 * sent, while areas and height wait for commitArea(), commitMoleculeArea() or commitHeight().
 * Results are read from `model->line`, the published fields and the alert; a test that provokes
 * several failures on one model lowers the alert flag in between, so that each check sees a newly
 * raised one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>

#include "../LineEditorFixture.hpp"

namespace velorametrics {
namespace {

using chemistry::LineShapeModel;
using chemistry::LineType;
using customunits::IonType;
using velorametrics::testing::gaussianLine;
using velorametrics::testing::LineEditorViewModelTest;
using velorametrics::testing::lineType;

TEST_F(LineEditorViewModelTest, SetupShowsTheLinesValues) {
    // Written before the model is built, because the model takes over the stored value at
    // construction: the check below runs before any setup().
    settings.set(LineEditorViewModel::conserveSpectrumAreaKey, platform::PlistValue(true));
    auto model = makeModel();
    EXPECT_TRUE(model->conserveSpectrumArea.value());
    EXPECT_EQ(model->line.molecule, "C"); // the default line until set-up
    EXPECT_EQ(model->largestAmplitude, spectrum->largestLineAmplitude);

    edited.abundance = 0.25;
    edited.ionRetentionTime = 3e-9;
    edited.mixing = 0.4;
    edited.shapeModel = LineShapeModel::none; // opens on emg's entry, keeps none
    setup(*model, edited);
    // The molecule's area is the line's area over its abundance, 2.0 / 0.25 = 8.0. The relative
    // area also divides by 8, but there it is the spectrum's area, 2 + 6.
    EXPECT_EQ(model->totalArea.value(), 8.0);
    EXPECT_EQ(model->area.value(), 2.0);
    EXPECT_DOUBLE_EQ(model->relativeArea.value(), 2.0 / 8.0);
    EXPECT_EQ(model->height.value(), 0.5);
    EXPECT_EQ(model->ionRetentionTime.value(), 3e-9);
    EXPECT_EQ(model->mixing.value(), 0.4);
    EXPECT_EQ(model->ionDecayTime.value(), std::nullopt);
    EXPECT_EQ(model->shapeModelIndex.value(), LineShapeModel::emg.index());
    EXPECT_EQ(model->line.shapeModel, LineShapeModel::none);
    // This 4.0 is the neighbour's amplitude. Later height checks divide by it unless the line's
    // own peak is larger.
    EXPECT_DOUBLE_EQ(model->largestAmplitude, 4.0); // the other lines only
    EXPECT_EQ(model->line.molecule, "") << "no line type: the molecule is cleared";
    EXPECT_FALSE(model->presentAlert.value());

    // A line may lack a height; the field then shows 0 instead of the 0.5 left from the first
    // set-up.
    edited.height.reset();
    setup(*model, edited);
    EXPECT_EQ(model->height.value(), 0.0);
}

TEST_F(LineEditorViewModelTest, MassWindowRoundsHalvesAwayFromZero) {
    struct Case {
        std::optional<double> typeMass;
        double massAtPeak, lo, hi;
    };
    // Each end is rounded on its own: for -0.5 the ends -1.5 and 0.5 become -2 and 1, whereas
    // rounding the mass first would give -2 and 0. In the second case the type's mass 27.5 takes
    // precedence over the peak's 12.0, and 26.5 and 28.5 become 27 and 29.
    for (const Case c : {Case{std::nullopt, 27.4, 26, 28}, Case{27.5, 12.0, 27, 29}, Case{std::nullopt, 0, -1, 1},
                         Case{std::nullopt, -0.5, -2, 1}}) {
        Line line;
        line.typeMass = c.typeMass;
        line.massAtPeak = c.massAtPeak;
        EXPECT_EQ(LineEditorViewModel::massWindow(line), std::make_pair(c.lo, c.hi)) << c.massAtPeak;
    }
}

TEST_F(LineEditorViewModelTest, OffersCatalogTypesOfTheWindowAndIonTypeThenTheLinesOwn) {
    // Al 26.98, CO 27.99, Si 27.98 in the window 26 … 28 of mass 27.4; ²⁹Si 28.98 and Mg 23.99 not.
    catalog = {lineType("!U12!NC!U16!NO", IonType::cation, "CO"), lineType("!U27!NAl", IonType::cation, "Al"),
               lineType("!U28!NSi", IonType::anion, "Si-"), lineType("!U24!NMg", IonType::cation, "Mg"),
               lineType("!U29!NSi", IonType::cation, "Si29")};
    // An anion of mass 24 fails both the window and the ion type, so it can enter the list only as
    // the line's own type.
    const auto own = lineType("!U24!NMg", IonType::anion, "own");
    store(own);
    edited.lineTypeUUID = own.uuid;
    auto model = makeModel();
    setup(*model, edited);
    EXPECT_EQ(shortNames(model->lineTypes.value()), (std::vector<std::string>{"Al", "CO", "own"}))
        << "the own type is appended after the sorted ones";
    EXPECT_EQ(model->line.molecule, edited.molecule) << "the line's own type keeps the line's name";

    // An undefined ion type lifts the ion filter, so the anion Si- joins the list and sorts by
    // mass between the others: 26.98, 27.98, 27.99.
    project->ionType = IonType::undefined;
    setup(*model, edited);
    EXPECT_EQ(shortNames(model->lineTypes.value()), (std::vector<std::string>{"Al", "Si-", "CO", "own"}));

    edited.lineTypeUUID = catalog[1].uuid; // already offered: not appended again
    setup(*model, edited);
    EXPECT_EQ(shortNames(model->lineTypes.value()), (std::vector<std::string>{"Al", "Si-", "CO"}));

    project->lineCatalogUUID.reset(); // no catalog: only the line's own type, when stored
    edited.lineTypeUUID = own.uuid;
    setup(*model, edited);
    EXPECT_EQ(shortNames(model->lineTypes.value()), (std::vector<std::string>{"own"}));
    edited.lineTypeUUID = platform::UUID::random();
    setup(*model, edited);
    EXPECT_TRUE(model->lineTypes.value().empty());
}

TEST_F(LineEditorViewModelTest, LoadingFailuresRaiseTheAlertAndKeepWhatWasLoaded) {
    catalog = {lineType("!U27!NAl", IonType::cation, "Al")};
    auto model = makeModel();
    setup(*model, edited);
    // The failures below must leave one entry; starting from an empty list, they could not tell a
    // kept list from a cleared one.
    ASSERT_EQ(model->lineTypes.value().size(), 1u);

    catalogFails = true;
    setup(*model, edited);
    ASSERT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert->title, "Failed to load line types!");
    EXPECT_EQ(model->alert->message, "catalog unreadable");
    EXPECT_EQ(model->lineTypes.value().size(), 1u) << "the earlier list stays";

    catalogFails = false;
    databaseFails = true;
    model->presentAlert.send(false);
    // The catalog list does not contain this identifier, so the line's own type has to be looked
    // up separately, and that look-up throws while the catalog query succeeds.
    edited.lineTypeUUID = platform::UUID::random();
    setup(*model, edited);
    EXPECT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert->message, "database locked");
    EXPECT_EQ(model->lineTypes.value().size(), 1u) << "the query's result without the line's own type";
    EXPECT_EQ(model->line.molecule, "") << "a failed look-up of the chosen type counts as not found";
}

TEST_F(LineEditorViewModelTest, LabelsAndChoosingALineType) {
    auto model = makeModel();
    auto carbon = lineType("!U12!NC", IonType::cation, "C");
    EXPECT_EQ(model->label(carbon), "C (12.000u)");
    // Without a short name the label falls back on the formula; the mass keeps its three decimals
    // in both forms.
    carbon.shortName.clear();
    EXPECT_EQ(model->label(carbon), carbon.formula() + " (12.000u)");

    const auto sodium = lineType("!U23!NNa", IonType::cation, "");
    store(carbon);
    store(sodium);
    setup(*model, edited);
    // The look-up runs within send(): identifier, molecule and isotopologue flag are right at
    // once, without another run of the executor.
    model->lineTypeID.send(carbon.uuid);
    EXPECT_EQ(model->line.lineTypeUUID, carbon.uuid);
    EXPECT_EQ(model->line.molecule, carbon.orderedFormula());
    EXPECT_TRUE(model->hasIsotopologues.value()) << "carbon has isotopologues";
    model->lineTypeID.send(sodium.uuid);
    EXPECT_EQ(model->line.molecule, sodium.orderedFormula());
    EXPECT_FALSE(model->hasIsotopologues.value()) << "sodium has one isotope";
    EXPECT_EQ(model->lineTypeFormula(), sodium.formula());
    // Taken while sodium is chosen. Removing the type later must clear the name and the identifier
    // but leave the area and the shape parameters alone.
    const Line before = model->line;
    model->lineTypeID.send(std::nullopt);
    EXPECT_EQ(model->lineTypeFormula(), "???");
    model->lineTypeID.send(platform::UUID::random());
    EXPECT_EQ(model->lineTypeFormula(), "???") << "a type the database lacks";
    model->lineTypeID.send(sodium.uuid);
    // Raised after sodium was looked up, so a new query would throw here. The formula still comes
    // out because the model holds on to the type it found.
    databaseFails = true;
    EXPECT_EQ(model->lineTypeFormula(), sodium.formula()) << "the text reads what was looked up, not the database";
    databaseFails = false;
    model->lineTypeID.send(std::nullopt);
    EXPECT_EQ(model->line.molecule, "");
    EXPECT_EQ(model->line.lineTypeUUID, std::nullopt);
    EXPECT_EQ(model->line.area, before.area);
    EXPECT_EQ(model->line.shapeParameter, before.shapeParameter);
}

// The line's own type keeps the line as stored: "¹²C" is not renamed to the type's "C", its
// abundance stays, and the sheet confirmed unchanged hands back the line it was given. Another type
// renames it; choosing its own again gives its name back.
TEST_F(LineEditorViewModelTest, TheLinesOwnTypeKeepsItsStoredNameAndAbundance) {
    auto carbon = lineType("!U12!NC", IonType::cation, "C");
    const auto sodium = lineType("!U23!NNa", IonType::cation, "");
    store(carbon);
    store(sodium);
    edited.lineTypeUUID = carbon.uuid;
    edited.molecule = "\u00B9\u00B2C";
    edited.abundance = 0.97; // not the type's
    auto model = makeModel();
    setup(*model, edited);
    // Whole lines are compared, so set-up may not rewrite a single field, although the stored name
    // and the abundance 0.97 both differ from the type's.
    EXPECT_EQ(model->line, edited) << "nothing changed";
    EXPECT_EQ(model->line.molecule, "\u00B9\u00B2C");

    model->lineTypeID.send(sodium.uuid);
    EXPECT_EQ(model->line.molecule, sodium.orderedFormula());
    EXPECT_EQ(model->line.abundance, sodium.abundance);
    // Sodium has overwritten name and abundance in the working line by now, so the model must have
    // kept the values it was given at set-up.
    model->lineTypeID.send(carbon.uuid);
    EXPECT_EQ(model->line.molecule, "\u00B9\u00B2C");
    EXPECT_EQ(model->line.abundance, 0.97);
    EXPECT_EQ(model->line, edited);
}

TEST_F(LineEditorViewModelTest, IonTimesAndMixingReachTheLineOnceThroughOneSetOfSubscriptions) {
    auto model = makeModel();
    setup(*model, edited);
    setup(*model, edited); // replaces the subscriptions
    model->ionRetentionTime.send(5e-9);
    model->ionDecayTime.send(6e-9);
    model->ionRetentionTimeMinus.send(7e-9);
    model->ionDecayTimeMinus.send(8e-9);
    model->mixing.send(0.3);
    EXPECT_EQ(model->line.ionRetentionTime, 5e-9);
    EXPECT_EQ(model->line.ionDecayTime, 6e-9);
    EXPECT_EQ(model->line.ionRetentionTimeMinus, 7e-9);
    EXPECT_EQ(model->line.ionDecayTimeMinus, 8e-9);
    EXPECT_EQ(model->line.mixing, 0.3);
    // An empty optional is passed on and clears the line's value; it does not count as missing
    // input that leaves 0.3 in place.
    model->mixing.send(std::nullopt);
    EXPECT_EQ(model->line.mixing, std::nullopt);

    // Unlike the values above, this switch belongs to the user's settings and not to the line, so
    // it is read back from the settings.
    model->conserveSpectrumArea.send(true);
    EXPECT_TRUE(settings.boolForKey(LineEditorViewModel::conserveSpectrumAreaKey));
    model.reset(); // the setting is written by the model's subscription only while it lives
}

TEST_F(LineEditorViewModelTest, ShapeChoiceAssignsOnlyNewIndicesAndReportsFailures) {
    edited.shapeModel = LineShapeModel::none;
    auto model = makeModel();
    setup(*model, edited);
    // Set-up has already published emg's index for a line of shape none, so this send repeats the
    // field's value. It must count as a choice all the same, or emg could not be picked for such a
    // line.
    model->shapeModelIndex.send(LineShapeModel::emg.index()); // first delivery: assigned, even emg's
    EXPECT_EQ(model->line.shapeModel, LineShapeModel::emg);
    ASSERT_EQ(model->line.shapeParameter.size(), 4u);
    // The first parameter is the line's time of flight: the stretch parameter times the root of
    // the mass.
    EXPECT_DOUBLE_EQ(model->line.shapeParameter[0], *project->stretchParameter() * std::sqrt(27.4));
    // The height is the peak over the larger of itself and the other lines' 4.0, so a peak above
    // 4.0 gives exactly 1.
    EXPECT_DOUBLE_EQ(*model->line.height, 1.0) << "computed shapes are taller than the others";

    // Recognisable values that a computation would not give: they survive only if the repeated
    // index skips the assignment.
    model->line.shapeParameter = {1, 2, 3, 4};
    model->shapeModelIndex.send(LineShapeModel::emg.index()); // a repeat: nothing assigned
    EXPECT_EQ(model->line.shapeParameter, (std::vector<double>{1, 2, 3, 4}));

    const auto fs = LineShapeModel::fs.index(); // no computed parameters for fs
    // The line takes the new shape model even though computing parameters for it fails, and keeps
    // the parameters it had. The alert is what tells the user that the two do not belong together.
    model->shapeModelIndex.send(fs);
    ASSERT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert->title, "Failed to assign shape " + std::to_string(fs));
    EXPECT_EQ(model->line.shapeModel, LineShapeModel::fs);
    EXPECT_EQ(model->line.shapeParameter, (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(LineEditorViewModelTest, AreaCommitsRecomputeShapeHeightAndAreas) {
    auto model = makeModel();
    setup(*model, edited);
    const Line before = model->line;
    // The area differs from the line's 2.0 by 5e-5, too little to count as an edit. Without a
    // tolerance, a field rounded for display could trigger a recomputation by itself.
    model->area.send(2.00005); // within the tolerance: nothing happens
    model->commitArea();
    EXPECT_EQ(model->line, before);
    EXPECT_EQ(model->area.value(), 2.00005) << "the field keeps what was typed";

    model->area.send(4.0);
    model->commitArea();
    EXPECT_EQ(model->line.area, 4.0);
    // The spectrum's area stays 8 although the line grew from 2 to 4: a commit changes the model's
    // line and not the spectrum, so the share is 4 / 8 and not 4 / 10.
    EXPECT_DOUBLE_EQ(model->relativeArea.value(), 4.0 / 8.0);
    EXPECT_NE(model->line.shapeParameter, before.shapeParameter);
    const double peak = *LineShapeModel::gs.peakHeight(model->line.shapeParameter, 1e-14);
    // The peak is taken from the recomputed parameters, and 4.0 is the neighbour's amplitude: a
    // lower line gets a fraction of it, a higher one gets 1.
    EXPECT_DOUBLE_EQ(*model->line.height, peak / std::max(peak, 4.0));
    EXPECT_DOUBLE_EQ(model->height.value(), *model->line.height);

    // Molecule area 12 at abundance 0.25 gives the line area 3.
    model->line.abundance = 0.25;
    // The commit reads the abundance just written to the line. Publishing divides by it again, 3 /
    // 0.25 = 12, so the field keeps the value that was typed.
    model->totalArea.send(12.0);
    model->commitMoleculeArea();
    EXPECT_DOUBLE_EQ(model->line.area, 3.0);
    EXPECT_DOUBLE_EQ(model->totalArea.value(), 12.0);

    // An ignored line has the height 0 after any area change.
    model->line.isIgnored = true;
    model->area.send(5.0);
    model->commitArea();
    EXPECT_EQ(model->line.height, 0.0);
    EXPECT_FALSE(model->presentAlert.value());
}

TEST_F(LineEditorViewModelTest, AFitRestoredByAnAreaCommitSitsAtTheLinesTimeOfFlightInTheSpectrum) {
    // Fitted at another stretch parameter than the spectrum's (the spectrometer settings changed
    // since the recording), with the instrument that recorded the data.
    Line fitted(LineParameters::make(LineShapeModel::gs, {1e-5, 1e-9, 5.0}, 0, {1}, {}));
    // The root of 16 is 4, so the expected position is simply four times the spectrum's stretch
    // parameter, far from the fit's own 1e-5.
    fitted.massAtPeak = 16;
    fitted.area = 2.0;
    // The fit's shape is reused only if the analysing instrument is the recording one; with
    // different ones this test would check a computed shape instead.
    ASSERT_EQ(project->instrument, project->recordedWith);
    auto model = makeModel();
    setup(*model, fitted);
    // The area has to differ from the line's 2.0, or the commit would return without updating the
    // shape.
    model->area.send(3.0);
    model->commitArea();
    ASSERT_EQ(model->line.shapeParameter.size(), 3u);
    EXPECT_DOUBLE_EQ(model->line.shapeParameter[0], spectrum->stretchParameter * 4.0);
    EXPECT_EQ(model->line.shapeParameter[1], 1e-9) << "the fit's width";
    EXPECT_FALSE(model->presentAlert.value());
}

TEST_F(LineEditorViewModelTest, AFittedLineKeepsItsFitsShapeOnlyWithTheRecordingInstrument) {
    Line fitted(LineParameters::make(LineShapeModel::gs, {1e-5, 1e-9, 5.0}, 0, {1}, {}));
    fitted.massAtPeak = 16;
    auto model = makeModel();
    setup(*model, fitted);
    ASSERT_EQ(project->instrument, project->recordedWith);
    EXPECT_TRUE(model->shapeFollowsFit());
    // The choice does not last: sending an index triggers a shape update, and while
    // shapeFollowsFit() holds, that update takes the model from the fit again.
    model->shapeModelIndex.send(LineShapeModel::emg.index());
    EXPECT_EQ(model->line.shapeModel, LineShapeModel::gs) << "the shape update restores the fit";

    // Analysed with another instrument, the shape is computed for the model chosen.
    project->instrument = Instrument::kevu;
    // Setting up again makes the next emg index a first delivery; otherwise it would repeat the
    // one sent above and be skipped.
    setup(*model, fitted);
    EXPECT_FALSE(model->shapeFollowsFit());
    model->shapeModelIndex.send(LineShapeModel::emg.index());
    EXPECT_EQ(model->line.shapeModel, LineShapeModel::emg);
    EXPECT_FALSE(model->presentAlert.value());

    // Without a fit the choice holds with the recording instrument too.
    project->instrument = project->recordedWith;
    // `edited` carries no fit, which alone is enough to make shapeFollowsFit() false although the
    // instruments agree again.
    setup(*model, edited);
    EXPECT_FALSE(model->shapeFollowsFit());
}

TEST_F(LineEditorViewModelTest, CommitsOfValuesBelowTheToleranceAreChanges) {
    // Areas in V·s are a few 1e-11: the whole area lies within the plain tolerance.
    edited.area = 3.7e-11;
    spectrum->area = 2.16e-8;
    auto model = makeModel();
    setup(*model, edited);
    // Doubling the area changes it by just 3.7e-11, which an absolute tolerance would swallow, so
    // the commit has to measure the change relative to the area too.
    model->area.send(7.4e-11);
    model->commitArea();
    EXPECT_EQ(model->line.area, 7.4e-11);
    EXPECT_DOUBLE_EQ(model->relativeArea.value(), 7.4e-11 / 2.16e-8);

    const Line before = model->line;
    model->area.send(7.4e-11 * (1 + 5e-5)); // within the tolerance relative to the area
    model->commitArea();
    EXPECT_EQ(model->line, before);

    // The Area field is still within the tolerance of the line's area, so the commit turns to the
    // Relative Area field: 0.002 × 2.16e-8 = 4.32e-11.
    model->relativeArea.send(0.002);
    model->commitArea();
    EXPECT_DOUBLE_EQ(model->line.area, 0.002 * 2.16e-8);

    // The line's abundance is 1 here, so the molecule's area becomes the line's area unchanged.
    model->totalArea.send(1e-10);
    model->commitMoleculeArea();
    EXPECT_DOUBLE_EQ(model->line.area, 1e-10);

    const double height = *model->line.height; // 2 % of it lies within the plain tolerance
    ASSERT_LT(0.02 * height, LineEditorViewModel::commitTolerance);
    // The height is compared relatively as well, and the area follows by the same ratio: 1e-10 ×
    // 1.02 = 1.02e-10.
    model->height.send(1.02 * height);
    model->commitHeight();
    EXPECT_DOUBLE_EQ(model->line.area, 1.02e-10);
    EXPECT_FALSE(model->presentAlert.value());
}

TEST_F(LineEditorViewModelTest, RelativeAreaCommitsAsAShareOfTheSpectrumsArea) {
    auto model = makeModel();
    setup(*model, edited);
    model->relativeArea.send(0.5);
    model->commitArea();
    EXPECT_DOUBLE_EQ(model->line.area, 4.0) << "half of the spectrum's area of 8";
    EXPECT_DOUBLE_EQ(model->area.value(), 4.0);

    // Both fields now differ from the line. The area 1.0 is taken, and the typed 0.9 is
    // overwritten with 1 / 8 when the areas are published.
    model->area.send(1.0); // an edited Area wins over the Relative Area field
    model->relativeArea.send(0.9);
    model->commitArea();
    EXPECT_DOUBLE_EQ(model->line.area, 1.0);
    EXPECT_DOUBLE_EQ(model->relativeArea.value(), 1.0 / 8.0);

    // Area still equals the line's 1.0, so the commit has to use the relative field and with it
    // the spectrum's area.
    spectrum->area = 0; // no area to take a share of: refused, nothing written
    const Line before = model->line;
    model->relativeArea.send(0.3);
    model->commitArea();
    EXPECT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert->title, "Failed to validate new area");
    EXPECT_EQ(model->line, before);
}

TEST_F(LineEditorViewModelTest, AreaCommitFailuresKeepTheNewAreaOnly) {
    auto model = makeModel();
    setup(*model, edited);
    const Line before = model->line;
    // Without spectrometers the shape cannot be computed, so the commit fails after the area is
    // written but before shape parameters, height and published areas follow.
    project->setSpectrometers({});
    model->area.send(7.0);
    model->commitArea();
    ASSERT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->alert->title, "Failed to validate new area");
    EXPECT_EQ(model->line.area, 7.0);
    EXPECT_EQ(model->line.shapeParameter, before.shapeParameter);
    EXPECT_EQ(model->line.height, before.height);
    EXPECT_DOUBLE_EQ(model->relativeArea.value(), 2.0 / 8.0) << "the published areas are not refreshed";

    model->presentAlert.send(false);
    model->totalArea.send(20.0);
    model->commitMoleculeArea();
    EXPECT_EQ(model->alert->title, "Failed to validate new molecule area");

    // An abundance of 0 would set the area to 0: refused before anything is written.
    model->presentAlert.send(false);
    model->line.abundance = 0;
    // Set again to a known value, because the molecule commit above can have moved the area. Going
    // ahead with abundance 0 would replace it with 30 × 0 = 0.
    model->line.area = 7.0;
    model->totalArea.send(30.0);
    model->commitMoleculeArea();
    EXPECT_TRUE(model->presentAlert.value());
    EXPECT_EQ(model->line.area, 7.0);
}

TEST_F(LineEditorViewModelTest, HeightCommitScalesAreaAndAmplitude) {
    auto model = makeModel();
    setup(*model, edited);
    const Line before = model->line;
    // The height doubles from 0.5 to 1.0, so the area goes from 2 to 4 and the amplitude, the
    // third shape parameter, from 1 to 2. The first two parameters must not change, since scaling
    // moves or widens nothing.
    model->height.send(1.0);
    model->commitHeight();
    EXPECT_EQ(model->line.area, 4.0);
    EXPECT_EQ(model->line.height, 1.0);
    EXPECT_EQ(model->line.shapeParameter[2], 2.0);
    EXPECT_EQ(model->line.shapeParameter[0], before.shapeParameter[0]);
    EXPECT_EQ(model->line.shapeParameter[1], before.shapeParameter[1]);
    EXPECT_EQ(model->area.value(), 4.0);
    EXPECT_FALSE(model->presentAlert.value());

    // Compared with the height just committed, not with the 0.5 of the set-up; if it counted as an
    // edit, the area would become 4.0002.
    model->height.send(1.00005); // within the tolerance
    model->commitHeight();
    EXPECT_EQ(model->line.area, 4.0);
}

TEST_F(LineEditorViewModelTest, HeightCommitsThatCannotScaleAreRefused) {
    struct Case {
        const char* name;
        std::optional<double> height;
        LineShapeModel model;
        std::vector<double> parameters;
        bool alert;
    };
    // A commit scales by new height over old, so it needs an old height other than 0 and an
    // amplitude to scale. For gs the amplitude comes third, so two parameters leave nothing to
    // scale; that case and the missing height pass without an alert, the other two raise one.
    const Case cases[] = {
        {"no height: the field is ignored", std::nullopt, LineShapeModel::gs, {1e-6, 1e-9, 1}, false},
        {"height 0: no ratio", 0.0, LineShapeModel::gs, {1e-6, 1e-9, 1}, true},
        {"shape none: no amplitude", 0.5, LineShapeModel::none, {}, true},
        {"parameters without an amplitude", 0.5, LineShapeModel::gs, {1e-6, 1e-9}, false},
    };
    for (const auto& c : cases) {
        Line line = edited;
        line.height = c.height;
        line.shapeModel = c.model;
        line.shapeParameter = c.parameters;
        // A new model for each case, so that an alert raised by one cannot be mistaken for the
        // next one's.
        auto model = makeModel();
        setup(*model, line);
        // Taken after setup(), which clears the molecule of a line without a type; a comparison
        // with `line` could fail for that reason alone.
        const Line before = model->line;
        model->height.send(0.8);
        model->commitHeight();
        EXPECT_EQ(model->line, before) << c.name;
        EXPECT_EQ(model->presentAlert.value(), c.alert) << c.name;
        if (c.alert) {
            EXPECT_EQ(model->alert->title, "Failed to compute height") << c.name;
        }
    }
}

TEST(LineEditorLineTypesTest, DefaultSourceWithoutDatabaseFindsNothingForNoIdentifier) {
    // This test opens no database, so it shows that an empty identifier is answered with no type
    // instead of an exception.
    const auto source = LineEditorLineTypes::referenceDatabase();
    EXPECT_EQ(source.referenceLineType(std::nullopt), std::nullopt);
}

} // namespace
} // namespace velorametrics
