#pragma once

// The contamination table of the metal target form with its add and remove buttons: the
// editor model's rows in the columns "Mass", "Specie", "Reference" and "Model", sorted through
// the model's sort order and selecting through its `selectedRowID`. Half a second after each
// scroll request of the model the table centres that row. With no row selected "Remove" is
// disabled and "Add" does nothing. Main thread only.

#include <memory>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Target/TargetEditorViewModel.hpp"

class QAbstractTableModel;
class QTableView;
class QToolButton;

namespace chemistryui {

class TargetEditorContaminationTableView : public QWidget {
public:
    explicit TargetEditorContaminationTableView(std::shared_ptr<TargetEditorViewModel> model,
                                                QWidget* parent = nullptr);
    ~TargetEditorContaminationTableView() override;

    QTableView* table() const noexcept { return table_; }
    QToolButton* addButton() const noexcept { return add_; }
    QToolButton* removeButton() const noexcept { return remove_; }

private:
    void showSelection();

    std::shared_ptr<TargetEditorViewModel> model_;
    QTableView* table_;
    QAbstractTableModel* rows_;
    QToolButton* add_;
    QToolButton* remove_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
