#pragma once

// The rows of the navigator's spectrum list: one per listed spectrum, read when the view draws
// them. A project of tens of thousands of spectra is listed again at every batch of a load and
// after every edit, so the model tells the view the smallest change that turns the rows it shows
// into the new list (rows appended, one row removed or inserted, rows changed in place) and
// resets only when the order changed otherwise; none of these builds a row.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QAbstractListModel>
#include <QBrush>

#include "Platform/Collections/PartedIndex.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

class Spectrum;

class SpectrumListModel : public QAbstractListModel {
public:
    using Spectra = std::vector<std::shared_ptr<const Spectrum>>;
    /// Called when the user has dragged rows: the offsets moved and the destination, both in the
    /// order before the move (the rows have already moved in the list).
    using MoveHandler = std::function<void(const std::set<std::size_t>& offsets, std::size_t destination)>;

    explicit SpectrumListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    /// A campaign's rows are let go of on a worker.
    ~SpectrumListModel() override;

    /// Shows these spectra (the same objects as the navigator's list).
    void show(Spectra spectra);
    /// Shows the spectra of `spectra` from `from` on after the rows shown, which are the first
    /// `from` of them: a loading's run, whose rows alone are added (the others are not read).
    void append(const Spectra& spectra, std::size_t from);
    const Spectra& spectra() const noexcept { return spectra_; }
    /// The row of the spectrum with this identifier, or -1.
    int row(const std::optional<platform::UUID>& id) const;
    /// The identifier of the spectrum in this row; none for an invalid index.
    std::optional<platform::UUID> id(const QModelIndex& index) const;

    /// The look of a spectrum that is not selected for display.
    void setDimmedForeground(QBrush brush) { dimmed_ = std::move(brush); }
    void setMoveHandler(MoveHandler handler) { onMove_ = std::move(handler); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count, const QModelIndex& destinationParent,
                  int destinationChild) override;

private:
    Spectra spectra_;
    /// The first row of each identifier among `spectra_`, while `rowsKnown_`: built when a row is
    /// asked for, kept as rows are appended (a run adds only its own), dropped when the rows
    /// change otherwise.
    mutable platform::PartedIndex<platform::UUID, int> rows_;
    mutable bool rowsKnown_ = false;
    QBrush dimmed_;
    MoveHandler onMove_;
};

} // namespace velorametrics
