#pragma once

// The list column of the materials window: the materials by name in the model's order, a
// selection of the list's own kept in step with the model's both ways, rows reordered by
// dragging, the add and remove buttons, and a scroll 0.5 s after each selection the model
// sends so that the row stands at the centre. The list never scrolls by itself otherwise.
// Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "ChemistryUI/Materials/MaterialsViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"

class QListView;
class QAbstractListModel;

namespace uiextensions { class IconButton; }

namespace chemistryui {

class MaterialsListView : public QWidget {
public:
    /// The height of the list with its buttons, in points.
    static constexpr int listHeight = 233;

    explicit MaterialsListView(std::shared_ptr<MaterialsViewModel> model, QWidget* parent = nullptr);
    ~MaterialsListView() override;

    QListView* list() const noexcept;
    uiextensions::IconButton* addButton() const noexcept { return add_; }
    uiextensions::IconButton* removeButton() const noexcept { return remove_; }
    /// The list's own selection.
    const std::optional<platform::UUID>& selectedItemID() const noexcept { return selectedItemID_; }
    /// Selects the row of that material in the list, as a click does (none clears it).
    void selectRow(const std::optional<platform::UUID>& id);

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Rows;
    class List;

    void listSelectionChanged();
    void showSelection(const std::optional<platform::UUID>& id);
    void scrollToCentre(const platform::UUID& id);

    std::shared_ptr<MaterialsViewModel> model_;
    Rows* rows_;
    List* list_;
    uiextensions::IconButton* add_;
    uiextensions::IconButton* remove_;
    std::optional<platform::UUID> selectedItemID_;
    bool showingSelection_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
