/*
 * The line editor sheet is opened on a line from the shared model fixture and operated through its
 * real widgets. A submitted text goes from the field to the model, which changes the working line,
 * and the dependent fields and the undo stack follow. The tests compare the three, along with the
 * alerts shown for refused input. Closing the sheet hands back either the working line or nothing,
 * which the fixture records in `results`. Pending work runs on a test executor, so a test must let
 * it run before it looks at anything that arrives later.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QUndoStack>

#include "../../Core/LineEditorFixture.hpp"
#include "../QtTestApplication.hpp"
#include "UIExtensions/ButtonTheme.hpp"
#include "UIExtensions/PrimaryButtonStyle.hpp"
#include "Velorametrics/Views/LineTable/LineEditorView.hpp"

namespace velorametrics {
namespace {

using chemistry::LineShapeModel;
using Field = LineEditorShapeField;

class LineEditorSheet : public velorametrics::testing::LineEditorViewModelTest {
protected:
    // The base fixture goes first, since `editCarbon` works on what it sets up.
    void SetUp() override {
        LineEditorViewModelTest::SetUp();
        testsupport::qtApplication();
        carbon = editCarbon();
    }
    /// A shown sheet for `line` whose results are recorded.
    std::unique_ptr<LineEditorView> sheet(const Line& line, bool withCallback = true) {
        // Left empty on request, to open a sheet that nobody listens to.
        LineEditorView::OnDismiss onDismiss;
        if (withCallback) onDismiss = [this](const std::optional<Line>& result) { results.push_back(result); };
        auto view = std::make_unique<LineEditorView>(makeModel(), line, onDismiss, &undo, nullptr,
                                                     VelorametricsFormatter(platform::Locale("en_US")));
        view->open();
        executor->runUntilIdle(); // the offered line types arrive
        return view;
    }
    // Sets the text and sends both signals that Return causes in a line edit, because `setText`
    // alone sends neither. The sheet thus hears of one entry twice and must still make a single
    // undo step of it.
    static void submit(QLineEdit* field, const QString& text) {
        field->setText(text);
        emit field->returnPressed();
        emit field->editingFinished();
    }
    static std::vector<std::string> items(const QComboBox* box) {
        std::vector<std::string> texts;
        for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
        return texts;
    }

    chemistry::LineType carbon;
    QUndoStack undo;
    // An entry without a line means that the sheet was cancelled; OK delivers the line.
    std::vector<std::optional<Line>> results;
};

TEST_F(LineEditorSheet, ShowsTheLinesFields) {
    auto view = sheet(edited);
    EXPECT_EQ(items(view->specieBox()), (std::vector<std::string>{"C (12.000u)"}));
    EXPECT_EQ(view->specieBox()->currentIndex(), 0);
    EXPECT_EQ(view->areaField()->text(), "2E0");
    // The line's area is 2 and its share 25%, so the spectrum's area is 8. Later tests build on
    // this: an area of 4 shows as 50%.
    EXPECT_EQ(view->relativeAreaField()->text(), "25%");
    EXPECT_EQ(view->areaHelp()->text().toStdString(), "The " + carbon.formula() + " area");
    EXPECT_TRUE(view->showsMoleculeArea()) << "carbon has isotopologues";
    // 2 divided by carbon-12's share of about 0.9893 gives 2.02163.
    EXPECT_EQ(view->moleculeAreaField()->text(), "2.02163E0") << "the area over the type's abundance";
    EXPECT_EQ(view->moleculeAreaHelp()->text(),
              "The total area of the C ion molecule, i.e. the total area of all isotopologues.");
    EXPECT_EQ(view->heightField()->text(), "0.5");
    EXPECT_EQ(view->fixedSpectrumAreaToggle()->text(), "Fixed Spectrum Area");
    EXPECT_EQ(view->okButton()->text(), "OK");
    EXPECT_EQ(view->okButton()->property("uiextensionsButtonTone").toInt(), int(uiextensions::ButtonTone::confirm));
    EXPECT_EQ(view->cancelButton()->text(), "Cancel");

    // The shape picker offers every model but none, the user models after the built-in ones.
    const auto user = LineShapeModel::user(platform::UUID::random());
    // The user models are shared by the whole process. They are set after the sheet has opened, so
    // the box has to pick up the new entry by the time the index sent below has arrived.
    LineShapeModel::setUserModels({user});
    view->model().shapeModelIndex.send(LineShapeModel::gs.index());
    const auto entries = items(view->shapeBox());
    // Reset before the first assertion, which could leave the test early and hand the user model
    // on to other tests.
    LineShapeModel::setUserModels({});
    // The sizes agree because one entry is left out, the model for no shape, and one user model is
    // added.
    ASSERT_EQ(entries.size(), LineShapeModel::builtinModels().size());
    EXPECT_EQ(std::count(entries.begin(), entries.end(), ""), 0) << "none has an empty short name";
    EXPECT_EQ(entries.back(), user.shortName());
    EXPECT_EQ(view->shapeBox()->currentText().toStdString(), LineShapeModel::gs.shortName());
    // `isVisibleTo` asks whether the field would show within the sheet, whatever the state of the
    // sheet itself.
    for (const auto field : {Field::ionRetentionTime, Field::ionDecayTime, Field::ionRetentionTimeMinus,
                             Field::ionDecayTimeMinus, Field::mixing})
        EXPECT_FALSE(view->shapeField(field)->isVisibleTo(view.get())) << "gs has no extra parameters";
    QApplication::processEvents();
    testsupport::writeScreenshot(*view, "line-editor");
}

TEST_F(LineEditorSheet, TheSpecieBoxShowsItsLongestLabelWhole) {
    auto cluster = velorametrics::testing::lineType("(!U1!NH!L2!N!U16!NO)!L2!N!U1!NH", customunits::IonType::cation);
    store(cluster);
    edited.lineTypeUUID = cluster.uuid; // offered after the sheet is shown
    auto view = sheet(edited);
    QApplication::processEvents();
    const auto* box = view->specieBox();
    ASSERT_EQ(box->count(), 1);
    const QString label = box->itemText(0);
    // The ending shows that the item's own text is complete, mass included, so the width below is
    // compared with the full label.
    EXPECT_TRUE(label.endsWith("u)")) << label.toStdString();
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(label)) << label.toStdString();
}

TEST_F(LineEditorSheet, WithoutAKnownTypeTheHelpShowsQuestionMarksAndNoMoleculeArea) {
    // A fresh random id belongs to no stored line type.
    edited.lineTypeUUID = platform::UUID::random();
    auto view = sheet(edited);
    EXPECT_EQ(view->areaHelp()->text(), "The ??? area");
    EXPECT_FALSE(view->showsMoleculeArea());
    EXPECT_EQ(view->specieBox()->currentIndex(), -1) << "an unknown type selects no entry";

    // Choosing carbon monoxide, of the catalog, brings the molecule-area group.
    const auto monoxide = velorametrics::testing::lineType("!U12!NC!U16!NO", customunits::IonType::cation, "CO");
    store(monoxide);
    catalog = {monoxide};
    view->model().setup(view->model().line); // reloads the line types
    executor->runUntilIdle();
    ASSERT_EQ(view->specieBox()->count(), 1);
    QApplication::processEvents(); // the sheet takes its size
    // Size and button position are taken before the choice, to show that the new rows do not push
    // the OK button away from the pointer.
    const QSize size = view->size();
    const QPoint ok = view->okButton()->mapTo(view.get(), QPoint());
    testsupport::writeScreenshot(*view, "line-editor-no-molecule-area");
    view->specieBox()->setCurrentIndex(0);
    // Qt sends `activated` for choices made by the user only, so after `setCurrentIndex` the test
    // has to send it itself.
    emit view->specieBox()->activated(0);
    EXPECT_TRUE(view->showsMoleculeArea());
    QApplication::processEvents();
    EXPECT_EQ(view->size(), size) << "the molecule-area rows had their room already";
    EXPECT_EQ(view->okButton()->mapTo(view.get(), QPoint()), ok) << "OK stays under the pointer";
    EXPECT_EQ(view->areaHelp()->text().toStdString(), "The " + monoxide.formula() + " area");
    EXPECT_EQ(view->moleculeAreaHelp()->text(),
              "The total area of the CO ion molecule, i.e. the total area of all isotopologues.");
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), "Specie");
}

TEST_F(LineEditorSheet, ShapeRowsFollowTheWorkingLinesModel) {
    struct Case {
        LineShapeModel model;
        std::vector<Field> shown;
    };
    // One sheet goes through the cases in turn, so rows must disappear as well as appear. From
    // emg2 to nsemg, for example, the decay time has to go while the second retention time and the
    // mixing come in.
    const Case cases[] = {
        {LineShapeModel::emg, {Field::ionRetentionTime}},
        {LineShapeModel::emg2, {Field::ionRetentionTime, Field::ionDecayTime}},
        {LineShapeModel::nsemg, {Field::ionRetentionTime, Field::ionRetentionTimeMinus, Field::mixing}},
        {LineShapeModel::hemg11,
         {Field::ionRetentionTime, Field::ionDecayTime, Field::ionRetentionTimeMinus, Field::ionDecayTimeMinus,
          Field::mixing}},
        {LineShapeModel::gs, {}},
        {LineShapeModel::lte, {}},
    };
    auto view = sheet(edited);
    for (const auto& c : cases) {
        // Entries are found by the model index stored with them, so the test does not depend on
        // their order in the box.
        const int entry = view->shapeBox()->findData(QVariant::fromValue<qlonglong>(c.model.index()));
        view->shapeBox()->setCurrentIndex(entry);
        emit view->shapeBox()->activated(entry);
        std::vector<Field> shown;
        for (const auto field : {Field::ionRetentionTime, Field::ionDecayTime, Field::ionRetentionTimeMinus,
                                 Field::ionDecayTimeMinus, Field::mixing})
            if (view->shapeField(field)->isVisibleTo(view.get())) shown.push_back(field);
        EXPECT_EQ(shown, c.shown) << c.model.shortName();
    }
    EXPECT_EQ(undo.undoText(), "Line Shape");

    // A line without a shape opens on emg's entry, but shows none of the extra rows.
    Line shapeless = edited;
    // The box has no entry for this model, so it shows emg although the line has no shape. The
    // hidden retention row shows that the rows follow the line and not the box.
    shapeless.shapeModel = LineShapeModel::none;
    auto other = sheet(shapeless);
    EXPECT_EQ(other->shapeBox()->currentText().toStdString(), LineShapeModel::emg.shortName());
    EXPECT_FALSE(other->shapeField(Field::ionRetentionTime)->isVisibleTo(other.get()));
}

TEST_F(LineEditorSheet, AFittedLinesShapeCannotBeChosenWhileTheFitHolds) {
    // This line is built from line parameters, and the sheet treats it as fitted: its shape box is
    // locked and a tool tip explains why.
    Line fitted(LineParameters::make(LineShapeModel::gs, {1e-5, 1e-9, 5.0}, 0, {1}, {}));
    fitted.massAtPeak = 16;
    auto view = sheet(fitted);
    EXPECT_FALSE(view->shapeBox()->isEnabled()) << "a choice would be undone by the restored fit";
    EXPECT_FALSE(view->shapeBox()->toolTip().isEmpty());
    EXPECT_EQ(view->shapeBox()->currentText().toStdString(), LineShapeModel::gs.shortName());

    project->instrument = Instrument::kevu; // shapes are computed: the choice holds
    // A new sheet is opened on the same line, so the instrument alone makes the difference between
    // a locked and a free box.
    auto other = sheet(fitted);
    EXPECT_TRUE(other->shapeBox()->isEnabled());
    EXPECT_TRUE(other->shapeBox()->toolTip().isEmpty());
    EXPECT_TRUE(sheet(edited)->shapeBox()->isEnabled());
}

TEST_F(LineEditorSheet, SmallValuesShowTheirDigitsAndShownTextsAreNoEdits) {
    // A share of 0.17 % and a small height, then values that the fields show rounded.
    edited.area = 3.7e-11;
    edited.height = 0.0004;
    // Chosen so that the share comes out at 0.0017157, which must appear as 0.17157% with its
    // digits kept.
    spectrum->area = 3.7e-11 / 0.0017157;
    auto view = sheet(edited);
    EXPECT_EQ(view->relativeAreaField()->text(), "0.17157%");
    EXPECT_EQ(view->heightField()->text(), "0.0004");

    // These values have more digits than the fields show. The height 0.00643123456 appears as
    // 0.00643123, and reading that text back would quietly change the line.
    edited.area = 3.7123456789e-11;
    edited.height = 0.00643123456;
    edited.ionRetentionTime = 8.25e-9;
    edited.mixing = 0.123456789;
    // The new sheet replaces the first one, which is destroyed while open and delivers no result;
    // the single result below comes from OK.
    view = sheet(edited);
    EXPECT_EQ(view->heightField()->text(), "0.00643123");
    // Return in fields as shown: their rounded texts are no edits.
    const Line before = view->model().line;
    // Each field gets its own shown text submitted again. The sheet has to recognise it as
    // unchanged, or the line would take on the rounded values and undo steps would pile up.
    for (auto* field : {view->areaField(), view->relativeAreaField(), view->moleculeAreaField(), view->heightField(),
                        view->shapeField(Field::ionRetentionTime), view->shapeField(Field::mixing)})
        submit(field, field->text());
    EXPECT_EQ(view->model().line, before);
    EXPECT_EQ(undo.count(), 0);
    view->okButton()->click();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], before);
}

// OK with nothing changed hands back the line as it came: its name "¹²C" is not the type's "C".
TEST_F(LineEditorSheet, OkWithNothingChangedHandsBackTheLineAsItCame) {
    edited.molecule = "\u00B9\u00B2C";
    auto view = sheet(edited);
    view->okButton()->click();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    // The whole line is compared, so that OK cannot slip in the type's own name or a recomputed
    // value.
    EXPECT_EQ(*results[0], edited);
    EXPECT_EQ(results[0]->molecule, "\u00B9\u00B2C");
}

TEST_F(LineEditorSheet, SubmittedFieldsAreOneUndoStepThenCommitted) {
    auto view = sheet(edited);
    submit(view->areaField(), "4E0");
    EXPECT_EQ(view->model().line.area, 4.0);
    EXPECT_EQ(view->relativeAreaField()->text(), "50%");
    // Return and the end of editing both reported the entry, yet it counts as one step.
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.undoText(), "Area");
    undo.undo(); // the field's value goes back, and the line follows what the field shows
    EXPECT_EQ(view->areaField()->text(), "2E0");
    EXPECT_EQ(view->model().line.area, 2.0);
    EXPECT_EQ(view->relativeAreaField()->text(), "25%");
    undo.redo();
    EXPECT_EQ(view->model().line.area, 4.0);
    undo.undo();

    // 75% of the spectrum's area of 8 is 6. The undo just before has put the area back to 2, so
    // this edit starts from the original line.
    submit(view->relativeAreaField(), "75%");
    EXPECT_DOUBLE_EQ(view->model().line.area, 6.0);
    EXPECT_EQ(undo.undoText(), "Relative Area");
    executor->runUntilIdle(); // the main queue's pass ends: the next edit is a step of its own

    const double before = view->model().line.area;
    const double height = *view->model().line.height;
    // Height and area are tied together: half the height gives half the area, here 3 instead of 6.
    // Undo has to restore both in one step.
    submit(view->heightField(), QString::number(height / 2));
    EXPECT_DOUBLE_EQ(view->model().line.area, before / 2);
    EXPECT_EQ(undo.undoText(), "Height");
    undo.undo();
    EXPECT_DOUBLE_EQ(view->model().line.area, before);
    EXPECT_DOUBLE_EQ(*view->model().line.height, height);
    undo.redo();

    // Unreadable: refused with a message, the text kept to be corrected, nothing changed; OK
    // says so again and keeps the sheet open.
    const QString shown = view->areaField()->text();
    // The redo above left the area at half of `before`, and the refused text must not change that
    // or add a step.
    submit(view->areaField(), "abc");
    EXPECT_EQ(view->areaField()->text(), "abc");
    ASSERT_TRUE(view->alertBox());
    EXPECT_EQ(view->alertBox()->text(), "Area was not changed");
    EXPECT_TRUE(view->alertBox()->informativeText().startsWith("\"abc\" is not a number."));
    view->alertBox()->buttons().front()->click();
    EXPECT_DOUBLE_EQ(view->model().line.area, before / 2);
    EXPECT_EQ(undo.undoText(), "Height");
    // The refused text is still in its field, so OK neither delivers a result nor closes the
    // sheet, and the message appears again.
    view->okButton()->click();
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(view->isVisible());
    ASSERT_TRUE(view->alertBox());
    view->alertBox()->buttons().front()->click();
    // Submitting the earlier text again takes the refused entry out of the way before the test
    // goes on.
    submit(view->areaField(), shown);

    view->fixedSpectrumAreaToggle()->click();
    EXPECT_TRUE(view->model().conserveSpectrumArea.value());
    EXPECT_EQ(undo.undoText(), "Fixed Spectrum Are");
    // Undo has to reach the check box too, not just the model's value.
    undo.undo();
    EXPECT_FALSE(view->fixedSpectrumAreaToggle()->isChecked());
}

TEST_F(LineEditorSheet, TimeFieldsShowNanosecondsAndAcceptEmptyText) {
    edited.shapeModel = LineShapeModel::hemg11;
    edited.ionRetentionTime = 8e-9;
    auto view = sheet(edited);
    auto* retention = view->shapeField(Field::ionRetentionTime);
    // The line stores seconds and the field shows nanoseconds: 8e-9 appears as "8.0 ns". A time
    // the line does not have gives an empty field.
    EXPECT_EQ(retention->text(), "8.0 ns");
    EXPECT_EQ(view->shapeField(Field::ionDecayTime)->text(), "");
    QApplication::processEvents(); // the sheet takes the size of the rows now shown
    testsupport::writeScreenshot(*view, "line-editor-hemg11");
    retention->setText("12.5 ns");
    // Only the end of editing is reported here, as when the user tabs away without pressing
    // Return.
    emit retention->editingFinished();
    EXPECT_DOUBLE_EQ(*view->model().line.ionRetentionTime, 12.5e-9);
    EXPECT_EQ(undo.undoText(), "Retention Time");
    retention->setText("soon");
    emit retention->editingFinished();
    EXPECT_EQ(retention->text(), "soon") << "kept to be corrected";
    ASSERT_TRUE(view->alertBox());
    EXPECT_EQ(view->alertBox()->text(), "Ion Retention Time⁺ was not changed");
    view->alertBox()->buttons().front()->click();
    EXPECT_DOUBLE_EQ(*view->model().line.ionRetentionTime, 12.5e-9);
    // An emptied field removes the value; it does not set it to zero.
    retention->setText("");
    emit retention->editingFinished();
    EXPECT_EQ(view->model().line.ionRetentionTime, std::nullopt);

    auto* mixing = view->shapeField(Field::mixing);
    mixing->setText("0.25");
    emit mixing->editingFinished();
    EXPECT_EQ(view->model().line.mixing, 0.25);
    EXPECT_EQ(undo.undoText(), "Mixing Parameter");
    // The line had no mixing value before the edit, so undo returns it to none and empties the
    // field.
    undo.undo();
    EXPECT_EQ(view->model().line.mixing, std::nullopt);
    EXPECT_EQ(mixing->text(), "");
}

TEST_F(LineEditorSheet, OkHandsBackTheWorkingLineCancelNothing) {
    auto view = sheet(edited);
    submit(view->areaField(), "3E0");
    view->okButton()->click();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->area, 3.0);
    // The line keeps its id, so the caller can tell which line to replace.
    EXPECT_EQ(results[0]->id, edited.id);
    EXPECT_FALSE(view->isVisible());

    auto cancelled = sheet(edited);
    cancelled->cancelButton()->click();
    auto escaped = sheet(edited);
    escaped->reject(); // Escape and the close button cancel too
    // One result from OK and one from each of the two cancelled sheets; the last two carry no
    // line.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results[1]);
    EXPECT_FALSE(results[2]);

    auto silent = sheet(edited, false);
    // Without a callback OK must still close the sheet, and the number of results stays at 3.
    silent->okButton()->click();
    EXPECT_FALSE(silent->isVisible());
    EXPECT_EQ(results.size(), 3u);
}

TEST_F(LineEditorSheet, ATypedValueIsKeptWhateverEndsTheTypingAndReturnClosesNothing) {
    auto view = sheet(edited);
    const double height = *view->model().line.height;
    const double area = view->model().line.area;

    // Typed, then Tab to the next field (the field's editing ends), then OK.
    view->heightField()->setText(QString::number(height / 2));
    emit view->heightField()->editingFinished();
    view->okButton()->click();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    // The height arrives with the area that depends on it, so the entry went through the model and
    // was not merely copied into the line.
    EXPECT_DOUBLE_EQ(*results[0]->height, height / 2);
    EXPECT_DOUBLE_EQ(results[0]->area, area / 2);

    // Typed, then Return: the field commits, the sheet stays open; OK with the focus still in
    // a field that was typed into keeps that text too.
    auto second = sheet(edited);
    second->areaField()->setText("3E0");
    // A real key event is sent instead of the signals, because a dialog may answer Return by
    // pressing its default button. The sheet staying open shows that this does not happen.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(second->areaField(), &press);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(second->model().line.area, 3.0);
    second->areaField()->setFocus();
    second->areaField()->setText("5E0");
    // A click made by code does not move the focus, so the field never reports the end of editing.
    // OK has to fetch the typed text from the field itself.
    second->okButton()->click();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1]->area, 5.0);
}

TEST_F(LineEditorSheet, FailuresShowTheModelsAlertUntilItsButtonClearsIt) {
    auto view = sheet(edited);
    // Removed only after the sheet is open, so that "5E0" is a readable number and the failure
    // comes from the model's validation instead of the text check.
    project->setSpectrometers({});
    submit(view->areaField(), "5E0");
    ASSERT_NE(view->alertBox(), nullptr);
    EXPECT_EQ(view->alertBox()->text(), "Failed to validate new area");
    EXPECT_EQ(view->alertBox()->informativeText().toStdString(), view->model().alert->message.value_or(""));
    testsupport::writeScreenshot(*view->alertBox(), "line-editor-alert");
    // The button must clear the box, the model's flag and the alert record; a flag left up would
    // not agree with what the user sees.
    view->alertBox()->button(QMessageBox::Ok)->click();
    EXPECT_EQ(view->alertBox(), nullptr);
    EXPECT_FALSE(view->model().presentAlert.value());
    EXPECT_FALSE(view->model().alert);
    EXPECT_TRUE(view->isVisible()) << "the sheet stays open";

    view->model().presentAlert.send(true); // no alert record: an empty title, no message
    ASSERT_NE(view->alertBox(), nullptr);
    EXPECT_EQ(view->alertBox()->text(), "");
    EXPECT_EQ(view->alertBox()->informativeText(), "");
}

// The sheet takes a value of each field's quantity as typed and refuses the rest in words that
// say why: a negative area would take the spectrum's area with it, a share is at most the whole,
// a time 0 or more and below a second, a mixing weight from 0 to 1; -0 is 0.
TEST_F(LineEditorSheet, FieldsTakeTheirQuantitysValuesAndRefuseNegativeAreasAndTheRestInWords) {
    edited.shapeModel = LineShapeModel::hemg11;
    edited.ionRetentionTime = 8e-9;
    // Starting values are chosen so that every accepted text below differs from them; an accepted
    // 0.25 or -0 therefore has to change the line.
    edited.mixing = 0.5;
    struct Case {
        const char* typed;
        bool taken;
        const char* words; // of a refusal: "is not a number" or the range
    };
    // Each row names a field, finds it in a given sheet and lists texts to try. The field is found
    // by a function because every case opens its own sheet. The label also begins the title of the
    // alert, so it must match the sheet's wording exactly.
    const struct {
        const char* label;
        std::function<QLineEdit*(LineEditorView&)> field;
        std::vector<Case> cases;
    } rows[]{
        {"Area", [](LineEditorView& v) { return v.areaField(); },
         {{"-1", false, "an area from 0 to 10\u00B9\u2075"}, {"-1E0", false, "an area from 0 to 10\u00B9\u2075"},
          {"1e39", false, "an area from 0 to 10\u00B9\u2075"}, {"NaN", false, "a number"},
          {"2.5", true, ""}, {"-0", true, ""}}},
        {"Relative Area", [](LineEditorView& v) { return v.relativeAreaField(); },
         {{"-5%", false, "a share from 0% to 100%"}, {"150%", false, "a share from 0% to 100%"}, {"12.5%", true, ""}}},
        {"Height", [](LineEditorView& v) { return v.heightField(); },
         {{"-0.5", false, "a height from 0 to 1, the spectrum's tallest line"},
          {"1000000", false, "a height from 0 to 1, the spectrum's tallest line"},
          {"1.01", false, "a height from 0 to 1, the spectrum's tallest line"},
          {"1e39", false, "a height from 0 to 1, the spectrum's tallest line"}}},
        {"Ion Retention Time⁺", [](LineEditorView& v) { return v.shapeField(Field::ionRetentionTime); },
         {{"-1 ns", false, "a time of 0 or from 0.001 ns to 1 ms"},
          {"1e-300 ns", false, "a time of 0 or from 0.001 ns to 1 ms"},
          {"1e39", false, "a time of 0 or from 0.001 ns to 1 ms"}, {"12.5 ns", true, ""}, {"0.0125 ns", true, ""},
          {"-0 ns", true, ""}}},
        {"Ion Decay Time⁻", [](LineEditorView& v) { return v.shapeField(Field::ionDecayTimeMinus); },
         {{"1e39 ns", false, "a time of 0 or from 0.001 ns to 1 ms"},
          {"2000000 ns", false, "a time of 0 or from 0.001 ns to 1 ms"}, {"0.5 ns", true, ""}}},
        {"Mixing Parameter", [](LineEditorView& v) { return v.shapeField(Field::mixing); },
         {{"-1", false, "a mixing weight from 0 to 1"}, {"5", false, "a mixing weight from 0 to 1"},
          {"1e300", false, "a mixing weight from 0 to 1"}, {"0.25", true, ""}, {"-0", true, ""}}},
    };
    for (const auto& row : rows) {
        for (const auto& c : row.cases) {
            SCOPED_TRACE(std::string(row.label) + ": " + c.typed);
            // A fresh sheet for each case keeps a refused text or an open alert from reaching the
            // next one.
            auto view = sheet(edited);
            auto* field = row.field(*view);
            const Line before = view->model().line;
            submit(field, c.typed);
            if (c.taken) {
                EXPECT_FALSE(view->alertBox());
                // An accepted text has to arrive in the line; the missing alert alone would not
                // prove that.
                EXPECT_NE(view->model().line, before);
                const Line& line = view->model().line;
                // Minus zero compares equal to zero, so the sign bit is tested. Values the line
                // does not have are replaced by 1, which passes.
                for (const double value : {line.area, line.ionRetentionTime.value_or(1), line.mixing.value_or(1)})
                    EXPECT_FALSE(std::signbit(value)) << "-0 is 0";
                EXPECT_FALSE(field->text().startsWith('-')) << field->text().toStdString();
                continue;
            }
            // Examples at the limits: "2000000 ns" is 2 ms and above the 1 ms allowed, "1e-300 ns"
            // is positive but below 0.001 ns, and a height of 1.01 is just over 1.
            EXPECT_EQ(view->model().line, before) << "nothing changes";
            EXPECT_EQ(field->text(), c.typed) << "kept to be corrected";
            ASSERT_TRUE(view->alertBox());
            EXPECT_EQ(view->alertBox()->text().toStdString(), std::string(row.label) + " was not changed");
            // The message quotes the text as typed. Text that is no number at all gets examples of
            // how to write one, while a number out of range gets the permitted range.
            EXPECT_EQ(view->alertBox()->informativeText().toStdString(),
                      "\"" + std::string(c.typed) + "\" is not " + c.words +
                          (std::string(c.words) == "a number"
                               ? ". Enter a number, such as 2.5 or 3.1e-11, or press Cancel to keep the line as it was."
                               : ". Enter such a number, or press Cancel to keep the line as it was."));
            view->alertBox()->buttons().front()->click();
            view->okButton()->click();
            EXPECT_TRUE(view->isVisible()) << "OK keeps the sheet open to be corrected";
            // OK may have shown the refusal once more, so that box is closed before Cancel is
            // pressed.
            if (view->alertBox()) view->alertBox()->buttons().front()->click();
            view->cancelButton()->click();
        }
    }
    // OK after a refused negative area hands back nothing of it.
    results.clear();
    auto view = sheet(edited);
    submit(view->areaField(), "-1");
    ASSERT_TRUE(view->alertBox());
    view->alertBox()->buttons().front()->click();
    // A valid entry lifts the refusal, and OK then delivers 3 with no trace of the -1.
    submit(view->areaField(), "3E0");
    view->okButton()->click();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->area, 3.0);
}

} // namespace
} // namespace velorametrics
