#pragma once

// The line table's view of a document window's main view model: the rows it lists, the
// selection, the sort order and the operations of the table's context menu, each passed on to
// the main view model. The table's sheets (line editor, mass resolution) are built from the
// view model's requests by the window.
//
// Threads: main thread only, like the view model.

#include <memory>

#include "Velorametrics/ViewModels/LineTableActions.hpp"

namespace velorametrics {

class VelorametricsViewModel;

class VelorametricsLineTableActions final : public LineTableActions {
public:
    explicit VelorametricsLineTableActions(std::shared_ptr<VelorametricsViewModel> model);

    const std::shared_ptr<VelorametricsViewModel>& model() const noexcept { return model_; }

    /// The view model's filtered rows, again after every change of the rows, of the search text
    /// and of the filter (each plot request carries one); an unchanged list is not sent again.
    platform::Publisher<std::vector<LineTableRow>> filteredRows() const override;
    platform::Publisher<std::optional<platform::UUID>> selectedRowID() const override;
    platform::Publisher<platform::UUID> scrollToRow() const override;
    void selectRow(const std::optional<platform::UUID>& rowID) override;
    void setSortOrder(RowSortKey key, bool ascending) override;

    std::optional<LineTableRow> filteredRow(const std::optional<platform::UUID>& rowID) const override;
    std::optional<ResolutionType> resolutionType() const override;
    Instrument instrument() const override;

    LineDataSource selectedLineSource() const override;
    void setSelectedLineSource(LineDataSource source) override;

    void setIgnored(bool ignored, const std::optional<platform::UUID>& rowID) override;
    void addIsotopologues(const std::optional<platform::UUID>& rowID) override;
    void alignClusterType() override;
    void updateSelectedLine() override;

private:
    std::shared_ptr<VelorametricsViewModel> model_;
};

} // namespace velorametrics
