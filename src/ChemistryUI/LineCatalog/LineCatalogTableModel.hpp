#pragma once

// The line catalog window's table: the rows of the view model that pass its polarity and search
// filters, in five columns (ion type symbol, "Short Name", "Chemical Formula", "Mass",
// "Abundance"). The shown rows are worked out once per change of the rows, the filters or the
// order, not per cell. A header click hands the column's sort value and direction to the view
// model, which re-sorts its rows. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QAbstractTableModel>

#include "ChemistryUI/LineCatalog/LineCatalogViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"

namespace chemistryui {

class LineCatalogTableModel : public QAbstractTableModel {
public:
    enum Column { ionType, shortName, line, mass, abundance, columnCount_ };

    explicit LineCatalogTableModel(std::shared_ptr<LineCatalogViewModel> model, QObject* parent = nullptr);
    ~LineCatalogTableModel() override;

    /// The rows shown, in order (valid until the next change).
    const std::vector<const LineCatalogViewModel::Row*>& shownRows() const noexcept { return shown_; }
    /// The shown row of the line type `id`; none when it is not shown.
    std::optional<int> rowOf(const std::optional<platform::UUID>& id) const;
    /// "18.011 u" for 18.0106; "1.230 %" for 0.0123.
    static QString massText(double mass);
    static QString abundanceText(double abundance);
    /// The column's sort value.
    static LineTypeCatalogComparator::Key sortKey(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;

    /// Works out the shown rows again (the view model's changes call it).
    void refresh();

private:
    std::shared_ptr<LineCatalogViewModel> model_;
    std::vector<const LineCatalogViewModel::Row*> shown_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
