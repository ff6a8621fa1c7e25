/*
 * Builds a form of five stacked sections whose controls are bound directly to the model's
 * published substance and molarity fields. The constructor creates the controls first, then places
 * them in sections, and last subscribes to the first two solute fields. From then on a change to
 * either field reaches showSections, which only switches visibility and leaves the model
 * untouched.
 */
#include "ChemistryUI/Target/IceTargetEditorView.hpp"

#include <string>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/FieldRanges.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "ChemistryUI/Kit/UndoableControls.hpp"
#include "ChemistryUI/Target/SubstancePicker.hpp"
#include "ChemistryUI/Target/TargetEditorNoteView.hpp"

namespace chemistryui {

using uiextensions::Binding;
using Id = std::optional<platform::UUID>;

namespace {

/// A section with a headline header (none for an empty text) over a grouped form.
QWidget* makeSection(const QString& header, QFormLayout*& form) {
    // The section has no parent yet; the caller hands it over by adding it to a layout. The title
    // and box become its children through the column layout.
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header);
        QFont headline = title->font();
        headline.setBold(true);
        title->setFont(headline);
        column->addWidget(title);
    }
    auto* box = new QGroupBox;
    // Hands the new form back through the reference, so the caller's pointer moves to the latest
    // section. Rows for one section must be added before the next call.
    form = new QFormLayout(box);
    column->addWidget(box);
    return section;
}

} // namespace

platform::NumberFormatter IceTargetEditorView::makeMolarityFormatter() {
    platform::NumberFormatter formatter;
    formatter.setPositiveFormat("#.### M");
    formatter.multiplier = 1.0;
    formatter.allowsFloats = true;
    // "#.###" alone asks for no integer digit: 0.5 would read ".5 M" and 0 an empty " M".
    formatter.minimumIntegerDigits = 1;
    return formatter;
}

IceTargetEditorView::IceTargetEditorView(std::shared_ptr<TargetEditorViewModel> model,
                                         platform::NumberFormatter molarityFormatter, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), molarityFormatter_(std::move(molarityFormatter)),
      note_(new TargetEditorNoteView(model_)) {
    auto& m = *model_;
    // The substance controls share this path: binding the field, naming the undo step and building
    // the picker happen together, so a new picker made here cannot miss its undo name.
    const auto picker = [](platform::Published<Id> field, const char* action) {
        return undoableControl(Binding<Id>::to(field), std::string(action),
                               [](auto binding) { return new SubstancePicker(std::move(binding)); });
    };
    const auto molarity = [this](platform::Published<double> field, const char* action) {
        return undoableControl(Binding<double>::to(field), std::string(action), [this](auto binding) {
            return new FormattedNumberField(molarityFormatter_, std::move(binding));
        });
    };
    solvent_ = picker(m.solventID, "Solvent");
    solutes_ = {picker(m.solute1ID, "Solute 1"), picker(m.solute2ID, "Solute 2"), picker(m.solute3ID, "Solute 3")};
    molarities_ = {molarity(m.solute1Molarity, "Molarity 1"), molarity(m.solute2Molarity, "Molarity 2"),
                   molarity(m.solute3Molarity, "Molarity 3")};
    // The range is set before the fields are placed in the form, and all three share the same
    // limits.
    for (auto* field : molarities_) field->setRange(fieldranges::molarity());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QFormLayout* form = nullptr;
    sections_[0] = makeSection(tr("Solvent"), form);
    form->addRow(tr("Substance"), solvent_);
    column->addWidget(sections_[0]);
    const QString headers[] = {tr("Solute 1"), tr("Solute 2"), tr("Solute 3")};
    for (int i = 0; i < 3; ++i) {
        // Section indices run one ahead of solute indices because slot 0 holds the solvent: i = 1
        // puts solutes_[1] and molarities_[1] into sections_[2], headed "Solute 2".
        sections_[static_cast<std::size_t>(i + 1)] = makeSection(headers[i], form);
        form->addRow(tr("Substance"), solutes_[static_cast<std::size_t>(i)]);
        form->addRow(tr("Molarity"), molarities_[static_cast<std::size_t>(i)]);
        column->addWidget(sections_[static_cast<std::size_t>(i + 1)]);
    }
    sections_[4] = makeSection(QString(), form);
    form->addRow(note_);
    column->addWidget(sections_[4]);

    // The callbacks hold a QPointer, which turns null once the widget is destroyed, so a late
    // notification does nothing.
    QPointer<IceTargetEditorView> self(this);
    const auto showing = [self](const auto&) {
        if (self) self->showSections();
    };
    subscriptions_.push_back(m.solute1ID.sink(showing));
    subscriptions_.push_back(m.solute2ID.sink(showing));
}

// Drops the subscriptions before the members and the QWidget base are torn down.
IceTargetEditorView::~IceTargetEditorView() { subscriptions_.clear(); }

void IceTargetEditorView::showSections() {
    // Index 2 is the "Solute 2" section and index 3 "Solute 3"; each depends on the solute before
    // it.
    sections_[2]->setVisible(model_->solute1ID.value().has_value());
    sections_[3]->setVisible(model_->solute2ID.value().has_value());
}

} // namespace chemistryui
