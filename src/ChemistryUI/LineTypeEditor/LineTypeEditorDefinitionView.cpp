/*
 * Edits what a line type is made of and what it is called, with a structure section on top and a
 * names section below. The unknown-molecule flag decides which inputs the structure section shows:
 * a descriptive text, or the formula with its isotopologue picker. Changes in the controls go to
 * the model, and refresh() copies the model's state back into the controls. The formula field's
 * callbacks work on a weak model reference and the undo handler instead of the page.
 */
#include "ChemistryUI/LineTypeEditor/LineTypeEditorDefinitionView.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/FieldBindings.hpp"
#include "ChemistryUI/MoleculeTokenField/MoleculeTokenField.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace chemistryui {

namespace {

using Model = LineTypeEditorViewModel;
using chemistry::MoleculeCategory;

constexpr int formulaFieldHeight = 42;

// Reads the identifier stored with an item; an item with empty data, such as "-", and an index
// without an item both give none.
std::optional<platform::UUID> uuidOf(const QComboBox& picker, int index) {
    const QString text = picker.itemData(index).toString();
    if (text.isEmpty()) return std::nullopt;
    return platform::UUID::fromString(text.toStdString());
}

} // namespace

LineTypeEditorDefinitionView::LineTypeEditorDefinitionView(std::shared_ptr<LineTypeEditorViewModel> model,
                                                           QWidget* parent)
    : LineTypeEditorPage(std::move(model), parent) {
    auto* layout = new QVBoxLayout(this);
    structure_ = addSection(this, layout);

    unknown_ = new QCheckBox(QStringLiteral("Unknown Molecule"), this);
    structure_->addRow(unknown_);
    {
        uiextensions::UndoProvider<bool> undo(member(&Model::unknownStructure, &Model::setUnknownStructure),
                                              "Unknown Molecule");
        undo.attach(unknown_);
        unknownBinding_ = bindCheckBox(unknown_, undo.undoBinding());
    }

    // The callback first has the model convert the text, then moves the focus to name_. That field
    // is created further down, which works because the lambda reads it through this only when it
    // runs.
    descriptiveString_ = textField(member(&Model::descriptiveString, &Model::setDescriptiveString),
                                   "Descriptive String", [this] {
                                       this->model()->convert();
                                       name_->setFocus(Qt::OtherFocusReason);
                                   });
    structure_->addRow(QStringLiteral("Descriptive Name"), descriptiveString_);

    {
        // The step holds everything the formula change recomputed, not just the molecule: undoing
        // it brings back the category, names and properties the change cleared.
        uiextensions::UndoProvider<Model::FormulaState> undo(member(&Model::formulaState, &Model::setFormulaState),
                                                             "Chemical Formula");
        const std::weak_ptr<Model> weak = this->model();
        const auto handler = undo.handler();
        formula_ = new MoleculeTokenField(
            uiextensions::Binding<chemistry::Molecule>(
                [weak] {
                    auto m = weak.lock();
                    // With the model gone the field reads a default molecule, and the setter below
                    // drops the edit.
                    return m ? m->molecule() : chemistry::Molecule();
                },
                [weak, handler](const chemistry::Molecule& molecule) {
                    auto m = weak.lock();
                    if (!m) return;
                    // The state is taken on both sides of setMolecule(), since that call also
                    // changes fields derived from the molecule; a first snapshot taken after it
                    // would leave undo nothing to go back to.
                    const auto before = m->formulaState();
                    m->setMolecule(molecule);
                    handler->registerChange(before, m->formulaState(), std::string("Chemical Formula"));
                }),
            this);
        // A charge typed with the formula ("Ca2+") is the line type's ion type and degree; it
        // arrives before the formula and belongs to the same undo step kind.
        formula_->controller()->setChargeHandler([weak, handler](const std::optional<FormulaCharge>& typed) {
            auto m = weak.lock();
            if (!m) return;
            // Without a typed charge the ion type stays and the degree falls back to 1: a cation
            // of degree 2 becomes one of degree 1, while one of degree 1 is left alone by the next
            // line and adds no undo step.
            const FormulaCharge charge = typed.value_or(FormulaCharge{m->ionType(), 1});
            if (m->ionType() == charge.ionType && m->degreeOfIonisation() == charge.degreeOfIonisation) return;
            const auto before = m->formulaState();
            m->setIonType(charge.ionType);
            m->setDegreeOfIonisation(charge.degreeOfIonisation);
            handler->registerChange(before, m->formulaState(), std::string("Chemical Formula"));
        },
        // Whether the charge came with typed text outlives this page: the tab switch that
        // rebuilds it must not turn "Ca2+" followed by "K2O" into K₂O²⁺.
        uiextensions::Binding<bool>([weak] {
            auto m = weak.lock();
            return m && m->chargeWasTyped();
        }, [weak](bool typed) {
            if (auto m = weak.lock()) m->setChargeWasTyped(typed);
        }));
        undo.attach(formula_);
    }
    formula_->setFixedHeight(formulaFieldHeight);
    structure_->addRow(formula_);

    mainIsotopologue_ = new QComboBox(this);
    structure_->addRow(QStringLiteral("Main Isotopologue"), mainIsotopologue_);
    // No undo step: the choice goes straight into the model.
    connect(mainIsotopologue_, &QComboBox::activated, this, [this](int index) {
        const auto chosen = uuidOf(*mainIsotopologue_, index);
        // Choosing the item already stored, "Not in Catalog" included, writes nothing.
        if (chosen != this->model()->mainIsotopologue()) this->model()->setMainIsotopologue(chosen);
    });

    QFormLayout* names = addSection(this, layout);
    category_ = new QComboBox(this);
    // Items are added in the order of allCases(), without gaps, because the handler below and
    // refresh() translate between item index and category by position alone.
    for (MoleculeCategory category : platform::allCases<MoleculeCategory>())
        category_->addItem(QString::fromUtf8(platform::description(category).data(),
                                             static_cast<int>(platform::description(category).size())),
                           QVariant::fromValue(static_cast<qlonglong>(platform::rawValue(category))));
    category_->setToolTip(QStringLiteral("The chemical nature of the compound."));
    names->addRow(QStringLiteral("Category"), category_);
    {
        uiextensions::UndoProvider<MoleculeCategory> undo(member(&Model::moleculeCategory, &Model::setMoleculeCategory),
                                                          "Category");
        undo.attach(category_);
        connect(category_, &QComboBox::activated, this, [this, undo](int index) {
            const auto chosen = platform::allCases<MoleculeCategory>()[static_cast<std::size_t>(index)];
            if (chosen != this->model()->moleculeCategory()) undo.undoBinding().set(chosen);
        });
    }
    // The three name fields pass the focus round in a ring: name, IUPAC name, short name, then
    // name again.
    name_ = textField(member(&Model::descriptiveName, &Model::setDescriptiveName), "Name",
                      [this] { iupacName_->setFocus(Qt::OtherFocusReason); });
    names->addRow(QStringLiteral("Name"), name_);
    iupacName_ = textField(member(&Model::iuapacName, &Model::setIuapacName), "IUPAC Name",
                           [this] { shortName_->setFocus(Qt::OtherFocusReason); });
    iupacName_->setToolTip(QStringLiteral("Systematic name according to the IUPAC nomenclature."));
    names->addRow(QStringLiteral("IUPAC Name"), iupacName_);
    shortName_ = textField(member(&Model::shortName, &Model::setShortName), "Short Name",
                           [this] { name_->setFocus(Qt::OtherFocusReason); });
    names->addRow(QStringLiteral("Short Name"), shortName_);
    layout->addStretch(1);
    // Comes last because refresh() touches the controls of both sections.
    refresh();
}

// Only rows of the structure section are ever hidden; indexOf() gives -1 for a control outside it,
// which therefore counts as shown.
bool LineTypeEditorDefinitionView::showsRow(QWidget* control) const {
    if (QFormLayout* form = structure_; form->indexOf(control) >= 0) return form->isRowVisible(control);
    return true;
}

void LineTypeEditorDefinitionView::refresh() {
    const bool unknown = model()->unknownStructure();
    {
        // setChecked() would otherwise emit signals that the check box's binding could take for a
        // user's edit.
        const QSignalBlocker blocker(unknown_);
        unknown_->setChecked(unknown);
    }
    structure_->setRowVisible(descriptiveString_, unknown);
    structure_->setRowVisible(formula_, !unknown);
    // The picker needs both a known structure and at least one candidate; with no candidates the
    // row is hidden even if an identifier is stored.
    structure_->setRowVisible(mainIsotopologue_, !unknown && !model()->mainIsotopologues.empty());
    formula_->refresh();
    refreshMainIsotopologues();
    const auto& cases = platform::allCases<MoleculeCategory>();
    const auto found = std::find(cases.begin(), cases.end(), model()->moleculeCategory());
    // A category missing from the list gives -1, which shows no item.
    category_->setCurrentIndex(found == cases.end() ? -1 : static_cast<int>(found - cases.begin()));
    refreshFields();
}

void LineTypeEditorDefinitionView::refreshMainIsotopologues() {
    // The items are worked out anew each time: "Not in Catalog" stands for a stored identifier
    // that no candidate has, and goes once another item is chosen.
    const auto stored = model()->mainIsotopologue();
    const auto& candidates = model()->mainIsotopologues;
    // No stored identifier counts as known, so the extra item below is added only when stored has
    // a value and may be dereferenced.
    const bool known = !stored || std::any_of(candidates.begin(), candidates.end(),
                                              [&](const chemistry::LineType& type) { return type.uuid == *stored; });
    mainIsotopologue_->clear();
    mainIsotopologue_->addItem(QStringLiteral("-"), QString());
    if (!known) mainIsotopologue_->addItem(QStringLiteral("Not in Catalog"), QString::fromStdString(stored->uuidString()));
    for (const auto& candidate : candidates)
        mainIsotopologue_->addItem(QString::fromStdString(candidate.formula()),
                                   QString::fromStdString(candidate.uuid.uuidString()));
    int chosen = -1;
    // The extra item shifts the candidates by one, so the index is searched for, not calculated.
    // The second of three candidates normally sits at index 2; a stored identifier without a
    // candidate is found at index 1.
    for (int i = 0; i < mainIsotopologue_->count() && chosen < 0; ++i)
        if (uuidOf(*mainIsotopologue_, i) == stored) chosen = i;
    mainIsotopologue_->setCurrentIndex(chosen);
}

} // namespace chemistryui
