#pragma once

// The catalog picker at the top of a chemistry catalog window: a pop-up list of the catalogs
// of one kind with the picked catalog's UUID under it, and the buttons "New" (when asked for),
// "Save", "Copy", "Rename" and "Delete". It owns one CatalogSelectionModel, which does all
// catalog work; the picker decides when to call it, asks before unsaved edits are dropped and
// before a catalog is deleted, and shows the model's alerts.
//
//     auto* picker = CatalogSelectionView::make<chemistry::Target>(
//         {.catalogDidChange = ownerFlag, .newButton = true}, std::nullopt, false, onLoad, saveAction);
//
// Two choices of this picker: a failed load, save, new, copy, rename or delete is shown as an
// alert (title, message, one button); and cancelling the unsaved-changes question puts the
// picker and the model back on the loaded catalog, so that the commands act on the catalog
// the picker shows. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "ChemistryUI/CatalogSelection/CatalogSelectionModel.hpp"
#include "ChemistryUI/CatalogSelection/CatalogSelectionState.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;

namespace chemistryui {

/// The model's commands as the picker calls them, the owner's save hook bound in.
struct CatalogSelectionCommands {
    std::function<void()> load;
    std::function<void()> save;
    std::function<void()> newCatalog;
    std::function<void()> copyCatalog;
    std::function<void(const std::optional<std::string>&)> rename;
    std::function<void()> delete_;
};

/// The owner's settings of the picker.
struct CatalogSelectionOptions {
    /// The owner's flag: the loaded catalog has unsaved edits. Kept equal to the model's flag both
    /// ways once the picker is shown; the owner's changes reach the picker only through a binding
    /// that reports them (Binding::to).
    uiextensions::Binding<bool> catalogDidChange = uiextensions::Binding<bool>::stored(false);
    /// The picked catalog is the kind's default catalog.
    bool isDefault = false;
    /// Rename and Delete are allowed on the default catalog.
    bool canEditDefault = false;
    bool newButton = false;
    /// The picker's label; the kind's display name when none.
    std::optional<std::string> title;
};

class CatalogSelectionView : public QWidget {
public:
    CatalogSelectionView(std::shared_ptr<CatalogSelectionState> model, CatalogSelectionCommands commands,
                         CatalogSelectionOptions options, QWidget* parent = nullptr);
    ~CatalogSelectionView() override;

    /// The picker over a new model of kind K.
    template <SelectableCatalog K>
    static CatalogSelectionView* make(CatalogSelectionOptions options, std::optional<platform::UUID> catalogID,
                                      bool archive, typename CatalogSelectionModel<K>::OnLoad onLoad,
                                      typename CatalogSelectionModel<K>::SaveAction saveAction = {},
                                      QWidget* parent = nullptr) {
        auto model = std::make_shared<CatalogSelectionModel<K>>(catalogID, archive, std::move(onLoad));
        std::weak_ptr<CatalogSelectionModel<K>> weak = model;
        const auto with = [weak](auto command) {
            return [weak, command] {
                if (const auto m = weak.lock()) command(*m);
            };
        };
        CatalogSelectionCommands commands{
            with([](auto& m) { m.load(); }),
            with([saveAction](auto& m) { m.save(saveAction); }),
            with([saveAction](auto& m) { m.newCatalog(saveAction); }),
            with([saveAction](auto& m) { m.copyCatalog(saveAction); }),
            [weak](const std::optional<std::string>& name) {
                if (const auto m = weak.lock()) m->rename(name);
            },
            with([](auto& m) { m.delete_(); }),
        };
        return new CatalogSelectionView(std::move(model), std::move(commands), std::move(options), parent);
    }

    const std::shared_ptr<CatalogSelectionState>& model() const noexcept { return model_; }
    /// The owner's values that change with the loaded catalog.
    void setIsDefault(bool isDefault);
    void setCanEditDefault(bool canEditDefault);

    /// The picker's selection.
    const platform::UUID& selectedCatalogID() const noexcept { return selectedCatalogID_; }
    QComboBox* picker() const noexcept { return picker_; }
    QLabel* pickerLabel() const noexcept { return pickerLabel_; }
    QLabel* uuidLabel() const noexcept { return uuidLabel_; }
    QPushButton* newButton() const noexcept { return newButton_; }
    QPushButton* saveButton() const noexcept { return saveButton_; }
    QPushButton* copyButton() const noexcept { return copyButton_; }
    QPushButton* renameButton() const noexcept { return renameButton_; }
    QPushButton* deleteButton() const noexcept { return deleteButton_; }

    /// The user picks the catalog of that identifier in the pop-up list.
    void pick(const platform::UUID& id);
    /// Reads the model and the owner's flag again.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void appear();
    /// Hands the owner's unsaved-changes flag to the model before New and Copy.
    void takeOwnersEdits();
    void presentRenameSheet();
    void presentDeleteConfirmation();
    void presentSaveReminder(const platform::UUID& previous);
    void fillPicker();

    std::shared_ptr<CatalogSelectionState> model_;
    CatalogSelectionCommands commands_;
    CatalogSelectionOptions options_;
    platform::UUID selectedCatalogID_;
    bool appeared_ = false;
    bool fillingPicker_ = false;
    QLabel* pickerLabel_;
    QComboBox* picker_;
    QLabel* uuidLabel_;
    QPushButton* newButton_;
    QPushButton* saveButton_;
    QPushButton* copyButton_;
    QPushButton* renameButton_;
    QPushButton* deleteButton_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
