/*
 * Keeps a combo box in step with a bound, optional species UUID. User choices go through chosen()
 * into the binding, while changes of the binding and new line types go through refresh(), which
 * sets the shown row. Both convert between rows and entries with firstEntry(), since one optional
 * row shifts the entries.
 */
#include "ChemistryUI/ContaminationsEditor/SpeciesPicker.hpp"

#include <QSignalBlocker>
#include <QStringList>

#include "ChemistryUI/Kit/ThresholdFormatters.hpp"

namespace chemistryui {

SpeciesPicker::SpeciesPicker(uiextensions::Binding<std::optional<platform::UUID>> selection, QWidget* parent)
    : QComboBox(parent), selection_(std::move(selection)) {
    addItem(tr("Undefined"));
    insertSeparator(1);
    connect(this, &QComboBox::activated, this, [this](int index) { chosen(index); });
    if (selection_.changes())
        subscription_ = selection_.changes()->sink([this](const std::optional<platform::UUID>&) { refresh(); });
    // No line types are known yet, so a selection that is already set shows as "Not in Catalog"
    // until setLineTypes() supplies it.
    refresh();
}

QString SpeciesPicker::entryText(const chemistry::LineType& lineType) {
    const QString name = QString::fromStdString(lineType.name());
    const auto mass = speciesMassLabelFormatter().string(lineType.mass());
    if (!mass) return name;
    return name + " (" + QString::fromStdString(*mass) + ")";
}

void SpeciesPicker::setLineTypes(const std::vector<chemistry::LineType>& lineTypes) {
    const QSignalBlocker blocker(this);
    clear();
    addItem(tr("Undefined"));
    insertSeparator(1);
    // clear() has removed that row as well, so the flag must follow or refresh() would remove the
    // wrong row.
    notInCatalog_ = false;
    entries_.clear();
    positions_.clear();
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lineTypes.size()));
    entries_.reserve(lineTypes.size());
    for (const auto& lineType : lineTypes) {
        // emplace() keeps the first position when a UUID occurs twice.
        positions_.emplace(lineType.uuid, static_cast<int>(entries_.size()));
        entries_.push_back(lineType.uuid);
        texts.push_back(entryText(lineType));
    }
    addItems(texts);
    refresh();
}

void SpeciesPicker::refresh() {
    const auto selected = selection_.get();
    const auto found = selected ? positions_.find(*selected) : positions_.end();
    const bool missing = selected && found == positions_.end();
    const QSignalBlocker blocker(this);
    // The row is inserted or removed only when its state changes, which prevents a second copy.
    if (missing != notInCatalog_) {
        if (missing) insertItem(1, tr("Not in Catalog"));
        else removeItem(1);
        notInCatalog_ = missing;
    }
    if (!selected) setCurrentIndex(0);
    else if (missing) setCurrentIndex(1);
    else setCurrentIndex(firstEntry() + found->second);
}

void SpeciesPicker::chosen(int index) {
    // Rows that match neither branch leave the binding alone. With "Not in Catalog" shown, row 5
    // is entries_[2]; without it, row 5 is entries_[3].
    if (index == 0) selection_.set(std::nullopt);
    else if (index >= firstEntry() && index - firstEntry() < static_cast<int>(entries_.size()))
        selection_.set(entries_[static_cast<std::size_t>(index - firstEntry())]);
    refresh(); // "Not in Catalog" keeps the selection as it was
}

} // namespace chemistryui
