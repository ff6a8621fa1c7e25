/*
 * Drives the definition, molecule and properties pages of the line type editor with keys, clicks
 * and combo box signals, and checks the model, the rows, the field texts and the undo steps that
 * follow. A test shows a page through the fixture, which replaces model and window but keeps the
 * undo stack, then types into fields and lets settle finish events and queued work before it reads
 * the result. The tests tell apart edits with an undo step, edits that only mark the line type as
 * changed, and switches that touch the view alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDefinitionView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorMoleculeView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorPropertiesView.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include <cmath>
#include <optional>
#include <functional>
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenField.hpp"
#include "SmilesDrawer/Qt/SmilesWidget.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using chemistry::MoleculeCategory;
using Strings = std::vector<std::string>;

// Markup such as "!U13!NC" reads as ¹³C and "!U16!NO" as ¹⁶O. Plain text such as "NaOH" is taken
// as well.
LineType lineTypeOf(const std::string& markup) {
    return LineType::fromDescriptiveString(markup, std::nullopt, customunits::IonType::cation);
}

// Placeholder entries such as "-" are part of the result, so the expected lists must name them
// too.
Strings itemsOf(const QComboBox& box) {
    Strings items;
    for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
    return items;
}

class LineTypeEditorTabsTest : public uiextensions::testing::WidgetTest {
protected:
    // The developer flag and the candidates have to be in the model before the page is made: the
    // molecule page has a debug button only with the flag, and the definition page offers the
    // candidates in a picker. The returned page belongs to the window and dies with the next show.
    template <class Page> Page* show(LineType type, bool developer = false, std::vector<LineType> candidates = {}) {
        model = std::make_shared<LineTypeEditorViewModel>(developer);
        model->mainIsotopologues = std::move(candidates);
        model->setLineType(std::move(type));
        window = std::make_unique<QWidget>();
        uiextensions::setUndoStack(window.get(), &undo);
        auto* layout = new QVBoxLayout(window.get());
        auto* page = new Page(model, window.get());
        layout->addWidget(page);
        window->resize(520, 560);
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        return page;
    }
    // The second event pass handles what the executor's work has posted to the widgets; without it
    // a check could read a field that is not up to date yet.
    void settle() {
        QApplication::processEvents();
        executor->runUntilIdle();
        QApplication::processEvents();
    }
    // Types without pressing Return, for fields that write to the model while the text changes.
    void type(QLineEdit* field, const QString& text, bool clear = true) {
        field->setFocus();
        if (clear) field->selectAll();
        // Typing an empty text sends no key at all and would leave the selected text in place, so
        // Backspace deletes it.
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        settle();
    }
    // Settles twice: the typed text is worked through first, and then whatever Return sets off,
    // such as a conversion or a move of the focus.
    void enter(QLineEdit* field, const QString& text) {
        type(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }
    Strings undoNames() const {
        Strings names;
        for (int i = 0; i < undo.count(); ++i) names.push_back(undo.text(i).toStdString());
        return names;
    }

    // Windows are given the address of this stack. Being the first member it is destroyed last,
    // after the window that uses it.
    QUndoStack undo;
    std::shared_ptr<LineTypeEditorViewModel> model;
    std::unique_ptr<QWidget> window;
};

// Two things decide which rows appear. An unknown structure swaps the formula for the descriptive
// string, and the isotopologue picker needs both a known structure and at least one candidate.
TEST_F(LineTypeEditorTabsTest, DefinitionRowsFollowTheStructureAndTheCandidates) {
    auto carbon13 = lineTypeOf("!U13!NC");
    auto* page = show<LineTypeEditorDefinitionView>(lineTypeOf("!U12!NC"));
    EXPECT_TRUE(page->showsRow(page->formulaField()));
    EXPECT_FALSE(page->showsRow(page->mainIsotopologuePicker())) << "no candidates";
    EXPECT_FALSE(page->showsRow(page->descriptiveStringField()));
    EXPECT_EQ(page->formulaField()->height(), 42);
    EXPECT_EQ(page->categoryPicker()->count(), 26);
    EXPECT_EQ(page->categoryPicker()->itemText(0), "Undefined");

    LineType stored = lineTypeOf("!U12!NC");
    // A random identifier matches no candidate, so the picker gets an extra "Not in Catalog" entry
    // and stands on it.
    stored.mainIsotopologue = platform::UUID::random();
    page = show<LineTypeEditorDefinitionView>(stored, false, {carbon13});
    EXPECT_TRUE(page->showsRow(page->mainIsotopologuePicker()));
    EXPECT_EQ(itemsOf(*page->mainIsotopologuePicker()), (Strings{"-", "Not in Catalog", "¹³C"}));
    EXPECT_EQ(page->mainIsotopologuePicker()->currentIndex(), 1);
    // Emitted by hand, as the box sends this signal only for a user's choice. There is no settle
    // afterwards: model and picker are expected to follow at once.
    emit page->mainIsotopologuePicker()->activated(0);
    EXPECT_EQ(model->mainIsotopologue(), std::nullopt);
    EXPECT_EQ(itemsOf(*page->mainIsotopologuePicker()), (Strings{"-", "¹³C"})) << "Not in Catalog is gone";
    // With the extra entry gone the indices have shifted: ¹³C was item 2 in the first list and is
    // item 1 now.
    emit page->mainIsotopologuePicker()->activated(1);
    EXPECT_EQ(model->mainIsotopologue(), carbon13.uuid);
    EXPECT_EQ(undo.count(), 0) << "the main isotopologue registers no undo step";

    // An unknown structure shows its descriptive string instead, whatever the candidates.
    LineType unknown = lineTypeOf("NaOH");
    unknown.unknownStructure = true;
    page = show<LineTypeEditorDefinitionView>(unknown, false, {carbon13});
    EXPECT_TRUE(page->unknownToggle()->isChecked());
    EXPECT_TRUE(page->showsRow(page->descriptiveStringField()));
    EXPECT_FALSE(page->showsRow(page->formulaField()));
    EXPECT_FALSE(page->showsRow(page->mainIsotopologuePicker()));
    EXPECT_EQ(page->descriptiveStringField()->text(), "NaOH");
    saveScreenshot(*window, "line-type-editor-definition-unknown");
}

TEST_F(LineTypeEditorTabsTest, DefinitionFormulaChangesResetNamesAndUndoBringsThemBack) {
    // The line type starts with sodium as its only atom entry, whatever its names say. The
    // chlorine typed below then makes two entries.
    LineType salt = lineTypeOf("!U23!NNa");
    salt.moleculeCategory = MoleculeCategory::metal;
    salt.descriptiveName = "Table salt";
    salt.shortName = "NaCl";
    salt.pubChem = "5234";
    auto* page = show<LineTypeEditorDefinitionView>(salt);
    const double before = model->mass();

    // The comma completes the formula without a Return, and the new atom joins the sodium already
    // in the field.
    QTest::keyClicks(page->formulaField()->editor(), "Cl,");
    settle();
    EXPECT_EQ(model->lineType().molecule.atoms.size(), 2u);
    EXPECT_EQ(model->moleculeCategory(), MoleculeCategory::undefined);
    EXPECT_EQ(model->descriptiveName(), "") << "two atom entries empty the names";
    EXPECT_EQ(model->shortName(), "");
    EXPECT_EQ(page->categoryPicker()->currentText(), "Undefined");
    // The resets of category and names travel inside the formula's step. Steps of their own would
    // need several undos to bring the old state back.
    EXPECT_EQ(undoNames(), Strings{"Chemical Formula"});
    const double after = model->mass();

    // Undo is not followed by settle, so the model, the name field and the tokens must be right as
    // soon as the call returns.
    undo.undo();
    EXPECT_EQ(model->lineType().molecule.atoms.size(), 1u);
    EXPECT_EQ(model->mass(), before);
    EXPECT_EQ(model->moleculeCategory(), MoleculeCategory::metal) << "the change's reset is undone too";
    EXPECT_EQ(model->descriptiveName(), "Table salt");
    EXPECT_EQ(model->shortName(), "NaCl");
    EXPECT_EQ(model->pubChem(), "5234");
    EXPECT_EQ(page->nameField()->text(), "Table salt");
    EXPECT_EQ(page->formulaField()->shownTokens().size(), 1u);
    undo.redo();
    EXPECT_EQ(model->mass(), after);
    EXPECT_EQ(model->descriptiveName(), "");

    // One atom entry takes its element's name.
    QTest::keyClick(page->formulaField()->editor(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(model->lineType().molecule.atoms.size(), 1u);
    EXPECT_EQ(model->descriptiveName(), "Sodium");
    EXPECT_EQ(model->iuapacName(), "Sodium");
    EXPECT_EQ(model->shortName(), "");
    EXPECT_FALSE(model->unknownStructure());
}

TEST_F(LineTypeEditorTabsTest, DefinitionFocusRingUnknownToggleAndConversion) {
    auto* page = show<LineTypeEditorDefinitionView>(lineTypeOf("!U12!NC"));
    enter(page->nameField(), "Carbon");
    EXPECT_TRUE(page->iupacNameField()->hasFocus());
    enter(page->iupacNameField(), "carbon");
    EXPECT_TRUE(page->shortNameField()->hasFocus());
    // Return is pressed without typing here, so the focus moves on from an unchanged field too.
    QTest::keyClick(page->shortNameField(), Qt::Key_Return);
    EXPECT_TRUE(page->nameField()->hasFocus()) << "back to Name";

    const auto molecule = model->lineType().molecule.formula();
    // Drops the steps of the name fields, so that the next list holds those of the toggle alone.
    undo.clear();
    page->unknownToggle()->click();
    settle();
    // Switching on and off again gives two steps. They neither merge nor cancel out, and the
    // formula survives both.
    page->unknownToggle()->click();
    settle();
    EXPECT_EQ(undoNames(), (Strings{"Unknown Molecule", "Unknown Molecule"}));
    EXPECT_EQ(model->lineType().molecule.formula(), molecule);

    emit page->categoryPicker()->activated(5);
    settle();
    EXPECT_EQ(undoNames().back(), "Category");

    // Return in the descriptive string converts (also unchanged text) and moves to Name.
    page->unknownToggle()->click();
    settle();
    // The text replaces the molecule, yet the structure stays marked as unknown: converting a
    // descriptive string does not bring the formula row back.
    enter(page->descriptiveStringField(), "!U16!NO");
    EXPECT_EQ(model->lineType().molecule.formula(), "¹⁶O");
    EXPECT_TRUE(page->nameField()->hasFocus());
    EXPECT_TRUE(model->unknownStructure());
    EXPECT_TRUE(model->alert()) << "12 u became 16 u";
}

TEST_F(LineTypeEditorTabsTest, MoleculePageIdentifiersDrawingAndNote) {
    LineType water = lineTypeOf("!U1!NH!L2!N!U16!NO");
    // PubChem starts with a value because clearing it is stored differently from clearing the
    // other two: it becomes an empty text, while SMILES and InChI become none.
    water.pubChem = "962";
    auto* page = show<LineTypeEditorMoleculeView>(water);
    EXPECT_EQ(page->drawing(), nullptr) << "no SMILES, no drawing";
    EXPECT_EQ(page->hydrogenButton()->objectName(), "h.circle");
    EXPECT_EQ(page->debugButton(), nullptr);
    // "The Simplified Molecular" is exactly 24 characters long, so only the start of the tip is
    // fixed and the rest may be reworded.
    EXPECT_EQ(page->smilesField()->toolTip().left(24), "The Simplified Molecular");

    type(page->smilesField(), "O");
    EXPECT_EQ(model->smiles(), "O");
    // The drawing exists only while there is a SMILES. It is fetched anew for each check, and the
    // test stops here if it is null.
    ASSERT_NE(page->drawing(), nullptr);
    EXPECT_EQ(page->drawing()->height(), 300);
    EXPECT_EQ(page->drawing()->environment().drawerTheme, smilesdrawer::Theme::solarized);
    saveScreenshot(*window, "line-type-editor-molecule");
    type(page->smilesField(), "");
    EXPECT_EQ(model->lineType().smiles, std::nullopt) << "an empty SMILES stores none";
    EXPECT_EQ(page->drawing(), nullptr);
    // A character is typed first so that clearing is a real change; the field is empty to begin
    // with.
    type(page->inChIField(), "x");
    type(page->inChIField(), "");
    EXPECT_EQ(model->lineType().inChI, std::nullopt);
    type(page->pubChemField(), "");
    EXPECT_EQ(model->lineType().pubChem, "") << "an empty PubChem stays text";
    Strings names = undoNames();
    // Writing while typing can leave several steps for one field. unique folds equal neighbours,
    // so the check fixes the order of the fields and not the number of steps. A name that returned
    // later would still show.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(names, (Strings{"SMILES", "InChI", "PubChem"}));
    // Takes back only the latest step, the clearing of PubChem.
    undo.undo();
    EXPECT_EQ(model->pubChem(), "962");

    // Return leads from PubChem to SMILES, InChI and finally the note.
    page->pubChemField()->setFocus();
    QTest::keyClick(page->pubChemField(), Qt::Key_Return);
    EXPECT_TRUE(page->smilesField()->hasFocus());
    QTest::keyClick(page->smilesField(), Qt::Key_Return);
    EXPECT_TRUE(page->inChIField()->hasFocus());
    QTest::keyClick(page->inChIField(), Qt::Key_Return);
    EXPECT_TRUE(page->noteEditor()->hasFocus());
    QTest::keyClicks(page->noteEditor(), "wet");
    settle();
    EXPECT_EQ(model->note(), "wet");
    EXPECT_EQ(page->noteEditor()->font().pointSize(), 14);
}

TEST_F(LineTypeEditorTabsTest, MoleculePageSwitchesAndThemeAreThePagesOwn) {
    LineType water = lineTypeOf("!U1!NH!L2!N!U16!NO");
    // Without a SMILES there would be no drawing whose environment could be checked.
    water.smiles = "O";
    auto* page = show<LineTypeEditorMoleculeView>(water, true);
    ASSERT_NE(page->debugButton(), nullptr);
    EXPECT_EQ(page->debugButton()->toolTip(), "Toggles between the normal and the debug mode.");
    // The switch is kept in the drawing's environment and in the button's "on" property, not in
    // the line type, so it must not mark the line type as changed.
    page->hydrogenButton()->click();
    ASSERT_NE(page->drawing(), nullptr);
    EXPECT_TRUE(page->drawing()->environment().explicitHydrogens);
    EXPECT_TRUE(page->hydrogenButton()->property("on").toBool());
    EXPECT_FALSE(model->lineTypeDidChange()) << "a drawing switch is no edit";

    QPalette dark = page->palette();
    // Only the window colour changes. A near-black one is enough for the page to count as dark and
    // to choose the dark drawing theme.
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    page->setPalette(dark);
    QApplication::processEvents();
    EXPECT_TRUE(page->drawsDark());
    EXPECT_EQ(page->drawing()->environment().drawerTheme, smilesdrawer::Theme::solarizedDark);
    EXPECT_TRUE(page->drawing()->environment().explicitHydrogens) << "the switches survive a new theme";
}

TEST_F(LineTypeEditorTabsTest, PropertiesEnablementFormattersAndReset) {
    // Editing is off for a single atom, which shows the values of its element (11.26 eV for
    // carbon), and for an unknown structure. The known molecule of two atoms can be edited and
    // starts at 0.
    struct Case {
        const char* what;
        LineType type;
        bool editable;
        std::string firstEnergy;
    };
    LineType unknown = lineTypeOf("NaOH");
    unknown.unknownStructure = true;
    const Case cases[] = {
        {"single atom", lineTypeOf("!U12!NC"), false, "11.26 eV"},
        {"unknown structure", unknown, false, "0.00 eV"},
        {"known molecule", lineTypeOf("!U12!NC!U16!NO"), true, "0.00 eV"},
    };
    for (const auto& [what, lineType, editable, firstEnergy] : cases) {
        SCOPED_TRACE(what);
        auto* page = show<LineTypeEditorPropertiesView>(lineType);
        for (QWidget* control : page->editableControls()) EXPECT_EQ(control->isEnabled(), editable);
        EXPECT_EQ(page->resetButton()->isVisible(), editable);
        EXPECT_EQ(page->ionisationFields()[0]->text().toStdString(), firstEnergy);
        // The first ionisation field stays disabled in all three cases, even where the other
        // controls are enabled.
        EXPECT_FALSE(page->ionisationFields()[0]->isEnabled());
        if (std::string(what) == "single atom") saveScreenshot(*window, "line-type-editor-properties-atom");
    }

    // The known molecule is on show now.
    auto* page = show<LineTypeEditorPropertiesView>(lineTypeOf("!U12!NC!U16!NO"));
    EXPECT_EQ(page->densityField()->text(), "0 kg/m³");
    EXPECT_EQ(page->meltingPointField()->text(), "0 °K");
    EXPECT_EQ(page->heatCapacityField()->text(), "0 J/mol°K");
    EXPECT_EQ(page->speedOfSoundField()->text(), "0 m/s");
    // The text shows as many decimals as the value needs, one for 2500.5 and none for 2500, and
    // the unit is added to the bare number that was typed.
    enter(page->densityField(), "2500.5");
    EXPECT_EQ(model->density(), 2500.5) << "a density is taken as typed";
    EXPECT_EQ(page->densityField()->text(), "2500.5 kg/m³");
    EXPECT_EQ(undo.count(), 1);
    enter(page->densityField(), "2500");
    EXPECT_EQ(model->density(), 2500);
    EXPECT_EQ(page->densityField()->text(), "2500 kg/m³");
    // Kept to show that an entry replaces the number and leaves the unit of the quantity alone.
    const auto unit = model->lineType().mohsHardness.unit();
    enter(page->mohsHardnessField(), "4.5");
    EXPECT_EQ(model->mohsHardness(), 4.5);
    EXPECT_EQ(model->lineType().mohsHardness.unit(), unit);
    EXPECT_EQ(page->magneticOrderingPicker()->count(), 6);
    // The text begins with a zero-width space. It cannot be seen in the box, but a comparison
    // without it fails.
    EXPECT_EQ(page->magneticOrderingPicker()->itemText(0), QString::fromUtf8("\u200Bdiamagnetic"));
    EXPECT_EQ(page->crystalStructurePicker()->count(), 12);
    EXPECT_EQ(page->crystalStructurePicker()->itemText(2), QString::fromUtf8("\u200Bface-centered diamond-cubic"));
    // The last of the twelve items has no zero-width space in front.
    EXPECT_EQ(page->crystalStructurePicker()->itemText(11), "undefined");
    emit page->magneticOrderingPicker()->activated(1);
    settle();
    EXPECT_EQ(model->magneticOrdering(), chemistry::MagneticOrdering::paramagnetic);
    EXPECT_EQ(undoNames(), (Strings{"Density", "Density", "Mohs Hardness", "Magnetic Ordering"}));
    saveScreenshot(*window, "line-type-editor-properties");

    // Reset is an edit (Save follows it) without an undo step.
    auto* fresh = show<LineTypeEditorPropertiesView>(lineTypeOf("!U12!NC!U16!NO"));
    // The steps of the page shown before are still on the stack. They have to go, so that the
    // count of 0 below speaks for the reset alone.
    undo.clear();
    // Sets a density of 3000 without typing, so that the 0 found after the click is the work of
    // the reset.
    model->setLineType([] {
        LineType t = lineTypeOf("!U12!NC!U16!NO");
        t.density = {3000, customunits::UnitDensity::kilogramsPerCubicMeter()};
        return t;
    }());
    fresh->resetButton()->click();
    EXPECT_TRUE(model->lineTypeDidChange());
    EXPECT_EQ(model->density(), 0);
    EXPECT_EQ(undo.count(), 0);
    EXPECT_TRUE(fresh->resetButton()->isVisible());
}

// Every property field takes a value of its quantity as typed, decimals and edges included, -0
// as 0, and refuses what no substance has in words that say why; a field left as shown writes
// nothing.
TEST_F(LineTypeEditorTabsTest, PropertyFieldsTakeDecimalsAndRefuseWhatNoSubstanceHas) {
    auto* page = show<LineTypeEditorPropertiesView>(lineTypeOf("!U12!NC!U16!NO"));
    struct Case {
        const char* typed;
        std::optional<double> stored; // none: refused
    };
    // The readers ask the model at the time of the call, not when the table is built, so they see
    // the result of each entry. The words are the part of the refusal that differs between
    // quantities.
    const struct {
        const char* what;
        QLineEdit* field;
        std::function<double()> stored;
        const char* words;
        // The cases of a row build on each other. For the speed of sound "-0" stores 0, and the
        // three refused texts after it must leave that 0 in place. The upper limit itself is
        // allowed: 100000 is taken and 100001 is not.
        std::vector<Case> cases;
    } rows[]{
        {"density", page->densityField(), [&] { return model->density(); },
         "a density of 0 (not known) or from 0.01 kg/m\u00B3 to 100,000 kg/m\u00B3",
         {{"2.5", 2.5}, {"2650.5 kg/m³", 2650.5}, {"100000", 1e5}, {"-0", 0.0}, {"-1", {}}, {"1e39", {}}}},
        {"speed of sound", page->speedOfSoundField(), [&] { return model->speedOfSound(); },
         "a speed of 0 (not known) or from 1 m/s to 100 km/s",
         {{"1500.5 m/s", 1500.5}, {"100000", 1e5}, {"-0", 0.0}, {"100001", {}}, {"1e39", {}}, {"-3", {}}}},
        {"melting point", page->meltingPointField(), [&] { return model->meltingPoint(); },
         "a temperature of 0 (not known) or from 0.1 K to 10,000 K", {{"273.15", 273.15}, {"-0", 0.0}, {"1e39", {}}}},
        {"boiling point", page->boilingPointField(), [&] { return model->boilingPoint(); },
         "a temperature of 0 (not known) or from 0.1 K to 10,000 K", {{"373.124", 373.124}, {"10001", {}}}},
        {"heat capacity", page->heatCapacityField(), [&] { return model->heatCapacity(); },
         "a heat capacity of 0 (not known) or from 0.1 J/mol\u00B7K to 10\u2076 J/mol\u00B7K",
         {{"25.1", 25.1}, {"-0", 0.0}, {"1e39", {}}, {"-25.1", {}}}},
    };
    for (const auto& row : rows) {
        for (const auto& c : row.cases) {
            SCOPED_TRACE(std::string(row.what) + ": " + c.typed);
            // Read before each entry, since a refused text has to leave the value and the number
            // of steps exactly as the previous case left them.
            const double before = row.stored();
            const int steps = undo.count();
            enter(row.field, QString::fromUtf8(c.typed));
            if (c.stored) {
                EXPECT_DOUBLE_EQ(row.stored(), *c.stored);
                // A floating-point comparison treats -0.0 and 0.0 as equal, so the sign needs a
                // check of its own, in the model and in the shown text.
                EXPECT_FALSE(std::signbit(row.stored())) << "-0 is 0";
                EXPECT_FALSE(row.field->text().startsWith('-'));
                EXPECT_TRUE(uiextensions::numberRefusal(row.field).isEmpty());
            } else {
                EXPECT_EQ(row.stored(), before);
                EXPECT_EQ(undo.count(), steps);
                // The refusal quotes the text as it was typed, "1e39" and not a reformatted
                // number, and then names the allowed range.
                EXPECT_EQ(uiextensions::numberRefusal(row.field).toStdString(),
                          "\u201C" + std::string(c.typed) + "\u201D is not " + row.words + ", so the value was kept.");
            }
        }
    }
    // A value of more than three decimals shows them all, and a Return on its text keeps it.
    model->setDensity(2650.123456);
    settle();
    EXPECT_EQ(page->densityField()->text(), "2650.123456 kg/m³");
    // Counted after the value is set, so that only a step added by the Return would show as a
    // difference.
    const int steps = undo.count();
    page->densityField()->setFocus();
    QTest::keyClick(page->densityField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(model->density(), 2650.123456);
    EXPECT_EQ(undo.count(), steps);
}

} // namespace
} // namespace chemistryui
