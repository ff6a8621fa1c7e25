// Every number field of the chemistry editors (line types, materials, targets, contaminations,
// template types, compositions): a value far below or far above what its quantity physically has
// is refused in words naming the range; a tiny stored value shows with the digits that read back
// as itself, never as 0; and a field left as shown (Return, Tab) writes nothing, also for a
// stored value below the range that an older database or another program holds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../CatalogDatabaseFixture.hpp"
#include "Chemistry/Compositions/CompositionType.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorContaminationView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorControlParameterView.hpp"
#include "ChemistryUI/ContaminationsEditor/ContaminationsEditorViewModel.hpp"
#include "ChemistryUI/ContaminationsEditor/ParameterView.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorClusterView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorIonView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorPropertiesView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorViewModel.hpp"
#include "ChemistryUI/Materials/MaterialsEditorPropertyView.hpp"
#include "ChemistryUI/Materials/MaterialsEditorViewModel.hpp"
#include "ChemistryUI/Target/IceTargetEditorView.hpp"
#include "ChemistryUI/Target/TargetEditorViewModel.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorLineTypeView.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorProbabilityView.hpp"
#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorViewModel.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::ControlParameter;

// Puts the editors' forms side by side in one window, each bound to a view model that the tests
// can reach directly. A test can thus write a value behind a field's back, as loading from a
// database would, or type into the field, and then compare the model, the shown text and the
// shared undo stack.
class EditorNumberFieldsTest : public uiextensions::testing::WidgetTest {
protected:
    EditorNumberFieldsTest() {
        // One stack on the host serves the forms placed inside it, so a single count tells whether
        // an entry in them made a step.
        uiextensions::setUndoStack(&host, &undo);
        auto* column = new QVBoxLayout(&host);
        lineType->setLineType(chemistry::LineType::fromDescriptiveString("!U12!NC!U16!NO", std::nullopt,
                                                                         customunits::IonType::cation));
        // Some fields apply only under a condition, and the test requires each field in its table
        // to be enabled. Hence the cluster ion here, and below the coated material, both
        // contamination thresholds and the template's threshold model.
        lineType->setIsClusterIon(true);
        properties = new LineTypeEditorPropertiesView(lineType);
        ion = new LineTypeEditorIonView(lineType);
        cluster = new LineTypeEditorClusterView(lineType);
        material->isCoated.send(true);
        materialForm = new MaterialsEditorPropertyView(material);
        ice = new IceTargetEditorView(target, IceTargetEditorView::makeMolarityFormatter());
        // Speed decides the unit and the range of the threshold fields: the table expects km/s and
        // limits of 0.001 to 1000.
        contamination->controlParameter.send(ControlParameter::speed);
        contamination->hasLowerThreshold.send(true);
        contamination->hasUpperThreshold.send(true);
        contaminant = new ContaminationsEditorContaminationView(contamination);
        dependence = new ContaminationsEditorControlParameterView(contamination);
        // ParameterView knows no view model, only two bindings, so this one edits the first model
        // parameter and its uncertainty.
        parameter = new ParameterView(uiextensions::Binding<double>::to(contamination->contaminationModelParameter1),
                                      uiextensions::Binding<double>::to(contamination->contaminationModelParameter1Sigma),
                                      "Parameter 1");
        // The template type is held as one value, so it is copied, changed and sent back whole.
        // Two thresholds are needed because the table reads and writes indexes 0 and 1.
        chemistry::TemplateType type = templateType->templateType.value();
        type.controlParameter = ControlParameter::speed;
        type.thresholdModel = chemistry::ThresholdModel::fermi;
        type.controlParameterThresholds = {1, 2};
        templateType->templateType.send(type);
        templateLine = new TemplateTypeEditorLineTypeView(templateType);
        templateProbability = new TemplateTypeEditorProbabilityView(templateType);
        // This local hides the member of the same name, which is why the list of views below has
        // to say this->ice.
        chemistry::CompositionType ice;
        ice.density = 0.917f;
        // Records only the density of each composition the editor reports; an empty list later
        // proves that nothing was written.
        composition = new CompositionTypeEditorView(ice, [this](const chemistry::CompositionType& t) {
            compositionWrites.push_back(t.density);
        });
        for (QWidget* view : std::initializer_list<QWidget*>{properties, ion, cluster, materialForm, this->ice, contaminant,
                                                             dependence, parameter, templateLine, templateProbability,
                                                             composition})
            column->addWidget(view);
        host.resize(600, 900);
        host.show();
        // Keyboard focus needs an active window. Without it setFocus() would not take effect, and
        // the Return and Tab checks would not exercise leaving a field.
        host.activateWindow();
        QApplication::setActiveWindow(&host);
        settle();
    }

    // Events are processed on both sides of the executor: handling input may queue work there, and
    // that work may in turn post events that update the fields.
    void settle() {
        QApplication::processEvents();
        executor->runUntilIdle();
        QApplication::processEvents();
    }
    // Selecting everything first makes the typed text replace the shown one, unit included. Return
    // commits it, and settling lets the model and the field catch up before the caller looks.
    void enter(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }

    QWidget host;
    QUndoStack undo;
    testing::CatalogDatabase database;
    std::shared_ptr<LineTypeEditorViewModel> lineType = std::make_shared<LineTypeEditorViewModel>(false);
    std::shared_ptr<MaterialsEditorViewModel> material = std::make_shared<MaterialsEditorViewModel>();
    std::shared_ptr<TargetEditorViewModel> target =
        std::make_shared<TargetEditorViewModel>(std::nullopt, customunits::Polarity::positive, false);
    // The catalog ID is random and no catalog is saved in this fixture; the contamination's number
    // fields are tested without any species.
    std::shared_ptr<ContaminationsEditorViewModel> contamination =
        std::make_shared<ContaminationsEditorViewModel>(platform::UUID::random(), customunits::Polarity::positive, false);
    std::shared_ptr<TemplateTypeEditorViewModel> templateType =
        std::make_shared<TemplateTypeEditorViewModel>(false, std::vector<chemistry::LineType>{});
    // The views are created without a parent and pass to host through the layout, so host deletes
    // them and these pointers only give access.
    LineTypeEditorPropertiesView* properties = nullptr;
    LineTypeEditorIonView* ion = nullptr;
    LineTypeEditorClusterView* cluster = nullptr;
    MaterialsEditorPropertyView* materialForm = nullptr;
    IceTargetEditorView* ice = nullptr;
    ContaminationsEditorContaminationView* contaminant = nullptr;
    ContaminationsEditorControlParameterView* dependence = nullptr;
    ParameterView* parameter = nullptr;
    TemplateTypeEditorLineTypeView* templateLine = nullptr;
    TemplateTypeEditorProbabilityView* templateProbability = nullptr;
    CompositionTypeEditorView* composition = nullptr;
    std::vector<float> compositionWrites;
};

// Stricter than ==, which takes 0.0 and -0.0 as equal, and than EXPECT_DOUBLE_EQ, which tolerates
// a few units in the last place. It shows that a value was left alone and not rewritten with a
// near copy.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Takes each row through the same stages: refused entries leave value and undo count as they were
// and explain the range; an accepted entry is stored and clears the explanation; a tiny value put
// straight into the model is shown in full and survives Return, Tab and being typed again. To
// cover a new field, add a row and make sure the constructor leaves that field enabled.
TEST_F(EditorNumberFieldsTest, EveryFieldRefusesWhatItsQuantityCannotBeAndShowsTinyValuesAsThemselves) {
    using Template = chemistry::TemplateType;
    // Sends the changed copy directly to the subject, so the range check of the field is bypassed.
    const auto templated = [this](std::function<void(Template&)> change) {
        Template type = templateType->templateType.value();
        change(type);
        templateType->templateType.send(type); // as read: no edit
    };
    const auto threshold = [](const Template& type, std::size_t i) { return type.controlParameterThresholds.at(i); };
    // Holds one field with both ways to its value: store and stored go through the model, while
    // refused and accepted are typed. words is the part of the refusal that names the quantity and
    // its range, and tinyShown is the exact text expected for tiny.
    struct Row {
        const char* what;
        QLineEdit* field;
        std::function<void(double)> store; // as read from the database
        std::function<double()> stored;
        std::vector<const char*> refused; // far below and far above the range
        const char* words;
        const char* accepted;
        double acceptedValue;
        std::optional<double> tiny; // a stored value just above 0, below the range where it starts above 0
        const char* tinyShown;
    };
    auto& l = *lineType;
    auto& c = *contamination;
    // For ranges of the form "0 or from a minimum": 1e-300 is positive yet below the minimum, so
    // it must be refused and not be taken as 0. The other two are far outside on either side, and
    // beyond what a float can hold.
    const std::vector<const char*> aboveZero{"1e-300", "-1e39", "1e39"};
    // Where the range starts at 0 without a gap, a tiny positive number is valid, so the low entry
    // is just below 0 instead. The detection probability, from 0 to 1, needs this.
    const std::vector<const char*> fromZero{"-1e-300", "-1e39", "1e39"};
    // Limits belong to the field, not just to the quantity: a line type's density starts at 0.01
    // kg/m³ but a material's at 1, so 0.5 serves as a tiny coating density. Hardness has its own
    // refused entries because its range ends at 10. The degree of ionisation and the cluster
    // length are whole numbers and have no tiny value. The model parameter may be negative, so
    // only entries that are not finite are refused: "nan", and "1e999", which overflows a double.
    const Row rows[] = {
        {"line type density", properties->densityField(), [&](double v) { l.setDensity(v); }, [&] { return l.density(); },
         aboveZero, "a density of 0 (not known) or from 0.01 kg/m\u00B3 to 100,000 kg/m\u00B3", "0.09", 0.09, 1e-5,
         "0.00001 kg/m\u00B3"},
        {"speed of sound", properties->speedOfSoundField(), [&](double v) { l.setSpeedOfSound(v); },
         [&] { return l.speedOfSound(); }, aboveZero, "a speed of 0 (not known) or from 1 m/s to 100 km/s", "206", 206,
         1e-4, "0.0001 m/s"},
        {"Mohs hardness", properties->mohsHardnessField(), [&](double v) { l.setMohsHardness(v); },
         [&] { return l.mohsHardness(); }, {"1e-300", "-1", "11"}, "a hardness of 0 (not known) or from 0.1 to 10", "0.2",
         0.2, 1e-4, "0.0001"},
        {"melting point", properties->meltingPointField(), [&](double v) { l.setMeltingPoint(v); },
         [&] { return l.meltingPoint(); }, aboveZero, "a temperature of 0 (not known) or from 0.1 K to 10,000 K", "0.95",
         0.95, 1e-4, "0.0001 \u00B0K"},
        {"boiling point", properties->boilingPointField(), [&](double v) { l.setBoilingPoint(v); },
         [&] { return l.boilingPoint(); }, aboveZero, "a temperature of 0 (not known) or from 0.1 K to 10,000 K", "5869",
         5869, 2e-5, "0.00002 \u00B0K"},
        {"heat capacity", properties->heatCapacityField(), [&](double v) { l.setHeatCapacity(v); },
         [&] { return l.heatCapacity(); }, aboveZero,
         "a heat capacity of 0 (not known) or from 0.1 J/mol\u00B7K to 10\u2076 J/mol\u00B7K", "6.1", 6.1, 1e-4,
         "0.0001 J/mol\u00B0K"},
        {"degree of ionisation", ion->degreeField(), [&](double v) { l.setDegreeOfIonisation(std::int64_t(v)); },
         [&] { return double(l.degreeOfIonisation()); }, {"0", "-1", "1001"}, "a degree of ionisation from 1 to 1000",
         "2", 2, std::nullopt, ""},
        {"ion mass", ion->massField(), [&](double v) { l.setMass(v); }, [&] { return l.mass(); }, aboveZero,
         "a mass of 0 or from 0.0001 u to 10000 u", "0.000549", 0.000549, 1e-5, "0.00001 u"},
        {"largest mass of the range", ion->maximumField(), [&](double v) { l.setMaximumMass(v); },
         [&] { return l.maximumMass(); }, aboveZero, "a mass of 0 or from 0.0001 u to 10000 u", "9999.5", 9999.5, 1e-5,
         "0.00001 u"},
        {"cluster length", cluster->lengthField(), [&](double v) { l.setClusterLength(std::int64_t(v)); },
         [&] { return double(l.clusterLength()); }, {"-1", "10001", "1e18"}, "a cluster length from 0 to 10000", "40",
         40, std::nullopt, ""},
        {"material density", materialForm->densityField(), [&](double v) { material->density.send(v); },
         [&] { return material->density.value(); }, aboveZero,
         "a density of 0 (not given) or from 1 kg/m\u00B3 to 100,000 kg/m\u00B3", "2650.5", 2650.5, 1e-5,
         "0.00001 kg/m\u00B3"},
        {"coating density", materialForm->coatingDensityField(), [&](double v) { material->coatingDensity.send(v); },
         [&] { return material->coatingDensity.value(); }, aboveZero,
         "a density of 0 (not given) or from 1 kg/m\u00B3 to 100,000 kg/m\u00B3", "19300", 19300, 0.5, "0.5 kg/m\u00B3"},
        {"coating thickness", materialForm->coatingThicknessField(), [&](double v) { material->coatingThickness.send(v); },
         [&] { return material->coatingThickness.value(); }, aboveZero,
         "a thickness of 0 (not given) or from 0.1 nm to 1 mm", "0.3", 0.3, 0.01, "0.01 nm"},
        {"molarity", ice->molarityField(0), [&](double v) { target->solute1Molarity.send(v); },
         [&] { return target->solute1Molarity.value(); }, aboveZero, "a molarity of 0 or from 10\u207B\u00B9\u00B2 M to 100 M",
         "0.000001", 1e-6, 1e-15, "0.000000000000001 M"},
        {"contaminant mass", contaminant->massField(), [&](double v) { c.mass.send(v); }, [&] { return c.mass.value(); },
         aboveZero, "a mass of 0 or from 0.0001 u to 10000 u", "22.98977", 22.98977, 1e-5, "0.00001 u"},
        {"lower speed threshold", dependence->lowerThresholdField(), [&](double v) { c.lowerThreshold.send(v); },
         [&] { return c.lowerThreshold.value(); }, aboveZero, "a speed of 0 or from 0.001 km/s to 1000 km/s", "72.5",
         72.5, 1e-6, "0.000001 km/s"},
        {"upper speed threshold", dependence->upperThresholdField(), [&](double v) { c.upperThreshold.send(v); },
         [&] { return c.upperThreshold.value(); }, aboveZero, "a speed of 0 or from 0.001 km/s to 1000 km/s", "0.001",
         0.001, 1e-6, "0.000001 km/s"},
        {"model parameter", parameter->valueField(), [&](double v) { c.contaminationModelParameter1.send(v); },
         [&] { return c.contaminationModelParameter1.value(); }, {"nan", "1e999"},
         "a finite number in this field's range", "-1.5", -1.5, 1e-9, "0.000000001"},
        {"model parameter's uncertainty", parameter->sigmaField(),
         [&](double v) { c.contaminationModelParameter1Sigma.send(v); },
         [&] { return c.contaminationModelParameter1Sigma.value(); }, {"-1e-300", "-1e39", "1e999"},
         "a finite number of 0 or more", "0.25", 0.25, 1e-9, "0.000000001"},
        {"mass margin", templateLine->massMarginField(), [&](double v) { templated([v](Template& t) { t.massMargin = v; }); },
         [&] { return templateType->massMargin(); }, aboveZero, "a mass margin of 0 or from 0.000001 u to 10000 u",
         "0.005", 0.005, 1e-8, "0.00000001 u"},
        {"detection probability", templateProbability->detectionProbabilityField(),
         [&](double v) { templated([v](Template& t) { t.detectionProbability = v; }); },
         [&] { return templateType->detectionProbability(); }, fromZero, "a probability from 0 to 1", "0.95", 0.95, 1e-7,
         "0.0000001"},
        {"threshold parameter 1", templateProbability->thresholdParameter1Field(),
         [&](double v) { templated([v](Template& t) { t.controlParameterThresholds[0] = v; }); },
         [&] { return threshold(templateType->templateType.value(), 0); }, aboveZero,
         "a speed of 0 or from 0.001 km/s to 1000 km/s", "3.5", 3.5, 1e-6, "0.000001 km/s"},
        {"threshold parameter 2", templateProbability->thresholdParameter2Field(),
         [&](double v) { templated([v](Template& t) { t.controlParameterThresholds[1] = v; }); },
         [&] { return threshold(templateType->templateType.value(), 1); }, aboveZero,
         "a speed of 0 or from 0.001 km/s to 1000 km/s", "12", 12, 1e-6, "0.000001 km/s"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Typing into a disabled field would change nothing, and the refusal checks on the value
        // would then pass for the wrong reason.
        ASSERT_TRUE(row.field->isEnabled());
        // Rows keep plain QLineEdit pointers; the cast proves that the field is a formatted one
        // and gives access to parse() for the round trip below.
        const auto* number = dynamic_cast<FormattedNumberField*>(row.field);
        ASSERT_NE(number, nullptr);
        for (const char* typed : row.refused) {
            SCOPED_TRACE(typed);
            // Taken anew for each entry, so that every refusal is measured against the state just
            // before it.
            const double before = row.stored();
            const int steps = undo.count();
            enter(row.field, QString::fromUtf8(typed));
            EXPECT_TRUE(sameBits(row.stored(), before)) << "the value stays";
            EXPECT_EQ(undo.count(), steps);
            // The refusal quotes the entry exactly as typed. For "11" as hardness it reads: “11”
            // is not a hardness of 0 (not known) or from 0.1 to 10, so the value was kept.
            EXPECT_EQ(uiextensions::numberRefusal(row.field).toStdString(),
                      "\u201C" + std::string(typed) + "\u201D is not " + row.words + ", so the value was kept.");
        }
        enter(row.field, QString::fromUtf8(row.accepted));
        EXPECT_DOUBLE_EQ(row.stored(), row.acceptedValue);
        // The explanation of the last refused entry must vanish once a valid one is accepted.
        EXPECT_TRUE(uiextensions::numberRefusal(row.field).isEmpty());
        // The whole-number rows end here, as they have nothing between 0 and 1 to show.
        if (!row.tiny) continue;

        // Goes through the model because the field would refuse most of these values: 1e-5 as a
        // density lies below its minimum of 0.01. The probability's 1e-7 is within range and tests
        // the display alone.
        row.store(*row.tiny);
        settle();
        EXPECT_EQ(row.field->text().toStdString(), row.tinyShown) << "a tiny value is no 0";
        // Parses the text with its unit, so "0.00001 kg/m³" has to give 1e-5 again. With too few
        // digits it would read back as 0.
        const auto readBack = number->parse(row.field->text());
        ASSERT_TRUE(readBack);
        EXPECT_DOUBLE_EQ(*readBack, *row.tiny) << "what the field shows reads back as the stored value";
        // Left as shown, by Return and by Tab, the value stays to its last bit though outside the
        // range, and no step is made.
        const int steps = undo.count();
        // Return commits while the focus stays, and Tab commits by leaving the field. In both
        // cases the text is unchanged, so it must be neither checked against the range nor written
        // back.
        row.field->setFocus();
        QTest::keyClick(row.field, Qt::Key_Return);
        settle();
        QTest::keyClick(row.field, Qt::Key_Tab);
        settle();
        EXPECT_TRUE(sameBits(row.stored(), *row.tiny));
        EXPECT_EQ(undo.count(), steps);
        EXPECT_TRUE(uiextensions::numberRefusal(row.field).isEmpty());
        // Its own text typed again is no entry either.
        enter(row.field, QString::fromUtf8(row.tinyShown));
        EXPECT_TRUE(sameBits(row.stored(), *row.tiny));
        EXPECT_EQ(undo.count(), steps);
    }
}

// The composition's density is a float of 10³ kg/m³: from an aerogel's to beyond osmium's.
TEST_F(EditorNumberFieldsTest, ACompositionDensityBelowItsRangeShowsAsItselfAndStaysUnlessChanged) {
    chemistry::CompositionType type;
    type.density = 1e-6f;
    // Replaces the composition in the existing editor, so the tiny density arrives as loaded data
    // and not as an entry.
    composition->setCompositionType(type);
    settle();
    QLineEdit* field = composition->densityField();
    // The number is in units of 10³ kg/m³, so 0.000001 here means 0.001 kg/m³.
    EXPECT_EQ(field->text().toStdString(), "0.000001 10\u00B3kg/m\u00B3");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Tab);
    settle();
    EXPECT_EQ(composition->model().density.value(), 1e-6f);
    // Neither loading the composition nor leaving its field as shown may call the callback that
    // the constructor handed to the editor.
    EXPECT_TRUE(compositionWrites.empty());
    for (const char* typed : {"1e-300", "-1e39", "1e39"}) {
        enter(field, typed);
        EXPECT_EQ(composition->model().density.value(), 1e-6f) << typed;
    }
    enter(field, "0.917");
    // The expected value is the float 0.917f because the density is stored as a float; the double
    // 0.917 differs from it and would not compare equal.
    EXPECT_EQ(composition->model().density.value(), 0.917f);
}

} // namespace
} // namespace chemistryui
