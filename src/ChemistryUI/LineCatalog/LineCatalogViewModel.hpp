#pragma once

// The state and logic behind the line type catalog window: one line catalog (with the cluster
// catalog it links to) loaded into table rows, which are the working copy of its line types until
// a save writes them back; filtering and sorting for the table; the unsaved-changes flag; the
// catalog commands (load, save, new, copy, rename, delete, cluster link) and the line type
// operations (add by hand or from the reference database, isotopologues, take back an edit,
// delete). An edited line type is written to the reference database at once. Failures become the
// window's alert (`alert` and `presentAlert`); successes are logged. Free of Qt; main thread only.
//
//     auto model = LineCatalogViewModel::make(catalogID, database, IonType::cation, {});
//     model->loadLineCatalog();
//     model->filter.send("Na");
//     for (const auto* row : model->filteredRows()) ...
//     model->saveCatalog();

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"
#include "ChemistryUI/Kit/EditorSaveAction.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "ChemistryUI/LineCatalog/LineTypeCatalogTableRow.hpp"
#include "ChemistryUI/LineTypeSelection/LineTypeSelectionViewModel.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistryui {

class LineCatalogViewModel : public std::enable_shared_from_this<LineCatalogViewModel> {
public:
    using Row = LineTypeCatalogTableRow;
    using Comparator = LineTypeCatalogComparator;
    using Database = std::shared_ptr<referencedatabase::ReferenceDatabase>;

    /// The window's flags.
    struct Options {
        /// Load the catalog from its archive file instead of the reference database.
        bool archive = false;
        /// The default catalog may be edited and saved.
        bool canEditDefault = false;
        /// Developer mode: the default catalog may be edited and saved.
        bool developer = false;
        /// Stored line types must be more abundant to be offered from the database.
        double minimumAbundance = 0.01;
    };

    /// Sets up the state (a `lineCatalogID` that is not among the selectable catalogs, or none,
    /// becomes the default catalog's); loads nothing.
    static std::shared_ptr<LineCatalogViewModel> make(std::optional<platform::UUID> lineCatalogID, Database database,
                                                      customunits::IonType ionType, Options options);
    LineCatalogViewModel(const LineCatalogViewModel&) = delete;
    LineCatalogViewModel& operator=(const LineCatalogViewModel&) = delete;

    // ---- State --------------------------------------------------------------------------------

    const bool archive;
    const bool canEditDefault;
    const double minimumAbundance;
    const bool developer;
    /// The loaded catalog.
    std::shared_ptr<chemistry::LineTypeLibrary> lineCatalog;
    platform::Published<platform::UUID> lineCatalogID;
    platform::Published<platform::UUID> clusterCatalogID;
    platform::Published<bool> catalogDidChange{false};
    platform::Published<std::string> windowTitle{std::string("Unknown Line Catalog")};
    /// One row per line type of the working copy, in `sortOrder`.
    const std::vector<Row>& rows() const noexcept { return rows_; }
    /// Sent after every change of `rows` (content or order).
    platform::PassthroughSubject<std::monostate> rowsDidChange;
    platform::Published<std::optional<platform::UUID>> selectedRowID{std::nullopt};
    /// The line type of the row last selected.
    platform::Published<chemistry::LineType> selectedLineType;
    platform::Published<std::string> filter{std::string()};
    /// The ion type whose rows the table shows; `undefined` shows all.
    platform::Published<customunits::IonType> ionType;
    platform::Published<std::vector<Comparator>> sortOrder{std::vector<Comparator>{Comparator{}}};
    platform::Published<bool> presentAlert{false};
    std::optional<platform::Alert> alert;
    Database database;
    chemistry::CatalogList lineCatalogMapping;
    chemistry::CatalogList clusterCatalogMapping;
    platform::Published<std::vector<chemistry::ClusterType>> clusterTypes{std::vector<chemistry::ClusterType>{}};
    /// The catalog's main isotopologues as loaded.
    platform::Published<std::vector<chemistry::LineType>> mainIsotopologues{std::vector<chemistry::LineType>{}};
    /// Asks the table to scroll to the row of that identifier.
    platform::PassthroughSubject<platform::UUID> scrollToSubject;
    /// Sent before the catalog list or several values change at once.
    platform::PassthroughSubject<std::monostate> objectWillChange;
    std::vector<platform::Cancellable> subscriptions;

    // ---- Catalog ------------------------------------------------------------------------------

    /// Loads `lineCatalogID` and its cluster catalog into rows; a failure changes nothing but
    /// the alert.
    void loadLineCatalog();
    /// Lists the catalog as stored again, keeping the selected row where it is still listed.
    void showSavedCatalog();
    /// Reads the pickers' catalog lists anew.
    void refreshCatalogLists();
    /// Makes `id` current and (re)loads it; nothing for none.
    void selectLineCatalog(const std::optional<platform::UUID>& id);
    /// Loads the cluster catalog (none: the default one) from the database; the identifier of
    /// the cluster catalog loaded now.
    platform::UUID loadClusterCatalog(const std::optional<platform::UUID>& id);
    /// Loads the cluster catalog and links the line catalog to it when that is another one.
    void selectClusterCatalog(const std::optional<platform::UUID>& id);

    /// The rows of `ionType` whose short name, or else ion name, holds `filter` (case-sensitive),
    /// in row order. Pointers into `rows()`, valid until the rows change.
    std::vector<const Row*> filteredRows() const;
    const Row* row(const std::optional<platform::UUID>& id) const;
    /// `selectedLineType` := the line type of that row; nothing for none or no row.
    void selectRow(const std::optional<platform::UUID>& id);

    /// Saves this window's changes (line types added and removed, cluster link, flags) onto the
    /// catalog as it is stored now, by mass (stable), between the will- and did-change
    /// notifications; the rows then show the saved catalog. Throws what the save throws;
    /// nothing without a catalog.
    void save();
    /// save() with a failure shown as the alert; whether the catalog is saved (true without one).
    bool saveCatalog();
    /// New and Copy store the made catalog, and this one first when it has unsaved changes, both
    /// in one write: either both land, or neither (and the changes stay unsaved).
    void newCatalog();
    void copyCatalog();
    /// Renames and saves the catalog object as it is (the rows are not written back). A name that
    /// another listed catalog has is refused with an alert.
    void renameCatalog(const std::optional<std::string>& name);
    /// Deletes the catalog and opens the one after it in the list (the first after the last).
    void deleteCatalog();
    void post(const std::string& name) const;

    bool isDefault() const;
    void setIsDefault(bool value);
    bool privateAccess() const;
    void setPrivateAccess(bool value);
    bool isReadOnly() const;
    /// "ID: <identifier>", then " IDL Name: <name>" when it has one; empty without catalog.
    std::string catalogDescription() const;

    // ---- Line types ---------------------------------------------------------------------------

    /// A new line type of the window's ion type (cation for `undefined`), made on this machine.
    chemistry::LineType newLineType() const;
    /// Adds the line type, or the stored one with another identity that it duplicates (with an
    /// alert saying so); a failed look-up adds nothing.
    void addLineType(const std::optional<chemistry::LineType>& lineType);
    /// The first stored line type of the same molecule, ion type and charge (of the same
    /// descriptive string and ion type for an unknown structure) with another `uuid`; none when
    /// there is none. Throws ReferenceDatabaseError.
    std::optional<chemistry::LineType> lookUpInDatabase(const chemistry::LineType& lineType) const;
    /// The "+ Database" picker's values: the stored types above the abundance threshold, without
    /// the catalog's own types of the ion type; titled "Add Line".
    LineTypeSelectionViewModel::Values databaseSelectionValues();
    /// The picker's prepared model (sort order subscribed).
    std::shared_ptr<LineTypeSelectionViewModel> databaseSelectionModel();
    /// What the picker hands back goes to addDatabaseType(), while this view model lives.
    std::function<void(const std::optional<chemistry::LineType>&)> databaseSelectionDismiss();
    /// (ion type, offered, excluded); a failed read shows the alert and offers nothing.
    std::tuple<customunits::IonType, std::optional<std::vector<chemistry::LineType>>, std::vector<chemistry::LineType>>
    databaseSelectionContent();
    /// The stored line types of the ion type (all for `undefined`) more abundant than the
    /// threshold, in database order; none when the database has none. Throws ReferenceDatabaseError.
    std::optional<std::vector<chemistry::LineType>> databaseTypes(customunits::IonType ionType) const;
    /// The rows' line types of the ion type; none for `undefined`.
    std::vector<chemistry::LineType> catalogTypes(customunits::IonType ionType) const;
    void addDatabaseType(const std::optional<chemistry::LineType>& lineType);
    /// Adds the isotopologues of the selected line type: the stored type of each one the reference
    /// database holds, none that is a row already.
    void addIsotopologues();
    /// Takes back an edit: written to the reference database at once (abundance recomputed),
    /// then into its row, under the type's own identifier also when other catalogs list it.
    /// Nothing in a read-only catalog.
    void editedLineType(const chemistry::LineType& edited);
    /// The same for an editor opened on `read` at `revision`: only what the editor changed is
    /// written. An edit of a type is no change of the catalog, which lists it as before.
    /// A refused write is handed back (why, in words) and changes nothing; the one-argument form
    /// shows it as the window's alert.
    std::optional<platform::Alert> editedLineType(const chemistry::LineType& edited, const chemistry::LineType& read,
                                                  std::uint64_t revision);
    /// What the editor opened on the row's type calls with the saved type, while this model lives;
    /// a refusal keeps the editor open.
    EditorSaveAction<chemistry::LineType> editorCompletion(const platform::UUID& uuid);
    /// Follows the reference database's notice: the rows of the types take the stored values
    /// (a type deleted from the database leaves the rows). Main thread.
    void lineTypesDidChange(const std::set<platform::UUID>& uuids);
    /// The line type with its molecule's abundance recomputed (threshold 1e-6) and taken over.
    static chemistry::LineType withRecomputedAbundance(const chemistry::LineType& lineType);
    /// Recomputes the abundance and writes the line type. Throws LineTypeMaintenanceError.
    chemistry::LineType writeEditedType(const chemistry::LineType& edited) const;
    /// The stored type afterwards with the revision read before it.
    chemistry::StoredLineType writeEditedType(const chemistry::LineType& edited, const chemistry::LineType& read,
                                              std::uint64_t revision) const;
    /// Removes the row's line type and selects its neighbour (the next, else the previous row).
    void deleteLineType(const std::optional<platform::UUID>& rowID);
    /// The rows' main isotopologues of the line type's ion type strictly within ±5 u, by mass.
    std::vector<chemistry::LineType> mainIsotopologueCandidates(const chemistry::LineType& lineType) const;

private:
    LineCatalogViewModel(std::optional<platform::UUID> lineCatalogID, Database database, customunits::IonType ionType,
                         Options options);
    void subscribe();
    /// A save's write: the catalog as written, and the line types' revision read before it.
    struct Written {
        std::shared_ptr<chemistry::LineTypeLibrary> catalog;
        std::uint64_t revision;
    };
    /// The parts of save(): the write, and once it is committed, the rows of what was written.
    Written writeChanges();
    void showSaved(const Written& written);
    /// New and Copy: stores what `make` makes and opens it.
    void addCatalog(const std::function<std::shared_ptr<chemistry::LineTypeLibrary>()>& make, bool copied);
    void sortRows(const std::vector<Comparator>& order);
    /// Appends a line type the catalog does not hold yet; one it holds is selected instead
    /// (false).
    bool insert(const chemistry::LineType& lineType);
    void recordAdded(const chemistry::LineType& lineType);
    void showAlert(platform::Alert alert);
    /// Whether the reference database holds a line type of that identifier now.
    bool isStored(const platform::UUID& uuid) const;
    /// The catalog to write: the stored one as it is now (or, when it is not stored, the
    /// window's), with this window's changes applied.
    std::shared_ptr<chemistry::LineTypeLibrary> catalogToSave() const;

    /// What this window changed in its catalog since it was loaded or saved. A save writes these
    /// onto the catalog as it is stored then, so that what others (maintenance, other windows,
    /// a database update) changed meanwhile is kept.
    struct Changes {
        /// Line types added, in order, each with whether the database held it when it was added
        /// (one that it no longer holds was merged or deleted meanwhile and is not brought back).
        std::vector<std::pair<chemistry::LineType, bool>> added;
        std::vector<platform::UUID> removed;
        std::optional<std::optional<platform::UUID>> clusterCatalogUUID;
        std::optional<bool> isDefault, privateAccess;
    };

    std::vector<Row> rows_;
    Changes changes_;
};

} // namespace chemistryui
