/*
 * Keeps a combo box in step with an optional substance id. A choice by the user is written through
 * the binding, and a change of the binding rebuilds the whole list, with ids stored as text in the
 * item data.
 */
#include "ChemistryUI/Target/SubstancePicker.hpp"

#include <QPointer>
#include <QSignalBlocker>

#include "Chemistry/Substances/Substance.hpp"

namespace chemistryui {

SubstancePicker::SubstancePicker(uiextensions::Binding<std::optional<platform::UUID>> selection, QWidget* parent)
    : QComboBox(parent), selection_(std::move(selection)) {
    // This signal comes from user choices and not from setCurrentIndex(), so refresh() does not
    // write back.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString text = itemData(index).toString();
        // The "None Selected" entry has no id; the divider cannot be chosen.
        selection_.set(text.isEmpty() ? std::nullopt : platform::UUID::fromString(text.toStdString()));
    });
    refresh();
    if (const auto& changes = selection_.changes()) {
        QPointer<SubstancePicker> self(this);
        subscription_ = changes->sink([self](const auto&) {
            if (self) self->refresh();
        });
    }
}

void SubstancePicker::refresh() {
    const auto selected = selection_.get();
    const auto substances = chemistry::Substance::allSubstances();
    bool listed = false;
    for (const auto& substance : substances)
        if (selected && substance.id == *selected) {
            listed = true;
            break;
        }
    // Clearing and refilling move the current index several times; listeners must not see those
    // steps.
    const QSignalBlocker blocker(this);
    clear();
    addItem(tr("None Selected"), QString());
    if (selected && !listed) addItem(tr("Not in Catalog"), QString::fromStdString(selected->uuidString()));
    insertSeparator(count());
    for (const auto& substance : substances)
        addItem(QString::fromStdString(substance.name), QString::fromStdString(substance.id.uuidString()));
    // Without a selection the first entry, index 0, is shown. An id that is not listed is found at
    // index 1, the entry added for it above.
    setCurrentIndex(selected ? findData(QString::fromStdString(selected->uuidString())) : 0);
}

} // namespace chemistryui
