#pragma once

// The line type picker: a window-modal sheet with the title (when there is one), a table of the
// line types on offer ("Molecule", "Name", "Mass"), a search field under it, and "OK" and
// "Cancel". It loads its model each time it is shown and then selects the model's preselected
// row. "OK" clears the opener's flag and hands the line type of the row last selected to the
// callback; "Cancel" (also Escape and the window's close button) clears the flag and hands over
// nothing. The view never closes itself: the opener's flag binding (or the panel) ends the
// sheet.
//
//     auto* sheet = new LineTypeSelectionView(flag, {.lineTypeLibrary = catalogID, .title = "Add Line"},
//                                             [](const std::optional<chemistry::LineType>& chosen) { ... }, window);
//     sheet->openSheet();
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "ChemistryUI/LineTypeSelection/LineTypeSelectionViewModel.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"
#include "UIExtensions/SheetBase.hpp"

class QLabel;
class QTableView;

namespace chemistryui {

class LineTypeSelectionTableModel;
class SearchField;

class LineTypeSelectionView : public uiextensions::SheetBase {
public:
    using OnDismiss = std::function<void(const std::optional<chemistry::LineType>&)>;

    /// A picker over a new model of `values`, which always gets true as `noUndefinedLineType`.
    LineTypeSelectionView(uiextensions::Binding<bool> isPresented, LineTypeSelectionViewModel::Values values,
                          OnDismiss onDismiss, QWidget* parent = nullptr);
    /// A picker over a model the caller has prepared (and subscribed with observeSortOrder()).
    LineTypeSelectionView(uiextensions::Binding<bool> isPresented, std::shared_ptr<LineTypeSelectionViewModel> model,
                          OnDismiss onDismiss, QWidget* parent = nullptr);
    ~LineTypeSelectionView() override;

    /// "# u" with three fraction digits in the current locale, no grouping: 18.0106 → "18.011 u".
    static const platform::NumberFormatter& massFormatter();
    /// A mass through massFormatter(); empty when it gives nothing.
    static QString massText(double mass);

    const std::shared_ptr<LineTypeSelectionViewModel>& viewModel() const noexcept { return model_; }
    /// The table's selection, kept while the search hides the row.
    const std::optional<platform::UUID>& selectedRowID() const noexcept { return selectedRowID_; }
    /// The heading; none for an empty title.
    QLabel* titleLabel() const noexcept { return titleLabel_; }
    QTableView* table() const noexcept { return table_; }
    LineTypeSelectionTableModel& tableModel() const noexcept { return *tableModel_; }
    SearchField* searchField() const noexcept { return search_; }

    /// The buttons' steps.
    void ok();
    void cancel();
    /// Escape and the close button: as "Cancel".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void appear();
    void refresh();
    void tableSelectionChanged();
    void showAlert(const std::optional<platform::Alert>& alert);

    std::shared_ptr<LineTypeSelectionViewModel> model_;
    std::optional<platform::UUID> selectedRowID_;
    uiextensions::Binding<bool> isPresented_;
    OnDismiss onDismiss_;
    bool refreshing_ = false;
    bool sortReady_ = false;
    std::optional<platform::UUID> shownAlert_;
    QLabel* titleLabel_ = nullptr;
    QTableView* table_ = nullptr;
    LineTypeSelectionTableModel* tableModel_ = nullptr;
    SearchField* search_ = nullptr;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
