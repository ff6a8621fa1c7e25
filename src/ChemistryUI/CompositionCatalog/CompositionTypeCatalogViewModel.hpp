#pragma once

// The state of the composition type catalog window: the catalog the window's catalog picker
// loaded, one row per composition type (the working copy: the catalog's list is replaced by the
// rows when it is saved), the selection, the catalog's two flags (written into the catalog at
// once) and the alert. Edits of a type's fields reach the reference database at once; a type
// added from the database also goes into the catalog's list at once.
//
//     auto model = std::make_shared<CompositionTypeCatalogViewModel>(std::nullopt, database, false, false);
//     model->load(catalog);                      // the picker hands over each loaded catalog
//     model->addCompositionType(type);
//     model->writeRows(*catalog);                // before the picker saves
//
// Log lines go to subsystem "ChemistryUI", category "CompositionTypeLibrary". Main thread only.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Chemistry/Compositions/CompositionType.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeStore.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeCatalogTableRow.hpp"
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorRequest.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "ChemistryUI/TypeSelection/CompositionTypeSelectionViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistryui {

/// The "Add from Database" panel as the window presents it.
struct CompositionTypeSelectionRequest {
    std::shared_ptr<CompositionTypeSelectionViewModel> model;
    std::function<void(const std::optional<chemistry::CompositionType>&)> onDismiss;
};

class CompositionTypeCatalogViewModel : public std::enable_shared_from_this<CompositionTypeCatalogViewModel> {
public:
    /// Loads nothing; `catalogDidChange` is true until the first load.
    CompositionTypeCatalogViewModel(std::optional<platform::UUID> catalogID,
                                    std::shared_ptr<referencedatabase::ReferenceDatabase> database, bool archive,
                                    bool canEditDefault);
    CompositionTypeCatalogViewModel(const CompositionTypeCatalogViewModel&) = delete;
    CompositionTypeCatalogViewModel& operator=(const CompositionTypeCatalogViewModel&) = delete;

    const bool archive;
    const bool canEditDefault;
    std::shared_ptr<referencedatabase::ReferenceDatabase> database;

    /// The catalog the window opened with; never changed afterwards.
    platform::Published<platform::UUID> compositionTypesCatalogID;
    platform::Published<bool> catalogDidChange{false};
    platform::Published<CompositionTypeRows> rows{CompositionTypeRows{}};
    platform::Published<std::optional<platform::UUID>> selectedRowID{std::nullopt};
    platform::Published<chemistry::CompositionType> selectedCompositionType;
    /// The catalog's flags; each change is written into the held catalog and marks it changed.
    platform::Published<bool> privateAccess{false};
    platform::Published<bool> isDefault{false};
    /// Set with every new `alert`; never reset here.
    platform::Published<bool> presentAlert{false};
    std::optional<platform::Alert> alert;
    /// Rows the list is to scroll to.
    platform::PassthroughSubject<platform::UUID> scrollToSubject;

    /// The held catalog is the shipped default (or one marked default) and `canEditDefault` is
    /// off: its flags, rows and types take no edit, and nothing marks it changed.
    bool isReadOnly() const;

    const std::shared_ptr<chemistry::CompositionTypeLibrary>& compositionTypeCatalog() const noexcept {
        return catalog_;
    }

    /// Shows the catalog: its rows (each stored type as the store holds it now), the first
    /// selected, its private flag (not its default flag).
    void load(const std::shared_ptr<chemistry::CompositionTypeLibrary>& catalog);
    /// The catalog's list := the rows' types, in row order.
    void writeRows(chemistry::CompositionTypeLibrary& catalog) const;
    /// Writes the rows into the catalog and stores it, between the will-change and did-change
    /// notifications (did-change also after a failure). Tells whether it was stored (true
    /// without a catalog); a failure is logged and raised as "Failed to save composition type
    /// catalog".
    bool save();
    void post(const std::string& name) const;

    void select(const std::optional<platform::UUID>& rowID);
    std::shared_ptr<CompositionTypeCatalogTableRow> row(const std::optional<platform::UUID>& id) const;
    void removeCompositionType(const std::optional<platform::UUID>& rowID);
    /// Inserts after the selected row, at the end without one; selects it.
    void addCompositionType(const chemistry::CompositionType& type);
    /// Writes the fields in which the edited type differs from its row into the database, then
    /// the stored type into its row; a failure becomes the alert.
    void updateCompositionType(const chemistry::CompositionType& type);
    /// The same for an edit of `read`, read at `revision`; a failure is handed back, not shown.
    std::optional<platform::Alert> updateCompositionType(const chemistry::CompositionType& type,
                                                         const chemistry::CompositionType& read,
                                                         std::uint64_t revision);
    /// Writes the fields in which `type` differs from `read` (read at `revision`) and gives the
    /// stored type with its revision. Throws LineTypeMaintenanceError.
    chemistry::StoredCompositionType updateInDatabase(const chemistry::CompositionType& read,
                                                      const chemistry::CompositionType& type, std::uint64_t revision);
    /// The rows of these types take the store's values.
    void compositionTypesDidChange(const std::set<platform::UUID>& uuids);
    /// Moves the rows at `from` (indexes) before the row at `to` (an index, or the row count).
    void moveRows(const std::vector<std::size_t>& from, std::size_t to);

    /// The editors of the list.
    CompositionTypeEditorRequest addDialog();
    CompositionTypeEditorRequest editDialog(const chemistry::CompositionType& type);
    /// The editor over a copy of a pasted type (new UUID, " Copy"), saving as a new type.
    CompositionTypeEditorRequest editCopyDialog(const chemistry::CompositionType& type);

    /// The "Add from Database" panel over every type of the database.
    CompositionTypeSelectionRequest compositionTypeSelection();
    void addDatabaseType(const std::optional<chemistry::CompositionType>& type);
    /// Tells whether the type is gone from the database; a refusal goes to `refuse` (the panel's
    /// alert), else is shown over the window.
    bool deleteTypeInDatabase(const platform::UUID& uuid, const std::function<void(platform::Alert)>& refuse = {});
    /// What "Delete in DB" asks first: the composition catalogs that list the type; none when
    /// none does.
    std::optional<TypeDeletionQuestion> deletionQuestion(const platform::UUID& uuid);

private:
    /// After a save: the rows read anew from the stored catalog.
    void showSavedCatalog();
    void raise(platform::Alert alert);
    /// The rows follow the store (not in archive mode, whose rows are the project's).
    bool followsStore() const { return !archive && database; }
    /// The row shows the stored type as read now (when it is stored).
    void readFromStore(CompositionTypeCatalogTableRow& row) const;

    std::shared_ptr<chemistry::CompositionTypeLibrary> catalog_;
    /// The type this window is writing now, whose notice its own write answers.
    std::optional<platform::UUID> writing_;
    /// save() runs: it shows the stored catalog itself, and only when the write succeeded.
    bool saving_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
