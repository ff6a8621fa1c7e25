#pragma once

// The state and the commands of the cluster type catalog window: the edited cluster type
// catalog and its rows (the working copy: the catalog changes only when it is saved), the
// catalog commands (select, load, save, new, copy, rename, delete), the line type catalog that
// the editors draw from, and the operations on single cluster types: add from the reference
// database, copy, edit (written into the reference database at once), remove from the catalog
// and delete from the database. No operation throws to the window: a failure becomes `alert`
// with `presentAlert` set.
//
//     auto model = std::make_shared<ClusterCatalogViewModel>(catalogID, lineCatalogID, 0.02, false,
//                                                           database, false, false);
//     model->loadClusterCatalog();
//     auto editor = model->editDialog(model->selectedClusterType.value());  // the window shows it
//
// Log lines go to subsystem "ChemistryUI", category "ClusterCatalogViewModel". Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeCatalogTableRow.hpp"
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorRequest.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "ChemistryUI/TypeSelection/ClusterTypeSelectionViewModel.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistryui {

/// The "+ Database" panel as the window presents it: its model and what its "OK" calls.
struct ClusterTypeSelectionRequest {
    std::shared_ptr<ClusterTypeSelectionViewModel> model;
    std::function<void(const std::optional<chemistry::ClusterType>&)> onDismiss;
};

class ClusterCatalogViewModel : public std::enable_shared_from_this<ClusterCatalogViewModel> {
public:
    /// Loads nothing. An unlisted cluster catalog identifier (or none) gives the default one.
    ClusterCatalogViewModel(std::optional<platform::UUID> clusterCatalogID, std::optional<platform::UUID> lineCatalogID,
                            double minimumIsotoplogueAbundance, bool archive,
                            std::shared_ptr<referencedatabase::ReferenceDatabase> database, bool canEditDefault,
                            bool developer);
    ClusterCatalogViewModel(const ClusterCatalogViewModel&) = delete;
    ClusterCatalogViewModel& operator=(const ClusterCatalogViewModel&) = delete;

    /// Loading reads the project's archive instead of the database (saves never do).
    const bool archive;
    double minimumIsotoplogueAbundance;
    const bool canEditDefault;
    const bool developer;
    std::shared_ptr<referencedatabase::ReferenceDatabase> database;

    platform::Published<platform::UUID> clusterCatalogID;
    platform::Published<platform::UUID> lineCatalogID;
    /// The rows or the catalog's flags hold changes that were not saved.
    platform::Published<bool> catalogDidChange{false};
    platform::Published<ClusterTypeRows> rows{ClusterTypeRows{}};
    platform::Published<std::optional<platform::UUID>> selectedRowID{std::nullopt};
    /// A copy of the selected row's cluster type as it was when selected.
    platform::Published<chemistry::ClusterType> selectedClusterType;
    platform::Published<std::vector<ClusterTypeRowComparator>> sortOrder;
    /// Set with every new `alert`; never reset here.
    platform::Published<bool> presentAlert{false};
    std::optional<platform::Alert> alert;
    /// A cluster type the table is to scroll to.
    platform::PassthroughSubject<platform::UUID> scrollToSubject;
    /// Sent after a catalog list was replaced (the lists are not published).
    platform::PassthroughSubject<std::monostate> objectWillChange;

    const std::shared_ptr<chemistry::ClusterTypeLibrary>& clusterCatalog() const noexcept { return clusterCatalog_; }
    const chemistry::CatalogList& clusterCatalogMapping() const noexcept { return clusterCatalogMapping_; }
    const chemistry::CatalogList& lineCatalogMapping() const noexcept { return lineCatalogMapping_; }

    /// The loaded catalog's flags (false without one); setting marks the catalog changed.
    bool isDefault() const;
    void setIsDefault(bool value);
    bool privateAccess() const;
    void setPrivateAccess(bool value);
    /// The loaded catalog is the built-in default one (never stored), or a default one while
    /// neither editing the default nor developer mode is allowed.
    bool isReadOnly() const;

    // ---- Catalogs ------------------------------------------------------------------------

    void selectCatalog(const std::optional<platform::UUID>& id);
    /// Loads `clusterCatalogID` into new rows, sorted, the first selected; unsaved changes go.
    void loadClusterCatalog();
    /// Loads the line type catalog (none: the default one); gives the identifier now in effect.
    platform::UUID loadLineCatalog(const std::optional<platform::UUID>& id);
    /// Writes the rows into the catalog and stores it, between the will-change and did-change
    /// notifications. Throws TypeCatalogError (then nothing is announced and the flag stays).
    void save();
    /// save() with its failure shown; tells whether the catalog is saved now (true without one).
    bool saveCatalogOrAlert();
    void post(const std::string& name) const;
    /// New and Copy store the made catalog, and the loaded one first when it has unsaved changes,
    /// both in one write: either both land, or neither (and the changes stay unsaved).
    void newCatalog();
    void copyCatalog();
    /// Refuses, with an alert, a name that another listed catalog has and the built-in default.
    void renameCatalog(const std::optional<std::string>& name);
    /// The built-in default catalog is refused with an alert.
    void deleteCatalog();

    // ---- Rows ----------------------------------------------------------------------------

    void selectRow(const std::optional<platform::UUID>& id);
    std::shared_ptr<ClusterTypeCatalogTableRow> row(const std::optional<platform::UUID>& id) const;

    // ---- Cluster types -------------------------------------------------------------------

    /// The "+ Database" panel over the database's types that are no rows yet.
    ClusterTypeSelectionRequest addClusterTypeSelection();
    /// The types to present (none when the database holds none) and the types to exclude.
    std::pair<std::optional<std::vector<chemistry::ClusterType>>, std::vector<chemistry::ClusterType>>
    databaseTypesToAdd();
    /// The panel's "OK": appends the type to the catalog's list and the rows, selects it.
    void appendClusterType(const std::optional<chemistry::ClusterType>& type);
    /// The panel's "Delete in DB". The rows are not touched. Tells whether the type is gone from
    /// the database (deleted now, or not stored); a refusal goes to `refuse` (the panel's alert),
    /// else is shown over the window.
    bool deleteTypeInDatabase(const platform::UUID& uuid, const std::function<void(platform::Alert)>& refuse = {});
    /// What "Delete in DB" asks first: the cluster catalogs that list the type and the open
    /// documents' lines built on it; none when nothing uses it.
    std::optional<TypeDeletionQuestion> deletionQuestion(const platform::UUID& uuid);

    /// The editor over the type; "Save" writes what it changed of the row it opened on, against
    /// the revision that row was read at (a refusal keeps the editor open and tells why).
    ClusterTypeEditorRequest editDialog(const chemistry::ClusterType& type);
    /// The editor over a copy (new UUID, " Copy", this machine); "Save" inserts it.
    ClusterTypeEditorRequest editCopyDialog(const chemistry::ClusterType& type);
    /// The editor of a new type; "Save" inserts it.
    ClusterTypeEditorRequest addDialog();
    /// Writes the fields in which the edited type differs from its row into the reference
    /// database, then the stored type into its row; a failure becomes the alert.
    void writeEditedType(const chemistry::ClusterType& edited);
    /// The same for an edit of `read`, read at `revision`; a failure is handed back, not shown.
    std::optional<platform::Alert> writeEditedType(const chemistry::ClusterType& edited,
                                                   const chemistry::ClusterType& read, std::uint64_t revision);
    /// Writes the fields in which `edited` differs from `read` (read at `revision`) into the
    /// reference database and gives the stored type with its revision; throws
    /// LineTypeMaintenanceError.
    chemistry::StoredClusterType updateInDatabase(const chemistry::ClusterType& read, const chemistry::ClusterType& edited,
                                                  std::uint64_t revision);
    /// The rows of these types take the store's values.
    void clusterTypesDidChange(const std::set<platform::UUID>& uuids);
    /// A new or copied type: its stored duplicate when there is one; selected when it is a row
    /// already, else inserted after the selected row (at the end without one).
    void insertClusterType(const chemistry::ClusterType& candidate);
    std::optional<chemistry::ClusterType> resolveAgainstDatabase(const chemistry::ClusterType& candidate);
    /// A stored type with the candidate's ion, cluster (both through the compatibility records)
    /// and molecule but another UUID. Throws ReferenceDatabaseError.
    std::optional<chemistry::ClusterType> findDatabaseDuplicate(const chemistry::ClusterType& candidate);
    /// One debug log line about a stored type.
    void printDatabaseType(const chemistry::ClusterType& type) const;
    /// Removes the row; the one after it is selected (after the last: the removed one's id).
    void removeRow(const std::optional<platform::UUID>& id);

private:
    /// New and Copy: stores what `make` makes (a new UUID and identifier, revision 1) and picks it.
    void addCatalog(const std::function<std::shared_ptr<chemistry::ClusterTypeLibrary>()>& make, bool copied);
    /// The parts of save(): the rows into the catalog and will-change; the write; once it is
    /// committed, did-change, the rows read anew and the flag cleared.
    void prepareSave();
    void writeLoaded();
    void showSaved();
    /// After a save: the rows read anew from the stored catalog.
    void showSavedCatalog();
    /// The catalog's types as new rows, sorted, read at `revision`.
    void showRows(const chemistry::ClusterTypeLibrary& library, std::uint64_t revision);
    void raise(platform::Alert alert);
    /// The rows follow the store (not in archive mode, whose rows are the project's).
    bool followsStore() const { return !archive && database; }
    std::uint64_t storeRevision() const;

    std::shared_ptr<chemistry::ClusterTypeLibrary> clusterCatalog_;
    chemistry::CatalogList clusterCatalogMapping_;
    chemistry::CatalogList lineCatalogMapping_;
    /// The type this window is writing now, whose notice its own write answers.
    std::optional<platform::UUID> writing_;
    std::vector<platform::Cancellable> subscriptions_;
    /// Reads the pickers' catalog lists anew; Later: on the main queue, unless the model is gone.
    void refreshCatalogLists();
    void refreshCatalogListsLater();
};

} // namespace chemistryui
