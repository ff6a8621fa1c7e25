/*
 * Shows the model's cluster ion in a check box, a picker and a number field and writes the user's
 * changes back as undo steps. refresh() carries values the other way and hides the picker and the
 * field while there is no cluster ion. The check box and the picker are connected to signals that
 * setChecked() and setCurrentIndex() do not raise, so a refresh does not come back as an edit.
 */
#include "ChemistryUI/LineTypeEditor/LineTypeEditorClusterView.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ChemistryUI/Kit/FieldRanges.hpp"
#include "ChemistryUI/Kit/FormattedNumberField.hpp"
#include "UIExtensions/UndoProvider.hpp"

namespace chemistryui {

namespace {

using ClusterIon = std::optional<chemistry::ClusterIon>;
using TypeID = std::optional<platform::UUID>;

/// The identifier an item of the picker writes: none for "-".
TypeID itemValue(const QComboBox& picker, int index) {
    // An index without an item, such as -1, has no data and also gives none.
    const QString text = picker.itemData(index).toString();
    if (text.isEmpty()) return std::nullopt;
    return platform::UUID::fromString(text.toStdString());
}

} // namespace

LineTypeEditorClusterView::LineTypeEditorClusterView(std::shared_ptr<LineTypeEditorViewModel> model, QWidget* parent)
    : LineTypeEditorPage(std::move(model), parent) {
    auto* layout = new QVBoxLayout(this);
    form_ = addSection(this, layout);

    toggle_ = new QCheckBox(QStringLiteral("Cluster Ion"), this);
    form_->addRow(toggle_);
    {
        // The step restores the whole cluster ion, not just the flag: turning the toggle off and
        // back on through undo must not lose the ion's type and length.
        uiextensions::UndoProvider<ClusterIon> undo(
            member(&LineTypeEditorViewModel::clusterIon, &LineTypeEditorViewModel::setClusterIon), "Is Cluster Ion");
        undo.attach(toggle_);
        connect(toggle_, &QCheckBox::clicked, this, [this, undo](bool checked) {
            // The old value has to be read before the flag changes, or undo would have nothing to
            // go back to.
            const ClusterIon before = this->model()->clusterIon();
            this->model()->setIsClusterIon(checked);
            undo.handler()->registerChange(before, this->model()->clusterIon(), std::string("Is Cluster Ion"));
        });
    }

    type_ = new QComboBox(this);
    type_->addItem(QStringLiteral("-"), QString());
    type_->addItem(QStringLiteral("Not in Lib"), QString::fromStdString(notInLibraryClusterTypeUUID().uuidString()));
    for (const auto& clusterType : this->model()->clusterTypes)
        type_->addItem(QString::fromStdString(clusterType.name), QString::fromStdString(clusterType.uuid.uuidString()));
    form_->addRow(QStringLiteral("Type"), type_);
    {
        uiextensions::UndoProvider<TypeID> undo(
            member(&LineTypeEditorViewModel::clusterTypeUUID, &LineTypeEditorViewModel::setClusterTypeUUID),
            "Cluster Type");
        undo.attach(type_);
        connect(type_, &QComboBox::activated, this, [this, undo](int index) {
            const TypeID chosen = itemValue(*type_, index);
            // Picking the item already shown writes nothing and so leaves no undo step.
            if (chosen != this->model()->clusterTypeUUID()) undo.undoBinding().set(chosen);
        });
    }

    length_ = integerField(member(&LineTypeEditorViewModel::clusterLength, &LineTypeEditorViewModel::setClusterLength),
                           "Cluster Length", [this] { length_->clearFocus(); });
    // The cast holds only as long as integerField() returns a FormattedNumberField.
    static_cast<FormattedNumberField*>(length_)->setRange(fieldranges::clusterLength());
    form_->addRow(QStringLiteral("Length"), length_);
    layout->addStretch(1);
    refresh();
}

bool LineTypeEditorClusterView::showsClusterRows() const { return form_->isRowVisible(type_); }

void LineTypeEditorClusterView::refresh() {
    const bool isClusterIon = model()->isClusterIon();
    toggle_->setChecked(isClusterIon);
    form_->setRowVisible(type_, isClusterIon);
    form_->setRowVisible(length_, isClusterIon);
    // A stored type that no item stands for shows no item; it stays until the user picks one.
    const TypeID current = model()->clusterTypeUUID();
    // -1 is the combo box's index for no item and stays when nothing matches; otherwise the first
    // match ends the loop. With no type stored, "-" at index 0 matches.
    int chosen = -1;
    for (int i = 0; i < type_->count() && chosen < 0; ++i)
        if (itemValue(*type_, i) == current) chosen = i;
    type_->setCurrentIndex(chosen);
    refreshFields();
    // Only a step from off to on moves the focus. Before the first refresh wasClusterIon_ is
    // empty, which does not equal false, so opening the page on a cluster ion leaves the focus
    // alone.
    if (wasClusterIon_ == false && isClusterIon) length_->setFocus(Qt::OtherFocusReason);
    wasClusterIon_ = isClusterIon;
}

} // namespace chemistryui
