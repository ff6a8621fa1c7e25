/*
 * Feeds a list view from a vector of shared spectra and reports changes as narrowly as it can.
 * show() takes any new list and compares it with the rows shown, append() is the short way for a
 * list that only grew, and moveRows() carries out a drag and then informs the handler. Changes to
 * the number or order of rows are made between Qt's begin and end calls, as attached views
 * require. The index from identifier to row is built by row() on demand and dropped when rows
 * change in ways it cannot follow.
 */
#include "Velorametrics/Views/DocumentWindow/SpectrumListModel.hpp"

#include <algorithm>
#include <utility>

#include "Platform/Concurrency/ReleaseOnWorker.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {
namespace {

// A row stands for a spectrum's identifier: without a document the navigator replaces an edited
// spectrum by its edited copy, which is the same row.
bool sameRow(const std::shared_ptr<const Spectrum>& a, const std::shared_ptr<const Spectrum>& b) {
    // The first test also covers two null pointers; a null and a spectrum are never the same row.
    return a == b || (a && b && a->id() == b->id());
}

} // namespace

// Moves out both the spectra and the index, so that freeing a long list, including any spectrum
// whose last owner is this model, does not hold up the thread destroying the model.
SpectrumListModel::~SpectrumListModel() { platform::releaseOnWorker(std::make_pair(std::move(spectra_), std::move(rows_))); }

// With 100 rows shown, from = 100 and a list of 130, rows 100 to 129 are inserted. If from does
// not match the rows shown, the whole list goes through show() instead. The first rows are not
// compared, so changes among them go unnoticed here.
void SpectrumListModel::append(const Spectra& spectra, std::size_t from) {
    if (from != spectra_.size() || spectra.size() < from) return show(spectra);
    if (spectra.size() == from) return;
    beginInsertRows({}, int(from), int(spectra.size()) - 1);
    spectra_.insert(spectra_.end(), spectra.begin() + static_cast<std::ptrdiff_t>(from), spectra.end());
    // An index already built is extended with the new rows only; one not built yet is left for
    // row() to build.
    if (rowsKnown_)
        for (std::size_t i = from; i < spectra_.size(); ++i) rows_.add(spectra_[i]->id(), int(i));
    endInsertRows();
}

void SpectrumListModel::show(Spectra spectra) {
    // Dropped before anything else, since any of the branches below may shift rows or replace
    // spectra.
    rowsKnown_ = false;
    rows_.clear();
    const auto shown = spectra_.size();
    const auto next = spectra.size();
    // The number of leading rows both lists share. The branches below are chosen by where this
    // common beginning ends.
    std::size_t head = 0;
    while (head < std::min(shown, next) && sameRow(spectra_[head], spectra[head])) ++head;
    // Tells whether the lists agree once the longer one skips its row at head. From A B C D to A C
    // D, head is 1, and C D is compared with C D, so row 1 was removed. It is called only after
    // the branches in which head reaches the end of a list, so skipping one element stays in
    // range.
    const auto restEqual = [&](const Spectra& longer, const Spectra& shorter) {
        return std::equal(longer.begin() + static_cast<std::ptrdiff_t>(head) + 1, longer.end(),
                          shorter.begin() + static_cast<std::ptrdiff_t>(head), shorter.end(), sameRow);
    };
    if (head == shown && next > shown) {
        beginInsertRows({}, int(shown), int(next) - 1); // a load's batch, an added spectrum
        spectra_ = std::move(spectra);
        endInsertRows();
    } else if (head == next && shown > next) {
        beginRemoveRows({}, int(next), int(shown) - 1);
        spectra_ = std::move(spectra);
        endRemoveRows();
    } else if (head == shown) {
        spectra_ = std::move(spectra); // the same rows
    } else if (shown == next + 1 && restEqual(spectra_, spectra)) {
        beginRemoveRows({}, int(head), int(head)); // a removed spectrum
        spectra_ = std::move(spectra);
        endRemoveRows();
    } else if (next == shown + 1 && restEqual(spectra, spectra_)) {
        beginInsertRows({}, int(head), int(head)); // a removal undone
        spectra_ = std::move(spectra);
        endInsertRows();
    } else {
        beginResetModel(); // another order
        spectra_ = std::move(spectra);
        endResetModel();
        // A reset makes the views read everything again, so no dataChanged is needed.
        return;
    }
    // Names and display flags change in place; the view redraws the rows it shows.
    if (!spectra_.empty()) emit dataChanged(index(0), index(int(spectra_.size()) - 1));
}

// Gives -1 for no identifier or an unknown one. The first call after the index was dropped walks
// the whole list; later calls use the index.
int SpectrumListModel::row(const std::optional<platform::UUID>& id) const {
    if (!id) return -1;
    if (!rowsKnown_) {
        rows_.clear();
        for (std::size_t i = 0; i < spectra_.size(); ++i) rows_.add(spectra_[i]->id(), int(i));
        rowsKnown_ = true;
    }
    const int* found = rows_.find(*id);
    return found ? *found : -1;
}

std::optional<platform::UUID> SpectrumListModel::id(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= int(spectra_.size())) return std::nullopt;
    return spectra_[std::size_t(index.row())]->id();
}

int SpectrumListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, and Qt expects 0 for a valid parent.
    return parent.isValid() ? 0 : int(spectra_.size());
}

QVariant SpectrumListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(spectra_.size())) return {};
    const Spectrum& spectrum = *spectra_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(spectrum.name);
    case Qt::ForegroundRole:
        if (!spectrum.isSelected) return dimmed_;
        // An empty value leaves the colour to the view.
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags SpectrumListModel::flags(const QModelIndex& index) const {
    // Rows are dragged between rows, never dropped onto one.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

// The destination counts in the order before the move and may equal the number of rows, meaning
// the end. Invalid ranges are refused with nothing changed.
bool SpectrumListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                                 const QModelIndex& destinationParent, int destinationChild) {
    const int size = int(spectra_.size());
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1 || sourceRow < 0 ||
        sourceRow + count > size || destinationChild < 0 || destinationChild > size)
        return false;
    // Qt refuses a destination inside the moved block or directly at its edges: row 1 can go to
    // neither 1 nor 2. After this check the destination lies clearly before or after the block,
    // which the rotations below rely on.
    if (!beginMoveRows({}, sourceRow, sourceRow + count - 1, {}, destinationChild)) return false;
    rowsKnown_ = false;
    rows_.clear();
    const auto first = spectra_.begin() + sourceRow;
    const auto last = first + count;
    const auto destination = spectra_.begin() + destinationChild;
    // In A B C D, moving row 3 to 1 rotates the block forward and gives A D B C; moving row 1 to 4
    // rotates it back and gives A C D B.
    if (destination < first)
        std::rotate(destination, first, last);
    else
        std::rotate(first, last, destination);
    endMoveRows();
    std::set<std::size_t> offsets;
    for (int i = sourceRow; i < sourceRow + count; ++i) offsets.insert(std::size_t(i));
    // Called after endMoveRows(), so the handler may call show() without nesting one change in
    // another. If the new list has the same order, show() then finds the same rows and needs no
    // reset.
    if (onMove_) onMove_(offsets, std::size_t(destinationChild));
    return true;
}

} // namespace velorametrics
