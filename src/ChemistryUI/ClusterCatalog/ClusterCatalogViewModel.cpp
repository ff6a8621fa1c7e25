/*
 * Backs a window that shows, edits, saves, copies and deletes cluster catalogs, and that exchanges
 * cluster types with the reference database. The loaded library object stands for the stored
 * catalog, while the published rows hold what the user sees; a catalog save first hands the rows
 * to the library, then writes it, then reads it back into the rows. An edited type takes another
 * path: it is written to the database at once and its row is filled with what was stored. Each row
 * carries a store revision, against which a later edit is written. Changes made elsewhere arrive
 * through observers, which update single types in the rows or reload a catalog that has no unsaved
 * edits. Most failures end as an alert through raise, but save lets its exceptions out.
 */
#include "ChemistryUI/ClusterCatalog/ClusterCatalogViewModel.hpp"

#include <algorithm>
#include <any>

#include "Chemistry/Catalogs/CatalogRecord.hpp"
#include "Chemistry/Catalogs/CatalogSource.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ReferenceDatabaseClusterTypes.hpp"
#include "Chemistry/Database/LineTypes/LineTypeHolders.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "ChemistryUI/Kit/CatalogRowEditing.hpp"
#include "ChemistryUI/CatalogSelection/CatalogWriteChecks.hpp"
#include "ChemistryUI/Kit/ChemistryUIInfo.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistryui {

using chemistry::ClusterType;
using chemistry::ClusterTypeLibrary;

namespace {

// A function-local static is built on the first call and built once even if several threads make
// that call together.
const platform::Logger& log() {
    static const platform::Logger logger("ChemistryUI", "ClusterCatalogViewModel");
    return logger;
}

// Asks the library anew on each call, so a failure can come out of any call. Code that needs the
// list as last read uses clusterCatalogMapping_ instead.
chemistry::CatalogList clusterCatalogList() { return ClusterTypeLibrary::catalogList(chemistry::CatalogSource::dataBase); }

constexpr std::string_view kindName = "cluster catalog";

// Decided by UUID, not by name or by the default mark: another catalog may carry isDefault() and
// is still not built in, which is why isReadOnly tests the two separately.
bool isBuiltIn(const ClusterTypeLibrary& catalog) { return catalog.uuid() == ClusterTypeLibrary::defaultLibraryUUID(); }

} // namespace

// Both catalog IDs start at the built-in defaults and are replaced in the body. No catalog is
// loaded here, so clusterCatalog_ stays null until selectCatalog or loadClusterCatalog has run,
// and the methods that use it check for that. The observers capture this directly, because
// weak_from_this has no owner to refer to while the object is still being constructed.
ClusterCatalogViewModel::ClusterCatalogViewModel(std::optional<platform::UUID> clusterCatalogID,
                                                 std::optional<platform::UUID> lineCatalogID,
                                                 double minimumIsotoplogueAbundance, bool archive,
                                                 std::shared_ptr<referencedatabase::ReferenceDatabase> database,
                                                 bool canEditDefault, bool developer)
    : archive(archive), minimumIsotoplogueAbundance(minimumIsotoplogueAbundance), canEditDefault(canEditDefault),
      developer(developer), database(std::move(database)), clusterCatalogID(ClusterTypeLibrary::defaultLibraryUUID()),
      lineCatalogID(chemistry::LineTypeLibrary::defaultLibraryUUID()), selectedClusterType(ClusterType()),
      sortOrder(std::vector<ClusterTypeRowComparator>{{ClusterTypeRowComparator::Key::clusterName, true}}) {
    try {
        clusterCatalogMapping_ = clusterCatalogList();
    } catch (const std::exception&) {
        // With an empty list the check that follows matches nothing, so a requested catalog is
        // dropped and the default stays chosen.
        clusterCatalogMapping_.clear();
    }
    // A requested ID is taken over only if the list contains it; one that is no longer listed
    // leaves the built-in catalog selected. The member is written through this because the
    // parameter of the same name hides it.
    if (clusterCatalogID && std::any_of(clusterCatalogMapping_.begin(), clusterCatalogMapping_.end(),
                                        [&](const auto& entry) { return entry.second == *clusterCatalogID; }))
        this->clusterCatalogID.send(*clusterCatalogID);
    try {
        lineCatalogMapping_ = chemistry::LineTypeLibrary::catalogList(false);
    } catch (const std::exception&) {
        lineCatalogMapping_.clear();
    }
    // Taken as given, without the check against the list that the cluster catalog ID gets.
    // loadLineCatalog later publishes the UUID of the library it really obtained.
    if (lineCatalogID) this->lineCatalogID.send(*lineCatalogID);
    // Sorts a copy of the list and publishes that. The row objects are shared pointers, so a new
    // order moves them without changing their values, revisions or IDs, and the selection by ID
    // stays valid.
    subscriptions_.push_back(sortOrder.sink([this](const std::vector<ClusterTypeRowComparator>& order) {
        auto sorted = rows.value();
        sortRows(sorted, order);
        rows.send(std::move(sorted));
    }));
    // The rows show the store's values: an edit in another window or an update reaches them. The
    // notice comes on the main thread; a burst is applied once.
    subscriptions_.push_back(chemistry::observeClusterTypeChanges([this](const std::set<platform::UUID>& changed) {
        clusterTypesDidChange(changed);
    }));
    // Another window's save of this catalog reaches a window without unsaved edits: it lists the
    // catalog as stored. A window with edits keeps them; its own save puts them onto the stored list.
    subscriptions_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        ClusterTypeLibrary::didChangeNotification(), [this](const platform::Notification& notice) {
            // The picker lists the catalogs as stored: a rename or a new catalog elsewhere shows.
            refreshCatalogListsLater();
            // The pointer form of any_cast gives null instead of throwing when a notice carries no
            // object or one of another type.
            const auto* saved = std::any_cast<std::shared_ptr<ClusterTypeLibrary>>(&notice.object);
            // Comparing the pointers leaves out this window's own posts, since post() sends
            // clusterCatalog_ itself. Another window loads the same catalog into an object of its
            // own, so there the pointers differ while the UUIDs agree.
            if (saved && *saved && clusterCatalog_ && *saved != clusterCatalog_ &&
                (*saved)->uuid() == clusterCatalog_->uuid() && !catalogDidChange.value())
                showSavedCatalog();
        }));
    subscriptions_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        chemistry::LineTypeLibrary::didChangeNotification(),
        [this](const platform::Notification&) { refreshCatalogListsLater(); }));
}

void ClusterCatalogViewModel::refreshCatalogListsLater() {
    // After the notice, on the main queue: a poster may hold the database while it posts.
    auto refresh = [weak = weak_from_this()] {
        // The task holds only a weak pointer, so a window closed before the queue gets to it is
        // neither kept alive nor touched.
        if (const auto self = weak.lock()) self->refreshCatalogLists();
    };
    // Without a main queue (a tool, a test) no window follows.
    if (const auto queue = platform::installedMainQueue()) queue->execute(std::move(refresh));

}

void ClusterCatalogViewModel::refreshCatalogLists() {
    try {
        clusterCatalogMapping_ = clusterCatalogList();
        lineCatalogMapping_ = chemistry::LineTypeLibrary::catalogList(false);
    } catch (const std::exception& error) {
        // The lists stay as they were read last.
        log().warning("Failed to read the catalog list: {}", error.what());
        return;
    }
    // The two mappings are plain members and not published values like rows, so their change has
    // to be announced by hand after they are assigned.
    objectWillChange.send({});
}

// Gives 0 both when the window does not follow the store and when the revision cannot be read, so
// callers need no error handling of their own. The database pointer is used only once
// followsStore() has agreed.
std::uint64_t ClusterCatalogViewModel::storeRevision() const {
    try {
        return followsStore() ? chemistry::clusterTypeRevision(*database) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Takes over changed types from the store into the rows, reading each through the callback handed
// to rowsFollowStore. It touches neither the catalog's membership nor catalogDidChange, so a
// change made elsewhere does not make this window look edited.
void ClusterCatalogViewModel::clusterTypesDidChange(const std::set<platform::UUID>& uuids) {
    if (!followsStore() || uuids.empty()) return;
    // updateInDatabase registers the type it is writing in writing_. Such a type is kept apart
    // here because its row receives value and revision through writeEditedType.
    const auto others = OwnWrite::others(uuids, writing_);
    bool changed = false;
    try {
        changed = rowsFollowStore(
            rows.value(), clusterCatalog_.get(), others,
            [this](const platform::UUID& uuid) { return chemistry::readClusterType(*database, uuid); },
            &ClusterTypeCatalogTableRow::clusterType);
    } catch (const std::exception& error) {
        raise(platform::Alert("Failed to load the cluster catalog!", error));
        return;
    }
    // Without a changed row nothing is published, which spares the views a needless redraw.
    if (!changed) return;
    // Sorted again because a new value can belong elsewhere: under the initial order by cluster
    // name, a type renamed from B to D moves behind C.
    auto sorted = rows.value();
    sortRows(sorted, sortOrder.value());
    rows.send(std::move(sorted));
    // selectedClusterType is a copy made when the row was selected, so it must be sent again or
    // the details would keep showing the old value beside the updated row.
    if (const auto r = row(selectedRowID.value())) selectedClusterType.send(r->clusterType);
}

// The alert is stored before presentAlert is sent, so whoever reacts to the flag finds the new
// text. There is one slot: a second alert replaces the first, which is why callers with a late
// message raise it last.
void ClusterCatalogViewModel::raise(platform::Alert alert) {
    this->alert = std::move(alert);
    presentAlert.send(true);
}

// ---- Flags ------------------------------------------------------------------------------------

bool ClusterCatalogViewModel::isDefault() const { return clusterCatalog_ && clusterCatalog_->isDefault(); }

// Changes the loaded object and marks the catalog as unsaved; the store learns of it with the next
// save.
void ClusterCatalogViewModel::setIsDefault(bool value) {
    if (isReadOnly()) return;
    if (clusterCatalog_) clusterCatalog_->setIsDefault(value);
    catalogDidChange.send(true);
}

bool ClusterCatalogViewModel::privateAccess() const { return clusterCatalog_ && clusterCatalog_->privateAccess(); }

void ClusterCatalogViewModel::setPrivateAccess(bool value) {
    // The locked catalog cannot be saved: a change would only keep the window from closing.
    if (isReadOnly()) return;
    if (clusterCatalog_) clusterCatalog_->setPrivateAccess(value);
    catalogDidChange.send(true);
}

// No loaded catalog counts as editable, so callers still check clusterCatalog_ themselves. The
// built-in catalog is locked for everyone. Another catalog marked as default is locked only if
// both rights are missing: with canEditDefault false and developer true it can be edited, with
// both false it cannot.
bool ClusterCatalogViewModel::isReadOnly() const {
    if (!clusterCatalog_) return false;
    // The default catalog is never saved from a window, whoever edits it: an update writes its list.
    if (isBuiltIn(*clusterCatalog_)) return true;
    return clusterCatalog_->isDefault() && !canEditDefault && !developer;
}

// ---- Catalogs ---------------------------------------------------------------------------------

void ClusterCatalogViewModel::selectCatalog(const std::optional<platform::UUID>& id) {
    if (!id) return;
    // The ID is sent only when it differs, but the load runs either way. Selecting the current
    // catalog again therefore reads it afresh and replaces rows that were not saved.
    if (*id != clusterCatalogID.value()) clusterCatalogID.send(*id);
    loadClusterCatalog();
}

void ClusterCatalogViewModel::loadClusterCatalog() {
    // The revision before the rows: a write in between makes the rows' read older, never newer.
    const auto revision = storeRevision();
    // Loaded into a new object that replaces clusterCatalog_ only after success, so a failed load
    // leaves the former catalog and its rows in place.
    auto library = std::make_shared<ClusterTypeLibrary>();
    try {
        library->load(clusterCatalogID.value(), archive);
    } catch (const std::exception& error) {
        raise(platform::Alert("Failed to load the cluster catalog!", error));
        return;
    }
    showRows(*library, revision);
    if (!rows.value().empty()) selectRow(rows.value().front()->id());
    clusterCatalog_ = std::move(library);
    // The rows now equal the stored catalog, so unsaved changes of the catalog shown before no
    // longer count.
    catalogDidChange.send(false);
}

// Builds new row objects, all stamped with the one revision the caller read beforehand. Row
// pointers obtained earlier no longer belong to the list, but the IDs carry over, which lets
// showSavedCatalog find the selection again.
void ClusterCatalogViewModel::showRows(const ClusterTypeLibrary& library, std::uint64_t revision) {
    ClusterTypeRows loaded;
    for (auto& type : library.catalogItems()) {
        loaded.push_back(std::make_shared<ClusterTypeCatalogTableRow>(type));
        loaded.back()->revision = revision;
    }
    sortRows(loaded, sortOrder.value());
    rows.send(std::move(loaded));
}

// Returns the ID that is in force afterwards: that of the library obtained, or after a failure the
// one chosen before, so a picker can be set from the result in both cases. No ID means the default
// line catalog.
platform::UUID ClusterCatalogViewModel::loadLineCatalog(const std::optional<platform::UUID>& id) {
    const auto wanted = id.value_or(chemistry::LineTypeLibrary::defaultLibraryUUID());
    try {
        const auto library = chemistry::LineTypeLibrary::withUUID(wanted, false, chemistry::CatalogSource::dataBase);
        if (lineCatalogID.value() != library->uuid()) lineCatalogID.send(library->uuid());
        return library->uuid();
    } catch (const std::exception& error) {
        raise(platform::Alert("Failed to load the line catalog!", error));
        return lineCatalogID.value();
    }
}

// Sends the catalog object itself along with its UUID. Receivers need both: the UUID tells which
// catalog is meant, the pointer whether the notice is their own.
void ClusterCatalogViewModel::post(const std::string& name) const {
    if (!clusterCatalog_) return;
    platform::NotificationCenter::defaultCenter().post(name, {{"UUID", std::any(clusterCatalog_->uuid())}},
                                                       std::any(clusterCatalog_));
}

// Lets a failed write out as an exception. showSaved is then not reached, so catalogDidChange
// stays set and the edits still count as unsaved. The three steps are separate because addCatalog
// runs only the middle one inside its database write.
void ClusterCatalogViewModel::save() {
    if (!clusterCatalog_) return;
    prepareSave();
    writeLoaded();
    showSaved();
}

// Needs a loaded catalog; its callers check for one. Until this runs, edits of the list live in
// the rows, so a save without it would miss them. The items go over in the order in which the rows
// are shown.
void ClusterCatalogViewModel::prepareSave() {
    std::vector<ClusterType> items;
    for (const auto& r : rows.value()) items.push_back(r->clusterType);
    clusterCatalog_->setCatalogItems(std::move(items));
    post(ClusterTypeLibrary::willChangeNotification());
}

// Nothing is returned, so callers learn of a refused write by exception alone. addCatalog depends
// on that to abandon the whole write.
void ClusterCatalogViewModel::writeLoaded() {
    // The save writes what this window changed onto the catalog as stored now.
    requireWritten(clusterCatalog_->save(std::nullopt, false), kindName, clusterCatalog_->name(),
                   isBuiltIn(*clusterCatalog_));
}

void ClusterCatalogViewModel::showSaved() {
    post(ClusterTypeLibrary::didChangeNotification());
    log().notice("Saved cluster catalog {} ({})", clusterCatalog_->name(), clusterCatalog_->uuid().uuidString());
    // Taken before showSavedCatalog, which reads the stored state into this same object. It is
    // raised at the very end, so an alert from the reading back does not cover it.
    auto leftOut = leftOutOfSaveAlert(kindName, *clusterCatalog_);
    showSavedCatalog();
    catalogDidChange.send(false);
    if (leftOut) raise(std::move(*leftOut));
}

void ClusterCatalogViewModel::showSavedCatalog() {
    // The rows show the catalog as saved, with what other windows saved meanwhile; the catalog
    // object and the selection stay.
    if (archive || !clusterCatalog_ || isBuiltIn(*clusterCatalog_)) return;
    // As in loadClusterCatalog, the revision is read before the content, so the rows can be
    // stamped too old but not too new.
    const auto revision = storeRevision();
    if (!readSavedCatalogBack(*clusterCatalog_, kindName, log())) return;
    // Remembered before the rows are replaced. Selecting the same ID again is not idle: it
    // publishes the type from the new row, which may differ from the old one. If the row is gone,
    // the first one is chosen.
    const auto selected = selectedRowID.value();
    showRows(*clusterCatalog_, revision);
    if (row(selected)) selectRow(selected);
    else if (!rows.value().empty()) selectRow(rows.value().front()->id());
}

// True means there is nothing left to save, which includes the case that no catalog is loaded.
// False means the failure was already shown, so the caller need not report it again.
bool ClusterCatalogViewModel::saveCatalogOrAlert() {
    if (!clusterCatalog_) return true;
    try {
        save();
        return true;
    } catch (const std::exception& error) {
        const auto name = clusterCatalog_->name();
        log().error("Failed to save cluster catalog {}: {}", name, error.what());
        raise(platform::Alert("Failed to save cluster catalog " + name, error));
        return false;
    }
}

// Supplies only an empty catalog and its name; the UUID, identifier, version and revision are set
// in addCatalog.
void ClusterCatalogViewModel::newCatalog() {
    addCatalog(
        [] {
            auto made = std::make_shared<ClusterTypeLibrary>();
            made->setName("New Catalog");
            return made;
        },
        false);
}

void ClusterCatalogViewModel::copyCatalog() {
    if (!clusterCatalog_) return;
    addCatalog(
        [this] {
            // This can run twice within one command, the second time after the pending edits were
            // written, so it reads clusterCatalog_ afresh instead of keeping an earlier copy.
            auto made = std::make_shared<ClusterTypeLibrary>();
            made->copy(*clusterCatalog_);
            // Named apart from every listed catalog: a second copy of Default is not a second "Default Copy".
            chemistry::CatalogList listed = clusterCatalogMapping_;
            // The fresh list also knows names given in other windows. If it cannot be read, the
            // list from the last reading serves, so copying does not fail on the name alone.
            try {
                listed = clusterCatalogList();
            } catch (const std::exception& error) {
                log().warning("Failed to read the catalog list: {}", error.what());
            }
            made->setName(copyName(listed, clusterCatalog_->name()));
            // A copy marked as default would be read-only for a user with neither right to edit
            // defaults.
            made->setIsDefault(false);
            return made;
        },
        true);
}

// Creates, stores and selects a catalog. If the loaded one has unsaved edits, it is saved in the
// same write, so a failure inside that write leaves neither stored. Alerts and notices are kept
// out of the write.
void ClusterCatalogViewModel::addCatalog(const std::function<std::shared_ptr<ClusterTypeLibrary>()>& make, bool copied) {
    // Each run gives the catalog a new UUID and identifier. With unsaved edits it runs twice, and
    // the object from the second run is the one that is stored and selected.
    const auto prepared = [&make] {
        auto made = make();
        made->setUUID(platform::UUID::random());
        // The copy is found and archived by an identifier of its own, not by its source's.
        made->setIdentifier(chemistry::newCatalogIdentifier());
        made->setVersion(3.0f);
        made->setRevision(1);
        return made;
    };
    auto made = prepared();
    // The changed catalog is saved with the new one, in one write: both land, or neither.
    const bool saveFirst = clusterCatalog_ && catalogDidChange.value();
    // Kept until the new catalog is selected and announced, because selecting can raise an alert
    // of its own and raise() holds only the latest.
    std::optional<platform::Alert> leftOut;
    // Tells the handler which of the two writes failed. If the loaded catalog A is refused, this
    // is still false and the alert names A; if A went through and the new catalog B is refused, it
    // is true and the alert names B.
    bool saved = false;
    // Posts the will-change notice, so it runs before the write takes the database.
    if (saveFirst) prepareSave();
    try {
        // Only the writes hold the database: what the windows hear follows the commit.
        asOneWrite(database, "the catalog \"" + made->name() + "\"", [&] {
            if (saveFirst) {
                writeLoaded();
                saved = true;
                // A copy holds the catalog as just saved, under the name the write was asked with.
                const auto name = made->name();
                made = prepared();
                made->setName(name);
            }
            requireWritten(made->save(std::nullopt, false), kindName, made->name());
        });
        if (saveFirst) showSaved();
        if (copied) {
            leftOut = leftOutOfSaveAlert(kindName, *made);
            log().notice("Copied cluster types library {} ({})", clusterCatalog_->name(),
                         clusterCatalog_->uuid().uuidString());
        } else {
            log().notice("Created new cluster types library {} ({})", made->name(), made->uuid().uuidString());
        }
        clusterCatalogMapping_ = clusterCatalogList();
        objectWillChange.send({});
    } catch (const std::exception& error) {
        // Nothing of the command stays written: the catalog's changes stay unsaved.
        if (saveFirst && !saved) {
            const auto name = clusterCatalog_->name();
            log().error("Failed to save cluster catalog {}: {}", name, error.what());
            raise(platform::Alert("Failed to save cluster catalog " + name, error));
        } else if (copied) {
            log().error("Failed to save cluster copied catalog {}: {}", made->name(), error.what());
            raise(platform::Alert("Failed to save cluster catalog " + made->name(), error));
        } else {
            log().error("Failed to save new catalog {}: {}", made->name(), error.what());
            raise(platform::Alert("Failed to save new catalog " + made->name(), error));
        }
        return;
    }
    // Comes before the post because post() sends clusterCatalog_, which becomes the new catalog
    // through this load.
    selectCatalog(made->uuid());
    // The other windows' pickers list it too.
    post(ClusterTypeLibrary::didChangeNotification());
    if (leftOut) raise(std::move(*leftOut));
}

// Stores the new name at once. The rows are not handed to the library here and catalogDidChange is
// left alone, so pending row edits still count as unsaved afterwards. A name that is empty after
// trimming ends the command without a message.
void ClusterCatalogViewModel::renameCatalog(const std::optional<std::string>& typed) {
    const auto name = trimmedCatalogName(typed);
    if (!clusterCatalog_ || !name) return;
    // The catalog's own UUID is passed so that its own entry in the list does not count as a
    // clash.
    if (nameTakenByAnother(clusterCatalogMapping_, *name, clusterCatalog_->uuid())) {
        log().error("Name is already in use.");
        raise(platform::Alert("Failed to rename cluster catalog " + clusterCatalog_->name(),
                             std::optional(nameInUseMessage(*name))));
        return;
    }
    // Needed to undo the change in memory: the name is set before the write, and both handlers put
    // this one back so that the object agrees with the store.
    const auto previous = clusterCatalog_->name();
    clusterCatalog_->setName(*name);
    try {
        post(ClusterTypeLibrary::willChangeNotification());
        requireWritten(clusterCatalog_->save(std::nullopt, false), kindName, previous, isBuiltIn(*clusterCatalog_));
        post(ClusterTypeLibrary::didChangeNotification());
        log().notice("Renamed library to {} ({})", *name, clusterCatalog_->uuid().uuidString());
        clusterCatalogMapping_ = clusterCatalogList();
        objectWillChange.send({});
    } catch (const referencedatabase::WriteMustWait&) {
        // Handed back to be asked again: until then the catalog keeps the name it is stored under.
        clusterCatalog_->setName(previous);
        // Passed on without an alert, since the caller is expected to try again; the other
        // failures below are shown and end here.
        throw;
    } catch (const std::exception& error) {
        // Nothing was stored under the new name.
        clusterCatalog_->setName(previous);
        log().error("Failed to rename cluster catalog {}: {}", *name, error.what());
        raise(platform::Alert("Failed to rename cluster catalog " + *name, error));
    }
}

void ClusterCatalogViewModel::deleteCatalog() {
    if (!clusterCatalog_) return;
    if (isBuiltIn(*clusterCatalog_)) {
        raise(platform::Alert("Failed to delete cluster catalog " + clusterCatalog_->name(),
                             std::optional<std::string>("The cluster catalog " + clusterCatalog_->name() +
                                                        " is built into the program and cannot be deleted.")));
        return;
    }
    // A reference to the member, which is assigned anew after the deletion. The iterator found in
    // it is therefore used up before that.
    const auto& list = clusterCatalogMapping_;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [this](const auto& entry) { return entry.second == clusterCatalogID.value(); });
    // Another window or program deleted it meanwhile: said, rather than nothing.
    if (!archive && deletedSinceRead(*clusterCatalog_, [this] { return clusterCatalogList(); })) {
        log().error("Failed to delete cluster catalog {}: deleted since it was read", clusterCatalog_->name());
        raise(deletedSinceReadAlert("Failed to delete cluster catalog " + clusterCatalog_->name(), kindName,
                                    clusterCatalog_->name()));
        return;
    }
    if (found == list.end()) return;
    // Copied out before the deletion, while the iterator is still valid. In a list A, B, C,
    // deleting B leads to C, and deleting C wraps around to A.
    const auto next = std::next(found) == list.end() ? list.front().second : std::next(found)->second;
    try {
        ClusterTypeLibrary::delete_(clusterCatalog_, false);
        // The other windows' pickers and documents follow a deletion as they follow a rename.
        post(ClusterTypeLibrary::didChangeNotification());
        clusterCatalogMapping_ = clusterCatalogList();
        objectWillChange.send({});
    } catch (const std::exception& error) {
        log().error("Failed to delete cluster catalog {}: {}", clusterCatalog_->name(), error.what());
        raise(platform::Alert("Failed to delete cluster catalog " + clusterCatalog_->name(), error));
        return;
    }
    // Reached only after a successful deletion; until then the deleted catalog's object is still
    // loaded, because the notice and the messages need it.
    selectCatalog(next);
}

// ---- Rows -------------------------------------------------------------------------------------

void ClusterCatalogViewModel::selectRow(const std::optional<platform::UUID>& id) {
    // A missing or unknown ID leaves the present selection as it is instead of clearing it.
    const auto found = row(id);
    if (!found) return;
    selectedRowID.send(id);
    selectedClusterType.send(found->clusterType);
}

// Returns the listed row itself, not a copy, so a revision set through the result lands in the
// list. The result is null for a missing or unknown ID, and callers test for that.
std::shared_ptr<ClusterTypeCatalogTableRow> ClusterCatalogViewModel::row(const std::optional<platform::UUID>& id) const {
    if (!id) return nullptr;
    const auto& all = rows.value();
    const auto found = std::find_if(all.begin(), all.end(), [&](const auto& r) { return r->hasID(id); });
    return found == all.end() ? nullptr : *found;
}

// Takes the type out of the catalog's list only. The reference database keeps it, and the stored
// catalog keeps listing it until the next save.
void ClusterCatalogViewModel::removeRow(const std::optional<platform::UUID>& id) {
    if (!id || isReadOnly()) return;
    auto all = rows.value();
    const auto found = std::find_if(all.begin(), all.end(), [&](const auto& r) { return r->hasID(id); });
    if (found == all.end()) return;
    const auto next = std::next(found) != all.end() ? (*std::next(found))->id() : all.back()->id();
    all.erase(found);
    rows.send(std::move(all));
    selectedRowID.send(next);
    catalogDidChange.send(true);
}

// ---- Cluster types from and into the reference database --------------------------------------

std::pair<std::optional<std::vector<ClusterType>>, std::vector<ClusterType>>
ClusterCatalogViewModel::databaseTypesToAdd() {
    // There are three outcomes: no value if the database gives no list, an empty list with an
    // alert if reading fails, and otherwise the stored types that equal no row. The second half of
    // the pair, the types to exclude, is empty in each case.
    std::optional<std::vector<ClusterType>> stored;
    try {
        stored = chemistry::allClusterTypes(*database);
    } catch (const std::exception& error) {
        raise(platform::Alert("Failed to load database types!", error));
        return {std::vector<ClusterType>{}, {}};
    }
    if (!stored) return {std::nullopt, {}};
    // A plain scan with the types' own equality, in the database's order.
    const auto& all = rows.value();
    std::vector<ClusterType> missing;
    // Compares each stored type with every row, so the effort grows with the product of the two
    // counts. Moving the types out is allowed because the stored list is local and not used again.
    for (auto& type : *stored)
        if (std::none_of(all.begin(), all.end(), [&](const auto& r) { return r->clusterType == type; }))
            missing.push_back(std::move(type));
    return {std::move(missing), {}};
}

ClusterTypeSelectionRequest ClusterCatalogViewModel::addClusterTypeSelection() {
    auto [presented, excluded] = databaseTypesToAdd();
    // The callbacks refer to the window weakly, so an open panel does not keep it alive. The panel
    // is captured weakly as well, since a panel owning a callback that owns the panel would never
    // be freed.
    std::weak_ptr<ClusterCatalogViewModel> weak = weak_from_this();
    auto panel = std::make_shared<ClusterTypeSelectionViewModel>(
        std::nullopt, std::nullopt, true, std::move(excluded), std::move(presented), "Add Cluster Type", nullptr);
    // A refusal is said over the panel the user still looks at, not behind it in the window.
    panel->deleteType = [weak, shown = std::weak_ptr(panel)](const platform::UUID& uuid) {
        const auto self = weak.lock();
        // With the window gone this answers true, the same as for a type that was already deleted,
        // and no refusal is shown.
        return !self || self->deleteTypeInDatabase(uuid, [shown](platform::Alert refusal) {
            if (const auto panel = shown.lock()) panel->alert.send(std::move(refusal));
        });
    };
    panel->askDeletion = [weak](const platform::UUID& uuid) -> std::optional<TypeDeletionQuestion> {
        if (const auto self = weak.lock()) return self->deletionQuestion(uuid);
        return std::nullopt;
    };
    return {std::move(panel), [weak](const std::optional<ClusterType>& chosen) {
                if (const auto self = weak.lock()) self->appendClusterType(chosen);
            }};
}

void ClusterCatalogViewModel::appendClusterType(const std::optional<ClusterType>& type) {
    if (!type || isReadOnly()) return;
    // The panel's copy may be older than the store's: the row shows the stored type as read now.
    auto shown = *type;
    // Read before the type, and kept if the type is no longer stored; the panel's copy is then
    // added with this revision. Otherwise the stored value and its own revision replace both.
    std::uint64_t revision = storeRevision();
    if (followsStore()) try {
            if (auto stored = chemistry::readClusterType(*database, type->uuid)) {
                shown = std::move(stored->value);
                revision = stored->revision;
            }
        } catch (const std::exception& error) {
            raise(platform::Alert("Failed to load database types!", error));
            return;
        }
    appendCatalogRow<ClusterTypeCatalogTableRow>(*this, clusterCatalog_.get(), shown);
    // The helper makes the row, so it is looked up afterwards to be stamped. Value and revision
    // must belong together, because a later edit is written against this pair.
    if (const auto r = row(shown.uuid)) r->revision = revision;
}

// True means the type is no longer in the database, whether deleted now or before; false means an
// exception stopped it. The refusal goes to the given callback, or to this window's alert if that
// is empty.
bool ClusterCatalogViewModel::deleteTypeInDatabase(const platform::UUID& uuid,
                                                   const std::function<void(platform::Alert)>& refuse) {
    try {
        const auto stored = chemistry::clusterType(*database, uuid);
        if (!stored) return true;
        log().debug("delete cluster type {} in DB", stored->name);
        chemistry::deleteClusterType(*database, *stored);
        return true;
    } catch (const std::exception& error) {
        platform::Alert refusal("Failed to delete the type in the reference database!", error);
        refuse ? refuse(std::move(refusal)) : raise(std::move(refusal));
        return false;
    }
}

// No value means the type is not stored, so there is nothing to ask about. Otherwise the question
// names the catalogs that list the type and whatever else holds it.
std::optional<TypeDeletionQuestion> ClusterCatalogViewModel::deletionQuestion(const platform::UUID& uuid) {
    try {
        const auto stored = chemistry::clusterType(*database, uuid);
        if (!stored) return std::nullopt;
        return typeDeletionQuestion(stored->name, "cluster catalog", chemistry::clusterTypeLibrariesListing(*database, uuid),
                                    chemistry::clusterTypeHolders({uuid}), "Those lines then show no cluster.");
    } catch (const std::exception& error) {
        // Unread, the uses are unknown: the deletion is not offered blind.
        return TypeDeletionQuestion{"Delete the cluster type from the reference database?",
                                    "What uses it could not be read: " + platform::alertMessage(error) +
                                        " This cannot be undone."};
    }
}

ClusterTypeEditorRequest ClusterCatalogViewModel::editDialog(const ClusterType& type) {
    std::weak_ptr<ClusterCatalogViewModel> weak = weak_from_this();
    // The editor's changes are what it changed of the row it opened on, read at the row's revision.
    const auto r = row(type.uuid);
    // The value and revision are captured by copy when the editor opens. If the row follows the
    // store meanwhile, the edit is still compared with what the user started from. A type without
    // a row is taken as passed, at the current revision.
    const auto read = r ? r->clusterType : type;
    const auto revision = r ? r->revision : storeRevision();
    return {read,
            lineCatalogID.value(),
            minimumIsotoplogueAbundance,
            false,
            false,
            [weak, read, revision](const ClusterType& edited) -> std::optional<platform::Alert> {
                if (const auto self = weak.lock()) return self->writeEditedType(edited, read, revision);
                return std::nullopt;
            },
            "Edit Cluster Type"};
}

ClusterTypeEditorRequest ClusterCatalogViewModel::editCopyDialog(const ClusterType& type) {
    ClusterType copy = type;
    // A new UUID makes this a type of its own; with the old one, insertClusterType would find the
    // original's row and select that instead of adding anything.
    copy.uuid = platform::UUID::random();
    copy.name = type.name + " Copy";
    copy.createdOn = ChemistryUIInfo::machineIdentifier();
    std::weak_ptr<ClusterCatalogViewModel> weak = weak_from_this();
    return {std::move(copy),
            lineCatalogID.value(),
            minimumIsotoplogueAbundance,
            false,
            false,
            [weak](const ClusterType& edited) {
                if (const auto self = weak.lock()) self->insertClusterType(edited);
            },
            "Edit Copied Cluster Type"};
}

// Starts from an empty type, and hands the result to insertClusterType just as a copy does, so
// both pass the same check for duplicates.
ClusterTypeEditorRequest ClusterCatalogViewModel::addDialog() {
    std::weak_ptr<ClusterCatalogViewModel> weak = weak_from_this();
    return {ClusterType(),
            lineCatalogID.value(),
            minimumIsotoplogueAbundance,
            false,
            true,
            [weak](const ClusterType& made) {
                if (const auto self = weak.lock()) self->insertClusterType(made);
            },
            "Add Cluster Type"};
}

// For an edit made without an editor's snapshot: the row's present value and revision serve as the
// starting point, and a refusal is shown in the window. A type that is not listed is ignored.
void ClusterCatalogViewModel::writeEditedType(const ClusterType& edited) {
    const auto r = row(edited.uuid);
    if (!r) return;
    if (auto refused = writeEditedType(edited, r->clusterType, r->revision)) raise(std::move(*refused));
}

// Returns the refusal instead of raising it, so an open editor can show it itself. No value means
// the edit was taken, or that the catalog is read-only and nothing was written.
std::optional<platform::Alert> ClusterCatalogViewModel::writeEditedType(const ClusterType& edited,
                                                                        const ClusterType& read,
                                                                        std::uint64_t revision) {
    // The read-only catalog's types are the Default's own: the database keeps them as shipped.
    if (isReadOnly()) return std::nullopt;
    std::optional<platform::Alert> refused;
    // Carries the revision from the callback that writes to the one that stamps the row. Both
    // capture locals by reference, so takeBackEdit must have finished with them when it returns.
    std::uint64_t storedAt = revision;
    takeBackEdit(
        *this, edited,
        [&](const ClusterType& type) {
            auto stored = updateInDatabase(read, type, revision);
            storedAt = stored.revision;
            return std::move(stored.value);
        },
        [this, &storedAt](const platform::UUID& id) {
            // Stamped before selecting, so that anyone reacting to the selection finds the row
            // with its new revision and an edit opened then starts from the right one.
            if (const auto r = row(id)) r->revision = storedAt;
            selectRow(id);
        },
        [&refused](const std::exception& error) { refused = platform::Alert("Failed to write edited type!", error); });
    return refused;
}

chemistry::StoredClusterType ClusterCatalogViewModel::updateInDatabase(const ClusterType& read, const ClusterType& type,
                                                                       std::uint64_t revision) {
    log().debug("update cluster type: {}", type.name);
    // Marks the type as being written by this window for as long as this object lives, that is,
    // until the function is left, also by an exception.
    const OwnWrite own(writing_, type.uuid);
    try {
        // Only what the editor changed: what another window changed meanwhile stays.
        chemistry::writeClusterTypeEdit(*database, read, type, revision);
        // Read back because the stored value can differ from the edited one: if this editor
        // changed the name and another window the molecule, the row has to show both.
        if (auto stored = chemistry::readClusterType(*database, type.uuid)) return std::move(*stored);
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        // Named as read, the stored name, not as the editor left it.
        throw LineTypeMaintenanceError::databaseError("The " + read.name + " in reference database could not be updated.",
                                                      error);
    }
    // Reached if the type is not found after the write. The edited value then stands in, with the
    // store's current revision.
    return {type, storeRevision()};
}

void ClusterCatalogViewModel::insertClusterType(const ClusterType& candidate) {
    if (isReadOnly()) return;
    const auto resolved = resolveAgainstDatabase(candidate);
    if (!resolved) return;
    // The resolved type may be a database type that the catalog already lists. It is not added a
    // second time; the selection moves to its row.
    if (row(resolved->uuid)) {
        selectedRowID.send(resolved->uuid);
        return;
    }
    insertCatalogRowAfterSelection<ClusterTypeCatalogTableRow>(*this, *resolved);
}

// Gives the type to insert: the candidate if it is new, or the stored duplicate after telling the
// user about the exchange. No value means the lookup failed and was reported, so nothing may be
// inserted.
std::optional<ClusterType> ClusterCatalogViewModel::resolveAgainstDatabase(const ClusterType& candidate) {
    std::optional<ClusterType> duplicate;
    try {
        duplicate = findDatabaseDuplicate(candidate);
    } catch (const std::exception& error) {
        raise(platform::Alert("Failed to look up new type in database!", error));
        return std::nullopt;
    }
    if (!duplicate) return candidate;
    raise(platform::Alert("This cluster type already exists in the reference database!",
                         std::optional<std::string>("Instead, the database type " + duplicate->name + " (" +
                                                    duplicate->uuid.uuidString() + ") will be added!")));
    return duplicate;
}

std::optional<ClusterType> ClusterCatalogViewModel::findDatabaseDuplicate(const ClusterType& candidate) {
    // This pass only writes the stored types to the debug log; the result below does not depend on
    // what it prints.
    if (const auto stored = chemistry::allClusterTypes(*database))
        for (const auto& type : *stored) printDatabaseType(type);
    // Ion and cluster are first translated through the compatibility table, so that a candidate
    // using an older equivalent still meets its match. A UUID without an entry stands for itself.
    // The molecule is passed on untranslated.
    const auto ion = chemistry::compatibleType(*database, candidate.ionUUID).value_or(candidate.ionUUID);
    const auto cluster = chemistry::compatibleType(*database, candidate.clusterUUID).value_or(candidate.clusterUUID);
    const auto matching = chemistry::clusterTypesMatching(*database, ion, cluster, candidate.moleculeUUID);
    // The candidate's own UUID does not count, so a type already stored is not its own duplicate.
    // An unchanged copy has a new UUID but the same ion, cluster and molecule, so the original is
    // found and used in its place.
    const auto found = std::find_if(matching.begin(), matching.end(),
                                    [&](const ClusterType& type) { return type.uuid != candidate.uuid; });
    return found == matching.end() ? std::nullopt : std::optional(*found);
}

// The molecule is optional and must be tested before it is read; a type without one is logged as
// nil.
void ClusterCatalogViewModel::printDatabaseType(const ClusterType& type) const {
    log().debug("{} ({}): ion: {}, cluster: {}, molecule: {}", type.name, type.uuid.uuidString(),
                type.ionUUID.uuidString(), type.clusterUUID.uuidString(),
                type.moleculeUUID ? type.moleculeUUID->uuidString() : std::string("nil"));
}

} // namespace chemistryui
