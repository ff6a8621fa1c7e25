#pragma once

// The line table of a document window: a QTableView over the rows the main view model shows.
// Selection follows the view model both ways, a header click sorts through the view model,
// the view model's scroll requests centre their row 0.1 s later, a double click opens the line
// editor and the context menu is the line table menu. The user can hide, show, move and resize
// every column but the first; the layout is kept per window under "LineTypeViewTableConfig".

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QTableView>

#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/TableColumnLayout.hpp"
#include "Velorametrics/Views/LineTable/LineTableContextMenu.hpp"

namespace velorametrics {

/// The table model over the view model's rows. A header click hands the column's sort key to
/// the view model; the model itself never reorders rows.
class LineTableModel : public QAbstractTableModel {
public:
    LineTableModel(std::shared_ptr<LineTableActions> actions, platform::Locale locale, QObject* parent = nullptr);
    ~LineTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    const std::vector<LineTableRow>& rows() const noexcept { return rows_; }
    /// The row of the line with this id; -1 for none.
    int rowOf(const std::optional<platform::UUID>& id) const;

private:
    std::shared_ptr<LineTableActions> actions_;
    platform::Locale locale_;
    std::vector<LineTableRow> rows_;
    platform::Cancellable subscription_;
};

/// Where a window keeps the table's column layout.
using LineTableLayoutStore = uiextensions::TableLayoutStore;

class LineTableView : public QTableView {
public:
    /// The key of the column layout in a window's stored state.
    static constexpr const char* layoutKey = "LineTypeViewTableConfig";

    LineTableView(std::shared_ptr<LineTableActions> actions, LineTableMenuSheets sheets, LineTableLayoutStore store,
                  QWidget* parent = nullptr, LineTypeStoredCheck lineTypeStored = referenceDatabaseLineTypeCheck(),
                  platform::Locale locale = platform::Locale::current());
    ~LineTableView() override;

    LineTableModel& tableModel() noexcept { return *model_; }
    /// The column layout: per identifier "visible", "order" (visual position) and "width".
    platform::PlistValue layoutRecord() const;
    /// Applies a stored layout; unknown identifiers and malformed entries are skipped.
    void applyLayout(const platform::PlistValue& record);
    /// The context menu for the rows at `position` (in viewport coordinates).
    QMenu* makeContextMenu(const QPoint& position);
    /// The header's menu that hides and shows columns.
    QMenu* makeColumnsMenu();
    /// Opens the line editor sheet for the row (the table's double click).
    void showLineEditor(const LineTableRow& row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Column widths are given in points.
    int pixels(double points) const;
    void saveLayout();
    void followSelection(const std::optional<platform::UUID>& id);
    void scrollToRowID(const platform::UUID& id);
    std::optional<platform::UUID> rowIDAt(const QModelIndex& index) const;

    std::shared_ptr<LineTableActions> actions_;
    LineTableMenuSheets sheets_;
    LineTableLayoutStore store_;
    LineTypeStoredCheck lineTypeStored_;
    LineTableModel* model_;
    std::optional<platform::UUID> modelSelection_;
    bool applyingLayout_ = false;
    bool followingModel_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
