#pragma once

// The type selection sheet: an optional heading, a one-column table of type names in their
// colours (loaded afresh each time the sheet shows), a search field, "OK" and "Cancel". "OK"
// hands the selected type to the opener, "Cancel" none. With a delete action the table's
// context menu offers "Delete in DB"; the table follows the model's selection after it.
//
//     auto model = std::make_shared<ClusterTypeSelectionViewModel>(...);
//     presentSheet(*this, "addClusterType", [=](QWidget* window) {
//         return TypeSelectionView::make(model, onDismiss, window);
//     });
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ChemistryUI/TypeSelection/TypeSelectionViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/SheetBase.hpp"

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace chemistryui {

class SearchField;

class TypeSelectionView : public uiextensions::SheetBase {
public:
    /// `accepted` runs on "OK" after the model resolved its selection; `cancelled` on "Cancel".
    TypeSelectionView(std::shared_ptr<TypeSelectionState> model, std::function<void()> accepted,
                      std::function<void()> cancelled, QWidget* parent = nullptr);

    /// The sheet over a typed model; `onDismiss` hears the selected type on "OK", none on
    /// "Cancel".
    template <typename T, typename Traits>
    static TypeSelectionView* make(std::shared_ptr<TypeSelectionViewModel<T, Traits>> model,
                                   std::function<void(const std::optional<T>&)> onDismiss, QWidget* parent = nullptr) {
        std::weak_ptr<TypeSelectionViewModel<T, Traits>> weak = model;
        return new TypeSelectionView(
            model,
            [weak, onDismiss] {
                const auto m = weak.lock();
                if (m && onDismiss) onDismiss(m->selectedType);
            },
            [onDismiss] {
                if (onDismiss) onDismiss(std::nullopt);
            },
            parent);
    }

    const std::shared_ptr<TypeSelectionState>& model() const noexcept { return model_; }
    QLabel* heading() const noexcept { return heading_; }
    QTableWidget* table() const noexcept { return table_; }
    SearchField* searchField() const noexcept { return search_; }
    /// The context menu of the selected row (empty without a delete action).
    std::unique_ptr<QMenu> contextMenu();

    void ok();
    void cancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void showAlert();

    std::shared_ptr<TypeSelectionState> model_;
    std::function<void()> accepted_;
    std::function<void()> cancelled_;
    QLabel* heading_;
    QTableWidget* table_;
    SearchField* search_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    bool filling_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
