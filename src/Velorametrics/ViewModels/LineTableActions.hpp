#pragma once

// What the line table's context menu needs of the document window's main view model: the rows
// the table shows, the selection and the operations its items call. The main view model
// implements it; the menu holds nothing of its own and asks again each time it is built or an
// item is triggered.

#include <optional>

#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Model/Instrument.hpp"
#include "Velorametrics/Model/Line.hpp"
#include "Velorametrics/Model/LineDataSource.hpp"
#include "Velorametrics/Model/ResolutionType.hpp"

namespace velorametrics {

class LineTableActions {
public:
    virtual ~LineTableActions() = default;

    /// The line of the shown (filtered) row whose line has this id; none for none or when no
    /// shown row has it.
    virtual std::optional<Line> filteredRowLine(const std::optional<platform::UUID>& rowID) const = 0;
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
    /// Recomputes the shape of the selected row's line, before returning.
    virtual void updateSelectedLine() = 0;
};

} // namespace velorametrics
