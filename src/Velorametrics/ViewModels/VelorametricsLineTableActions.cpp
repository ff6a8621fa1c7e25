/*
 * Connects the line table to the main view model: calls from the table are forwarded to it, and
 * its signals come back as publishers. The row publisher is the one with logic of its own: three
 * different signals each make it fetch the filtered rows again, and a comparison with the last
 * list sent drops repeats. Its subscriptions hold the view model weakly, while this object owns
 * it.
 */
#include "Velorametrics/ViewModels/VelorametricsLineTableActions.hpp"

#include <algorithm>

#include "Velorametrics/Model/Project/Project.hpp"
#include "Velorametrics/ViewModels/VelorametricsViewModel.hpp"

namespace velorametrics {

namespace {

/// Whether the table would show the same: same lines in the same order with the same texts,
/// colours and flags.
bool sameRows(const std::vector<LineTableRow>& a, const std::vector<LineTableRow>& b) {
    // The form of std::equal with both ends given makes lists of different length unequal and
    // never reads past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LineTableRow& x, const LineTableRow& y) {
        // A change in a field that is not compared here does not reach the table, so a newly shown
        // field has to be added.
        return x.line == y.line && x.isSelected == y.isSelected && x.isIgnored == y.isIgnored &&
               x.source == y.source && x.name == y.name && x.molecule == y.molecule && x.cluster == y.cluster &&
               x.clusterColor == y.clusterColor && x.color.nsColor() == y.color.nsColor() &&
               x.stretchParameter == y.stretchParameter && x.spectrumArea == y.spectrumArea;
    });
}

} // namespace

VelorametricsLineTableActions::VelorametricsLineTableActions(std::shared_ptr<VelorametricsViewModel> model)
    : model_(std::move(model)) {}

platform::Publisher<std::vector<LineTableRow>> VelorametricsLineTableActions::filteredRows() const {
    using Rows = std::vector<LineTableRow>;
    return platform::Publisher<Rows>([weak = std::weak_ptr<VelorametricsViewModel>(model_)](
                                         platform::Publisher<Rows>::Handler handler) {
        const auto model = weak.lock();
        if (!model) return platform::Cancellable();
        // Each subscriber has its own last list. It starts unset rather than empty, so the first
        // list is sent even when it has no rows.
        auto last = std::make_shared<std::optional<Rows>>();
        const auto deliver = [weak, handler, last] {
            const auto current = weak.lock();
            if (!current) return;
            // The signals' own payloads are ignored; the rows are fetched again, so each trigger
            // yields the current state.
            auto rows = current->filteredRows();
            if (*last && sameRows(**last, rows)) return;
            *last = rows;
            handler(rows);
        };
        auto subscriptions = std::make_shared<std::vector<platform::Cancellable>>();
        model->rowsDidChange.sink([deliver](std::monostate) { deliver(); }).store(*subscriptions);
        // The search text delivers its current value at once: that is the first list.
        model->search.sink([deliver](const std::string&) { deliver(); }).store(*subscriptions);
        model->presentPlot.sink([deliver](const Rows&) { deliver(); }).store(*subscriptions);
        // Clearing the shared vector ends the three subscriptions together.
        return platform::Cancellable([subscriptions] { subscriptions->clear(); });
    });
}

platform::Publisher<std::optional<platform::UUID>> VelorametricsLineTableActions::selectedRowID() const {
    return model_->selectedRowID.publisher();
}

platform::Publisher<platform::UUID> VelorametricsLineTableActions::scrollToRow() const {
    return model_->scrollToRowSubject.publisher();
}

void VelorametricsLineTableActions::selectRow(const std::optional<platform::UUID>& rowID) { model_->selectRow(rowID); }

void VelorametricsLineTableActions::setSortOrder(RowSortKey key, bool ascending) {
    // The chosen column replaces the whole order; earlier sort keys are not kept as tie-breakers.
    model_->sortOrder.send(RowSortOrder{RowSortDescriptor{key, ascending}});
}

std::optional<LineTableRow> VelorametricsLineTableActions::filteredRow(const std::optional<platform::UUID>& rowID) const {
    if (!rowID) return std::nullopt;
    // The view model returns a fresh vector, so moving a row out leaves its own rows intact. A
    // hidden row is not found.
    for (auto& row : model_->filteredRows())
        if (row.id() == *rowID) return std::move(row);
    return std::nullopt;
}

std::optional<ResolutionType> VelorametricsLineTableActions::resolutionType() const {
    return model_->project()->resolutionType();
}

Instrument VelorametricsLineTableActions::instrument() const { return model_->instrument.value(); }

LineDataSource VelorametricsLineTableActions::selectedLineSource() const { return model_->selectedLineSource(); }

void VelorametricsLineTableActions::setSelectedLineSource(LineDataSource source) {
    model_->setSelectedLineSource(source);
}

void VelorametricsLineTableActions::setIgnored(bool ignored, const std::optional<platform::UUID>& rowID) {
    model_->setIgnored(ignored, rowID);
}

void VelorametricsLineTableActions::addIsotopologues(const std::optional<platform::UUID>& rowID) {
    model_->addIsotopologuesOfRow(rowID);
}

void VelorametricsLineTableActions::alignClusterType() { model_->alignClusterType(); }

void VelorametricsLineTableActions::updateSelectedLine() { model_->updateSelectedLine(); }

} // namespace velorametrics
