/*
 * Lays out the polarity picker and the number fields and ties each to the view model through a
 * getter and setter pair. Edits go from a control through its binding to the model; refresh()
 * carries values the other way and shows what the model holds. The Return handlers read the next
 * field's pointer only when they run, so a field may name one that is created further down.
 */
#include "ChemistryUI/LineTypeEditor/LineTypeEditorIonView.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/FieldRanges.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "CustomUnits/IonType.hpp"
#include "UIExtensions/NumberRefusal.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace chemistryui {

namespace {
using customunits::IonType;
// The two polarities a line type can have; "Undefined" is never offered.
constexpr IonType polarities[] = {IonType::cation, IonType::anion};
} // namespace

LineTypeEditorIonView::LineTypeEditorIonView(std::shared_ptr<LineTypeEditorViewModel> model, QWidget* parent)
    : LineTypeEditorPage(std::move(model), parent) {
    auto* layout = new QVBoxLayout(this);
    QFormLayout* ion = addSection(this, layout);
    polarity_ = new QComboBox(this);
    // Items are added in array order, so an index in the box is also an index in `polarities`.
    for (IonType type : polarities) polarity_->addItem(QString::fromStdString(std::string(platform::description(type))));
    ion->addRow(QStringLiteral("Polarity"), polarity_);
    {
        // Writes made through this provider's binding become undo steps named "Polarity"; a plain
        // call of the model's setter would leave none.
        uiextensions::UndoProvider<IonType> undo(member(&LineTypeEditorViewModel::ionType,
                                                        &LineTypeEditorViewModel::setIonType),
                                                 "Polarity");
        undo.attach(polarity_);
        // `activated` fires only for a choice by the user, so setCurrentIndex() in refresh() does
        // not write back to the model or add an undo step.
        connect(polarity_, &QComboBox::activated, this, [this, undo](int index) {
            if (index < 0 || index >= static_cast<int>(std::size(polarities))) return;
            // `activated` also fires when the current item is picked again; the comparison keeps
            // that from adding a step that changes nothing.
            if (polarities[index] != this->model()->ionType()) undo.undoBinding().set(polarities[index]);
        });
    }

    // Return walks the fields in this order; the last one keeps the focus.
    degree_ = integerField(member(&LineTypeEditorViewModel::degreeOfIonisation,
                                  &LineTypeEditorViewModel::setDegreeOfIonisation),
                           "Degree of Ionization", [this] { mass_->setFocus(Qt::OtherFocusReason); },
                           [this](std::int64_t degree) { return this->model()->acceptsDegreeOfIonisation(degree); });
    // Beyond the range the model's own check names the electrons the molecule has.
    static_cast<FormattedNumberField*>(degree_)->setRange(fieldranges::degreeOfIonisation());
    ion->addRow(QStringLiteral("Degree of Ionization"), degree_);

    QFormLayout* masses = addSection(this, layout);
    const auto& formatter = massFormatter();
    mass_ = numberField(member(&LineTypeEditorViewModel::mass, &LineTypeEditorViewModel::setMass), formatter, "Mass",
                        [this] { minimum_->setFocus(Qt::OtherFocusReason); });
    masses->addRow(QStringLiteral("Mass"), mass_);
    // The three range fields share one undo name, yet each is bound to its own value in the model.
    minimum_ = numberField(member(&LineTypeEditorViewModel::minimumMass, &LineTypeEditorViewModel::setMinimumMass),
                           formatter, "Mass Range", [this] { peak_->setFocus(Qt::OtherFocusReason); });
    peak_ = numberField(member(&LineTypeEditorViewModel::peakMass, &LineTypeEditorViewModel::setPeakMass), formatter,
                        "Mass Range", [this] { maximum_->setFocus(Qt::OtherFocusReason); });
    maximum_ = numberField(member(&LineTypeEditorViewModel::maximumMass, &LineTypeEditorViewModel::setMaximumMass),
                           formatter, "Mass Range");
    // The same limits apply to all four fields. The cast is unchecked, so it depends on
    // numberField() building FormattedNumberField objects.
    for (QLineEdit* field : {mass_, minimum_, peak_, maximum_})
        static_cast<FormattedNumberField*>(field)->setRange(fieldranges::ionMass());
    // The row below is added as a layout, and for that QFormLayout ties its label to no field, so
    // these fields carry names of their own for screen readers.
    minimum_->setAccessibleName(QStringLiteral("Mass"));
    peak_->setAccessibleName(QStringLiteral("..."));
    maximum_->setAccessibleName(QStringLiteral("..."));
    auto* range = new QHBoxLayout;
    range->addWidget(minimum_);
    range->addWidget(new QLabel(QStringLiteral("..."), this));
    range->addWidget(peak_);
    range->addWidget(new QLabel(QStringLiteral("..."), this));
    range->addWidget(maximum_);
    masses->addRow(QStringLiteral("Mass range"), range);
    // Takes up the spare height, so the sections stay together at the top.
    layout->addStretch(1);
    // Comes last because it needs the controls to exist. Called from the constructor, it runs this
    // class's version.
    refresh();
}

void LineTypeEditorIonView::refresh() {
    const IonType type = model()->ionType();
    // Stays -1 for a polarity that is not offered, which leaves the box blank instead of showing a
    // wrong choice. A cation gives 0, an anion 1.
    int index = -1;
    for (int i = 0; i < static_cast<int>(std::size(polarities)); ++i)
        if (polarities[i] == type) index = i;
    polarity_->setCurrentIndex(index);
    refreshFields();
}

} // namespace chemistryui
