/*
 * Drives the definition, ion, cluster and alternatives pages of the line type editor through real
 * widgets and checks what reaches the shared view model, the undo stack and the widgets. A test
 * builds its page with the fixture's show, sends key presses, clicks or combo box signals, runs
 * the executor until it is idle, and then reads the model. The undo stack lives as long as the
 * fixture while show replaces model and window, so a test that shows several pages carries old
 * steps along unless it clears the stack.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorAlternativesView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorClusterView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDefinitionView.hpp"
#include "ChemistryUI/LineTypeEditor/LineTypeEditorIonView.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "ChemistryUI/MoleculeEditor/MoleculeEditorDialog.hpp"
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenField.hpp"
#include "UIExtensions/IconButtonStyle.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "UIExtensions/WidgetTest.hpp"

namespace chemistryui {
namespace {

using chemistry::LineType;
using Range = std::vector<double>;
using Strings = std::vector<std::string>;

// Copies the item texts in order, duplicates included, so that one comparison checks the number,
// the order and the wording of a picker's entries.
Strings itemsOf(const QComboBox& box) {
    Strings items;
    for (int i = 0; i < box.count(); ++i) items.push_back(box.itemText(i).toStdString());
    return items;
}

// Owns what a page needs around it: the model it edits, the window it lives in and the undo stack
// it finds through that window. The page itself belongs to the window, so tests hold plain
// pointers to it.
class LineTypeEditorPagesTest : public uiextensions::testing::WidgetTest {
protected:
    /// A shown window with an undo stack holding `page`, made over the model.
    template <class Page> Page* show(LineType type) {
        // Model first, page last: the page's constructor takes the model, and both the cluster
        // types and the line type must be in it by then.
        model = std::make_shared<LineTypeEditorViewModel>(false);
        model->clusterTypes = clusterTypes;
        model->setLineType(std::move(type));
        // The assignment deletes the window of an earlier show together with its page, so a page
        // pointer from before must not be used after this call.
        window = std::make_unique<QWidget>();
        // The stack is attached to the window before the page exists, so that the page has it from
        // its construction on.
        uiextensions::setUndoStack(window.get(), &undo);
        auto* layout = new QVBoxLayout(window.get());
        auto* page = new Page(model, window.get());
        layout->addWidget(page);
        window->resize(460, 260);
        window->show();
        // A widget reports hasFocus only in the active window, and many tests follow the focus
        // from field to field. The event pass lets the show and the activation take effect before
        // the first key.
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        return page;
    }
    /// Types `text` into the field and presses Return; the step ends with this pass.
    void enter(QLineEdit* field, const QString& text) {
        // With the old text selected, the first typed character replaces it: "20" over "12.000 u"
        // gives "20" and not a mixture. An empty text would type nothing and only press Return.
        field->setFocus();
        field->selectAll();
        // QTest types ASCII keys only: other characters arrive as key events with their text.
        for (const QChar c : text) {
            // Below 0x80 toLatin1 is exact. A character such as ₂ has no Latin-1 form and would
            // come out as a null character.
            if (c.unicode() < 0x80) {
                QTest::keyClick(field, c.toLatin1());
                continue;
            }
            // A line edit inserts the text of the event, so the key code can stay unknown.
            // sendEvent delivers at once, which keeps these characters in order with the ones sent
            // by keyClick.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &release);
        }
        QTest::keyClick(field, Qt::Key_Return);
        executor->runUntilIdle();
    }
    // Lists the steps from oldest to newest. The count covers undone steps that can still be
    // redone, so after an undo the list is as long as before.
    Strings undoNames() const {
        Strings names;
        for (int i = 0; i < undo.count(); ++i) names.push_back(undo.text(i).toStdString());
        return names;
    }

    // Declared first and so destroyed last: the window holds the address of this stack and must be
    // gone before it.
    QUndoStack undo;
    std::vector<chemistry::ClusterType> clusterTypes;
    std::shared_ptr<LineTypeEditorViewModel> model;
    std::unique_ptr<QWidget> window;
};

// A charge typed with the formula is the line type's ion type and degree, never a count; the
// mass is the m/z of that charge, and the window lies around it. One undo step takes back
// formula and charge together. A charge that cannot be read stays typed.
TEST_F(LineTypeEditorPagesTest, ATypedChargeSetsIonTypeDegreeAndTheMassToCharge) {
    using customunits::IonType;
    // The masses are those of the formula without regard to its charge; the loop divides by the
    // degree. Ca2+ is listed with 40.078 and must stand at 40.078 / 2 = 20.039. K2O has no charge
    // typed and expects the cation of degree 1.
    const struct {
        const char* typed;
        const char* formula;
        IonType ionType;
        std::int64_t degree;
        double molecular; ///< the formula's mass (u)
    } cases[] = {
        {"Ca2+", "Ca", IonType::cation, 2, 40.078},
        {"Ca++", "Ca", IonType::cation, 2, 40.078},
        {"Fe3+", "Fe", IonType::cation, 3, 55.845},
        {"CN-", "CN", IonType::anion, 1, 26.018},
        {"SO4 2-", "SO₄", IonType::anion, 2, 96.062},
        {"SO₄²⁻", "SO₄", IonType::anion, 2, 96.062},
        {"H3O+", "H₃O", IonType::cation, 1, 19.023},
        {"NH4+", "NH₄", IonType::cation, 1, 18.038},
        {"(H2O)5H+", "(H₂O)₅H", IonType::cation, 1, 91.084},
        {"K2O", "K₂O", IonType::cation, 1, 94.196},
        {"O₂⁺", "O₂", IonType::cation, 1, 31.998},
        {"O2 +", "O₂", IonType::cation, 1, 31.998},
        {"O²⁺", "O", IonType::cation, 2, 15.999},
        {"O 2+", "O", IonType::cation, 2, 15.999},
        {"H₂⁺", "H₂", IonType::cation, 1, 2.016},
        {"H2+", "H₂", IonType::cation, 1, 2.016},
        {"H3+", "H₃", IonType::cation, 1, 3.024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The stack outlives show, so the steps of the previous case would otherwise still be on
        // it.
        undo.clear();
        auto* page = show<LineTypeEditorDefinitionView>(LineType());
        enter(page->formulaField()->editor(), QString::fromUtf8(c.typed));
        // The Return has already run the executor once. Events and executor get another turn so
        // that whatever was posted on the way is done before the model is read.
        QApplication::processEvents();
        executor->runUntilIdle();
        EXPECT_FALSE(page->formulaField()->problem()) << page->formulaField()->problem().value_or("");
        EXPECT_EQ(model->lineType().molecule.formula(), c.formula);
        EXPECT_NEAR(model->lineType().molecule.mass(), c.molecular, 0.002);
        EXPECT_EQ(model->ionType(), c.ionType);
        EXPECT_EQ(model->degreeOfIonisation(), c.degree);
        const double mz = c.molecular / static_cast<double>(c.degree);
        EXPECT_NEAR(model->mass(), mz, 0.002);
        // The window reaches half a unit to either side of the m/z and not of the formula's mass:
        // for Fe3+ that is 55.845 / 3 = 18.615, so 18.115 to 19.115.
        EXPECT_NEAR(model->minimumMass(), mz - 0.5, 0.002);
        EXPECT_NEAR(model->peakMass(), mz, 0.002);
        EXPECT_NEAR(model->maximumMass(), mz + 0.5, 0.002);
    }
    // A plain number between a single atom and its sign can be a count or the charge after an
    // element found as molecules; no cation carries more charges than it has electrons.
    const struct {
        // H2+ is among the accepted texts although hydrogen is found as molecules too: a charge of
        // 2 would exceed the one electron of H, so only the count is left as a reading. O2+ allows
        // both readings and is refused with the spellings that settle it.
        const char* typed;
        const char* problem;
    } refused[] = {
        {"O2+", "Could not read O2+: the 2 before the charge could be a count or the charge: write the count in "
                "subscript digits (O₂⁺) or with a space after it (O2 +), or the charge in superscript digits (O²⁺) "
                "or with a space before it (O 2+)."},
        {"N2+", "Could not read N2+: the 2 before the charge could be a count or the charge: write the count in "
                "subscript digits (N₂⁺) or with a space after it (N2 +), or the charge in superscript digits (N²⁺) "
                "or with a space before it (N 2+)."},
        {"H²⁺", "Could not read H²⁺: charge 2+ exceeds the 1 electron of H."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        auto* page = show<LineTypeEditorDefinitionView>(LineType());
        enter(page->formulaField()->editor(), QString::fromUtf8(r.typed));
        // value_or turns a missing refusal into an empty string, so the test fails with a readable
        // difference and does not throw.
        EXPECT_EQ(page->formulaField()->problem().value_or(""), r.problem);
        EXPECT_EQ(page->formulaField()->editor()->text(), QString::fromUtf8(r.typed)) << "kept to be mended";
        // A refusal is complete: the part of the text that could be read by itself, such as the O
        // of O2+, is not written either.
        EXPECT_TRUE(model->lineType().molecule.atoms.empty());
        EXPECT_EQ(model->degreeOfIonisation(), 1);
    }
    // Ca²⁺ stands at half the mass of Ca, not at twice it as a dimer would.
    undo.clear();
    auto* page = show<LineTypeEditorDefinitionView>(LineType());
    enter(page->formulaField()->editor(), QStringLiteral("Ca2+"));
    QApplication::processEvents();
    executor->runUntilIdle();
    // The reference mass comes from the molecule class and not from the table above, so this
    // checks the ratio alone: about 20.04, where a dimer would stand near 80.16.
    const double calcium = chemistry::Molecule::fromDescriptiveString("Ca", 0).mass();
    EXPECT_NEAR(model->mass(), calcium / 2, 0.01);
    while (undo.canUndo()) undo.undo();
    // The loop has taken back each step, so formula and charge must both be those of the empty
    // line type again.
    EXPECT_EQ(model->degreeOfIonisation(), 1);
    EXPECT_TRUE(model->lineType().molecule.atoms.empty());

    // The same ion is read above as "SO4 2-" and "SO₄²⁻", where a space or the superscript parts
    // count and charge. Run together as 42 it is refused, and the degree stays at 1.
    enter(page->formulaField()->editor(), QStringLiteral("SO42-"));
    EXPECT_TRUE(page->formulaField()->problem());
    EXPECT_EQ(page->formulaField()->editor()->text(), "SO42-") << "kept to be mended";
    EXPECT_EQ(model->degreeOfIonisation(), 1);
}

// A charge typed with a formula belongs to that formula. When a new formula without a charge
// replaces it, the degree goes back to 1 and does not linger.
TEST_F(LineTypeEditorPagesTest, AFormulaTypedAnewWithoutChargeEndsTheChargeTypedBefore) {
    auto* page = show<LineTypeEditorDefinitionView>(LineType());
    enter(page->formulaField()->editor(), QStringLiteral("Ca2+"));
    QApplication::processEvents();
    executor->runUntilIdle();
    // The test stops here if the charge was not taken, because the later check for degree 1 would
    // then pass without showing anything.
    ASSERT_EQ(model->degreeOfIonisation(), 2);
    // An entered formula stands in the field as tokens, and text typed later joins them. Without
    // this deletion K2O would be added to Ca instead of replacing it.
    page->formulaField()->selectAllTokens();
    page->formulaField()->deleteSelection();
    QApplication::processEvents();
    executor->runUntilIdle();
    enter(page->formulaField()->editor(), QStringLiteral("K2O"));
    QApplication::processEvents();
    executor->runUntilIdle();
    EXPECT_EQ(model->lineType().molecule.formula(), "K₂O");
    EXPECT_EQ(model->degreeOfIonisation(), 1);
    EXPECT_NEAR(model->mass(), 94.196, 0.002) << "K₂O⁺ at its own m/z, not half of it";
    while (undo.canUndo() && model->lineType().molecule.formula() != "Ca") undo.undo();
    // The loop stops at the first step back that shows Ca, or at the bottom of the stack. A
    // formula that never returns therefore fails here and does not hang the test.
    EXPECT_EQ(model->lineType().molecule.formula(), "Ca");
    EXPECT_EQ(model->degreeOfIonisation(), 2) << "undo brings the charge back with its formula";

    // A degree set on the ion page is not the field's to end.
    auto* again = show<LineTypeEditorDefinitionView>(LineType());
    // Writing to the model directly takes the place of the ion page. Fe is typed without a charge
    // just as K2O was, but the degree did not come from the field this time, so it stays at 2.
    model->setDegreeOfIonisation(2);
    enter(again->formulaField()->editor(), QStringLiteral("Fe"));
    QApplication::processEvents();
    executor->runUntilIdle();
    EXPECT_EQ(model->degreeOfIonisation(), 2);
}

// The electrons of the molecule limit the degree. Ca has 20, so 21 is the first refused value and
// 20, with no electron left, is still taken.
TEST_F(LineTypeEditorPagesTest, IonPageRefusesADegreeTheIonCannotHold) {
    LineType calcium = LineType::fromDescriptiveString("Ca", std::nullopt, customunits::IonType::cation);
    auto* page = show<LineTypeEditorIonView>(calcium);
    // These copies are compared exactly, so even a value that was changed and then changed back
    // with a rounding difference would show.
    const double mass = model->mass();
    const auto range = model->lineType().massRange;
    const std::string formula = model->lineType().formula();
    for (const char* typed : {"25", "21"}) {
        SCOPED_TRACE(typed);
        enter(page->degreeField(), typed);
        QApplication::processEvents();
        executor->runUntilIdle();
        EXPECT_EQ(model->degreeOfIonisation(), 1);
        EXPECT_EQ(model->mass(), mass);
        EXPECT_EQ(model->lineType().massRange, range);
        EXPECT_EQ(model->lineType().formula(), formula);
        EXPECT_EQ(page->degreeField()->text(), "1") << "the held degree is shown again";
        ASSERT_TRUE(model->alert());
        EXPECT_EQ(model->alert()->title, "Invalid Degree of Ionization");
        EXPECT_EQ(model->alert()->message.value_or(""), "Charge " + std::string(typed) + "+ exceeds the 20 electrons of Ca.");
        // The alert is cleared so that the next refused value has to raise its own; one left over
        // would satisfy the assertion.
        model->setAlert(std::nullopt);
    }
    EXPECT_EQ(undo.count(), 0) << "a refused value is no step";
    model->setAlert(std::nullopt);
    enter(page->degreeField(), "20");
    EXPECT_EQ(model->degreeOfIonisation(), 20) << "Ca has 20 electrons";
    EXPECT_FALSE(model->alert());
}

// Return writes a field and moves the focus on in the order degree, mass, minimum, peak, maximum.
// The entries follow that path, and an entry stays one step even where it changes further values.
TEST_F(LineTypeEditorPagesTest, IonPageWalksItsFieldsWithOneUndoStepEach) {
    LineType carbon = LineType::fromDescriptiveString("!U12!NC", std::nullopt, customunits::IonType::cation);
    auto* page = show<LineTypeEditorIonView>(carbon);
    EXPECT_EQ(itemsOf(*page->polarity()), (Strings{"Cation", "Anion"}));
    EXPECT_EQ(page->polarity()->currentIndex(), 0);
    EXPECT_EQ(page->massField()->text(), "12.000 u");
    saveScreenshot(*window, "line-type-editor-ion");

    enter(page->degreeField(), "2");
    EXPECT_EQ(model->degreeOfIonisation(), 2);
    // 12 u at charge 2 gives 12 / 2 = 6. The range holds minimum, peak and maximum in this order,
    // and halves have an exact binary form, so comparing without a tolerance is sound.
    EXPECT_EQ(model->mass(), 6.0) << "the m/z of the charge";
    EXPECT_EQ(model->lineType().massRange, (Range{5.5, 6.0, 6.5})) << "the window follows it";
    EXPECT_TRUE(page->massField()->hasFocus());
    enter(page->massField(), "20");
    EXPECT_EQ(model->mass(), 20.0);
    EXPECT_EQ(page->peakField()->text(), "20.000 u") << "the peak follows the mass";
    EXPECT_TRUE(page->minimumField()->hasFocus());
    enter(page->minimumField(), "25");
    EXPECT_TRUE(page->peakField()->hasFocus());
    enter(page->peakField(), "19");
    EXPECT_TRUE(page->maximumField()->hasFocus());
    enter(page->maximumField(), "21.25");
    EXPECT_TRUE(page->maximumField()->hasFocus()) << "the last field keeps the focus";
    EXPECT_EQ(model->lineType().massRange, (Range{25, 19, 21.25})) << "written as entered, unchecked for order";
    // The three bounds share one step name and still make three steps: neighbours of equal name
    // are not merged.
    EXPECT_EQ(undoNames(), (Strings{"Degree of Ionization", "Mass", "Mass Range", "Mass Range", "Mass Range"}));

    // Text that does not parse, or a mass no ion has, changes nothing and adds no step.
    for (const char* typed : {"abc", "-5", "1e39", "10001"}) {
        // The texts fail in different ways: "abc" is no number, "-5" lies below 0, "1e39" lies far
        // above the limit, and "10001" lies just past its end at 10000 u.
        enter(page->massField(), typed);
        EXPECT_EQ(model->mass(), 20.0) << typed;
        EXPECT_EQ(page->massField()->text(), "20.000 u");
    }
    // The refusal belongs to the last refused entry, so this check depends on "10001" coming last
    // in the loop.
    EXPECT_EQ(uiextensions::numberRefusal(page->massField()).toStdString(),
              "\u201C10001\u201D is not a mass of 0 or from 0.0001 u to 10000 u, so the value was kept.");
    // A degree is a whole number, and 1.5 is not cut down to 1. The stack still holds only the
    // five steps from above.
    enter(page->degreeField(), "1.5");
    EXPECT_EQ(model->degreeOfIonisation(), 2);
    EXPECT_EQ(undo.count(), 5);

    // A combo box sends activated only when a user chooses an item. setCurrentIndex would not send
    // it, so the signal is emitted by hand.
    emit page->polarity()->activated(1);
    executor->runUntilIdle();
    EXPECT_EQ(model->ionType(), customunits::IonType::anion);
    EXPECT_EQ(model->mass(), 20.0);
    EXPECT_EQ(undoNames().back(), "Polarity");
    undo.undo();
    EXPECT_EQ(model->ionType(), customunits::IonType::cation);
    EXPECT_EQ(page->polarity()->currentIndex(), 0);
}

// Undoing a mass restores the mass and the peak but leaves the outer bounds that the entry put
// into an empty range. Entering 20 fills 19.5, 20, 20.5; undo returns only the middle value to 10.
TEST_F(LineTypeEditorPagesTest, IonPageUndoOfAMassKeepsTheRangeItFilled) {
    LineType type;
    type.setMass(10);
    // Cleared after the mass is set, so the page starts without a range whatever setMass does to
    // it.
    type.massRange.clear();
    type.ionType = customunits::IonType::undefined;
    auto* page = show<LineTypeEditorIonView>(type);
    EXPECT_EQ(page->polarity()->currentIndex(), -1) << "an undefined ion type chooses no item";
    EXPECT_EQ(page->minimumField()->text(), "0.000 u");
    enter(page->massField(), "20");
    EXPECT_EQ(model->lineType().massRange, (Range{19.5, 20, 20.5}));
    undo.undo();
    EXPECT_EQ(model->mass(), 10.0);
    EXPECT_EQ(model->lineType().massRange, (Range{19.5, 10, 20.5}));
}

TEST_F(LineTypeEditorPagesTest, ClusterPageTogglesPicksAndCounts) {
    chemistry::ClusterType water, salt, twin;
    water.name = "Water";
    salt.name = "Salt";
    twin.name = "Salt";
    // Two types share a name to show that a choice goes by its position and identifier and not by
    // its text. The list has to be filled before show, which hands it to the model.
    clusterTypes = {water, salt, twin};
    auto* page = show<LineTypeEditorClusterView>(LineType());
    EXPECT_FALSE(page->clusterIonToggle()->isChecked());
    EXPECT_FALSE(page->showsClusterRows());
    // Index 0 stands for no type, index 1 for a type outside the library, and the model's types
    // follow from index 2. Index 4, used below, is therefore the second Salt.
    EXPECT_EQ(itemsOf(*page->typePicker()), (Strings{"-", "Not in Lib", "Water", "Salt", "Salt"}));

    page->clusterIonToggle()->click();
    executor->runUntilIdle();
    // The ion is dereferenced further down, so the test must end here if the toggle did not make
    // one.
    ASSERT_TRUE(model->lineType().clusterIon);
    EXPECT_EQ(model->clusterLength(), 1);
    EXPECT_TRUE(page->showsClusterRows());
    EXPECT_EQ(page->typePicker()->currentText(), "-");
    EXPECT_EQ(page->lengthField()->text(), "1");
    EXPECT_TRUE(page->lengthField()->hasFocus());
    EXPECT_TRUE(model->lineTypeDidChange());

    emit page->typePicker()->activated(1);
    executor->runUntilIdle();
    // This entry writes a fixed identifier of its own, unlike "-", which stores no type.
    EXPECT_EQ(model->clusterTypeUUID(), notInLibraryClusterTypeUUID());
    emit page->typePicker()->activated(4);
    executor->runUntilIdle();
    EXPECT_EQ(model->clusterTypeUUID(), twin.uuid) << "each item writes its own identifier";
    enter(page->lengthField(), "12");
    EXPECT_EQ(model->clusterLength(), 12);
    EXPECT_FALSE(page->lengthField()->hasFocus()) << "Return clears the focus";
    // No cluster has fewer than no molecules, nor more than any spectrum shows.
    for (const char* typed : {"x", "-3", "10001", "1e18"}) {
        // "1e18" has to stay last, since the refusal read after the loop quotes the latest entry.
        // The allowed range starts at 0, although a new ion starts at length 1.
        enter(page->lengthField(), typed);
        EXPECT_EQ(model->clusterLength(), 12) << typed;
    }
    EXPECT_EQ(uiextensions::numberRefusal(page->lengthField()).toStdString(),
              "\u201C1e18\u201D is not a cluster length from 0 to 10000, so the value was kept.");
    EXPECT_EQ(undoNames(), (Strings{"Is Cluster Ion", "Cluster Type", "Cluster Type", "Cluster Length"}));
    saveScreenshot(*window, "line-type-editor-cluster");

    // Undoing the toggle brings the very ion back; redo removes it again.
    const auto before = *model->lineType().clusterIon;
    page->clusterIonToggle()->click();
    executor->runUntilIdle();
    EXPECT_FALSE(page->showsClusterRows());
    undo.undo();
    ASSERT_TRUE(model->lineType().clusterIon);
    // The identifier is compared because a new ion with the same type and length would pass the
    // other checks.
    EXPECT_EQ(model->lineType().clusterIon->uuid, before.uuid);
    EXPECT_EQ(model->clusterTypeUUID(), twin.uuid);
    EXPECT_EQ(model->clusterLength(), 12);
    EXPECT_TRUE(page->showsClusterRows());
    undo.redo();
    EXPECT_FALSE(model->lineType().clusterIon);
    // Undoing the first toggle removes the ion; its redo recreates the same one.
    while (undo.canUndo()) undo.undo();
    EXPECT_FALSE(model->lineType().clusterIon);
    // From the empty stack position one redo replays just the first toggle, and the ion must come
    // back under its former identifier.
    undo.redo();
    ASSERT_TRUE(model->lineType().clusterIon);
    EXPECT_EQ(model->lineType().clusterIon->uuid, before.uuid);
}

// A stored type that matches no entry leaves the picker without a choice, at index -1, and
// survives other edits until an entry is picked.
TEST_F(LineTypeEditorPagesTest, ClusterPageKeepsAStoredTypeThatNoItemHas) {
    LineType type;
    // The random identifier matches nothing in the library, whose list stays empty in this test.
    type.clusterIon = chemistry::ClusterIon(std::nullopt, platform::UUID::random(), 2);
    const auto stored = type.clusterIon->clusterTypeUUID;
    auto* page = show<LineTypeEditorClusterView>(type);
    EXPECT_EQ(itemsOf(*page->typePicker()), (Strings{"-", "Not in Lib"}));
    EXPECT_EQ(page->typePicker()->currentIndex(), -1);
    // Only the length may be written. A page that stored the picker's choice along with it would
    // lose the type here, as no item is chosen.
    enter(page->lengthField(), "3");
    EXPECT_EQ(model->clusterTypeUUID(), stored);
    emit page->typePicker()->activated(0);
    executor->runUntilIdle();
    EXPECT_EQ(model->clusterTypeUUID(), std::nullopt);
}

// Alternatives are added through the editor dialog and removed by their identifier. When the last
// one goes, the line type holds no list at all, not an empty one.
TEST_F(LineTypeEditorPagesTest, AlternativesAddThroughTheMoleculeEditorAndRemoveBySelection) {
    LineType water = LineType::fromDescriptiveString("!U1!NH!L2!N!U16!NO", std::nullopt, customunits::IonType::cation);
    auto* page = show<LineTypeEditorAlternativesView>(water);
    EXPECT_TRUE(page->emptyOverlay()->isVisible());
    EXPECT_EQ(page->emptyOverlay()->text(), "No Alternative Molecule Formulations");
    EXPECT_GE(page->list()->minimumHeight(), 96);
    EXPECT_FALSE(page->removeButton()->isEnabled());
    EXPECT_EQ(page->removeButton()->imageOpacity(), 0.5);
    saveScreenshot(*window, "line-type-editor-alternatives-empty");

    // The dialog is looked up afresh for each use, since a click opens a new one and a stored
    // pointer would be dead once it has closed. The cast yields null for a sheet of another type,
    // which the assertions catch before use.
    const auto editor = [&]() -> MoleculeEditorDialog* {
        return dynamic_cast<MoleculeEditorDialog*>(uiextensions::shownSheet(window.get(), "editFormula"));
    };
    page->addButton()->click();
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->windowTitle(), "Edit Formula");
    EXPECT_EQ(editor()->molecule().formula(), water.molecule.formula());
    editor()->cancelButton()->click();
    // A deferred deletion waits for control to return to the event loop, which does not happen
    // inside a test body. Sending it by hand removes the closed dialog before the next lookup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page->addMolecule());
    EXPECT_FALSE(model->lineTypeDidChange());
    EXPECT_EQ(model->lineType().alternatives, std::nullopt);

    // Done is pressed without an edit, so the same formula is added twice. Equal formulas are
    // allowed, and only the identifiers tell the rows apart.
    for (int i = 0; i < 2; ++i) {
        page->addButton()->click();
        ASSERT_TRUE(editor());
        editor()->doneButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(model->alternatives().size(), 2u);
    // The identifier is kept and not the row number, because rows move up: once the first is
    // removed, the second becomes row 0.
    const auto first = model->alternatives()[0].id();
    EXPECT_NE(first, water.molecule.id()) << "an added formulation is a row of its own";
    EXPECT_NE(first, model->alternatives()[1].id());
    EXPECT_EQ(model->alternatives()[0].formula(), water.molecule.formula());
    EXPECT_TRUE(model->lineTypeDidChange());
    EXPECT_FALSE(page->emptyOverlay()->isVisible());
    ASSERT_EQ(page->list()->count(), 2);
    EXPECT_EQ(page->list()->item(0)->text().toStdString(), water.molecule.formula());
    saveScreenshot(*window, "line-type-editor-alternatives");

    // Delete without a selection does nothing; with one it removes that row only.
    page->list()->setFocus();
    QTest::keyClick(page->list(), Qt::Key_Delete);
    EXPECT_EQ(model->alternatives().size(), 2u);
    page->list()->item(0)->setSelected(true);
    EXPECT_EQ(page->selection(), first);
    EXPECT_TRUE(page->removeButton()->isEnabled());
    page->removeButton()->click();
    ASSERT_EQ(model->alternatives().size(), 1u);
    EXPECT_NE(model->alternatives()[0].id(), first);
    EXPECT_EQ(page->selection(), first) << "the selection stays after a removal";
    EXPECT_TRUE(page->removeButton()->isEnabled());
    // The kept selection names a molecule that is already gone. An enabled button thus does not
    // mean that a row will be removed; the search by identifier just finds nothing.
    page->removeButton()->click();
    EXPECT_EQ(model->alternatives().size(), 1u) << "nothing left with that identifier";

    // Row 0 is now the second of the two molecules. Selecting it replaces the outdated identifier,
    // so the Delete key has something to remove.
    page->list()->item(0)->setSelected(true);
    QTest::keyClick(page->list(), Qt::Key_Delete);
    EXPECT_EQ(model->lineType().alternatives, std::nullopt);
    EXPECT_TRUE(page->emptyOverlay()->isVisible());
    EXPECT_EQ(undo.count(), 0) << "the page registers no undo steps";
}

} // namespace
} // namespace chemistryui
