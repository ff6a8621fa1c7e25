#pragma once

// What the line table and its context menu need of the document window: the rows the table
// shows, the selection, the sort order and the operations the menu's items call. The window model
// (`DocumentWindowModel`) serves them; table and menu hold nothing of their own and ask again
// each time they are drawn, built or triggered.

#include <optional>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Publisher.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Lines/LineDataSource.hpp"
#include "Velorametrics/Core/Lines/ResolutionType.hpp"
#include "Velorametrics/Core/LineTable/LineTableColumns.hpp"
#include "Velorametrics/Core/LineTable/LineTableRow.hpp"

namespace velorametrics {

class LineTableActions {
public:
    virtual ~LineTableActions() = default;

    /// The rows the table lists, in their order: the current list on subscription, then every
    /// new one.
    virtual platform::Publisher<std::vector<LineTableRow>> filteredRows() const = 0;
    /// The selected row's id: the current one on subscription, then every change.
    virtual platform::Publisher<std::optional<platform::UUID>> selectedRowID() const = 0;
    /// Ids of rows to scroll to.
    virtual platform::Publisher<platform::UUID> scrollToRow() const = 0;
    /// Selects the shown row with this id; nothing for none or an id no shown row has.
    virtual void selectRow(const std::optional<platform::UUID>& rowID) = 0;
    /// Replaces the sort order by one key; the view model re-sorts its rows at once.
    virtual void setSortOrder(RowSortKey key, bool ascending) = 0;

    /// The shown (filtered) row whose line has this id, as it is now; none for none or when no
    /// shown row has it.
    virtual std::optional<LineTableRow> filteredRow(const std::optional<platform::UUID>& rowID) const = 0;
    /// The resolution type of the project's current instrument; none without its settings.
    virtual std::optional<ResolutionType> resolutionType() const = 0;
    /// The instrument the view model publishes.
    virtual Instrument instrument() const = 0;

    /// The data source of the selected row's line; unknown without a selected row.
    virtual LineDataSource selectedLineSource() const = 0;
    /// Sets the data source of the selected row's line and of its isotopologue rows.
    virtual void setSelectedLineSource(LineDataSource source) = 0;

    /// Sets or clears the ignored flag of the row's line; nothing when no row has the id.
    virtual void setIgnored(bool ignored, const std::optional<platform::UUID>& rowID) = 0;
    /// Adds the isotopologue lines of the row's line; runs in a task of its own and reports
    /// its failures itself.
    virtual void addIsotopologues(const std::optional<platform::UUID>& rowID) = 0;
    /// Aligns the cluster type of the selected row's isotopologue group (a task of its own).
    virtual void alignClusterType() = 0;
    /// Recomputes the shape of the selected row's line (after the line operations already asked for).
    virtual void updateSelectedLine() = 0;
};

} // namespace velorametrics
