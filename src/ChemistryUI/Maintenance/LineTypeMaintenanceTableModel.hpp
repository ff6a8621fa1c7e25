#pragma once

// A read-only table model over the maintenance model's shown rows: polarity, line, short name,
// mass, abundance and main isotopologue state. It keeps a copy of the shown rows, taken anew by
// refresh(). Main thread only.

#include <memory>

#include <QAbstractTableModel>

#include "ChemistryUI/Maintenance/LineTypeMaintenanceViewModel.hpp"

namespace chemistryui {

class LineTypeMaintenanceTableModel : public QAbstractTableModel {
public:
    explicit LineTypeMaintenanceTableModel(std::shared_ptr<LineTypeMaintenanceViewModel> model, QObject* parent = nullptr);

    /// Takes the shown rows again.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<LineTypeMaintenanceViewModel> model_;
    LineTypeMaintenanceViewModel::Rows rows_;
};

} // namespace chemistryui
