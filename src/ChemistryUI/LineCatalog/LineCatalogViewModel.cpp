/*
 * Holds one line catalog open for editing: its rows, the selection, the filters and the edits not
 * yet saved. Loading fills rows_ from a library object; edits are recorded in changes_ and flagged
 * by catalogDidChange, and saving puts them onto the catalog as stored at that moment instead of
 * overwriting it. Commands announce their writes through the notification center, and the same
 * notices from other windows bring the lists and rows up to date here. A model has to come from
 * make, because its subscriptions need an owning shared pointer.
 */
#include "ChemistryUI/LineCatalog/LineCatalogViewModel.hpp"

#include <algorithm>
#include <any>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "Chemistry/Catalogs/CatalogRecord.hpp"
#include "Chemistry/Catalogs/CatalogSource.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypeLibrary.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "ChemistryUI/CatalogSelection/CatalogWriteChecks.hpp"
#include "ChemistryUI/Kit/SearchText.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistryui {

using chemistry::ClusterTypeLibrary;
using chemistry::LineTypeLibrary;

const platform::Logger& lineCatalogLog() {
    static const platform::Logger logger("ChemistryUI", "LineCatalogViewModel");
    return logger;
}

namespace {

// A list that cannot be read becomes an empty one with a warning in the log, so a failing database
// still lets the window open, with nothing in its pickers.
template <typename Read> chemistry::CatalogList listOrEmpty(Read read) {
    try {
        return read();
    } catch (const std::exception& error) {
        lineCatalogLog().warning("Failed to read the catalog list: {}", error.what());
        return {};
    }
}

/// Runs `task` on the main queue, after the notice that asks for it: its poster may hold the
/// database while it posts. Without a main queue (a tool, a test) no window follows.
void afterNotice(std::function<void()> task) {
    if (const auto queue = platform::installedMainQueue()) queue->execute(std::move(task));
}

// Only the identifier counts, not the name, so catalogs that share a name are still told apart.
bool listed(const chemistry::CatalogList& list, const platform::UUID& id) {
    return std::any_of(list.begin(), list.end(), [&id](const auto& entry) { return entry.second == id; });
}

} // namespace

// Two steps, because weak_from_this yields an empty pointer until a shared_ptr owns the object.
// Subscribing in the constructor would leave every sink with a pointer that never locks.
std::shared_ptr<LineCatalogViewModel> LineCatalogViewModel::make(std::optional<platform::UUID> lineCatalogID,
                                                                 Database database, customunits::IonType ionType,
                                                                 Options options) {
    std::shared_ptr<LineCatalogViewModel> model(
        new LineCatalogViewModel(lineCatalogID, std::move(database), ionType, options));
    model->subscribe();
    return model;
}

LineCatalogViewModel::LineCatalogViewModel(std::optional<platform::UUID> id, Database database,
                                           customunits::IonType ionType, Options options)
    : archive(options.archive), canEditDefault(options.canEditDefault), minimumAbundance(options.minimumAbundance),
      developer(options.developer), lineCatalogID(LineTypeLibrary::defaultLibraryUUID()),
      clusterCatalogID(ClusterTypeLibrary::defaultLibraryUUID()), selectedLineType(chemistry::LineType()),
      ionType(ionType), database(std::move(database)) {
    clusterCatalogMapping =
        listOrEmpty([] { return ClusterTypeLibrary::catalogList(chemistry::CatalogSource::dataBase); });
    // The member is named through this because the parameter of the same name hides it and has
    // already been moved from.
    lineCatalogMapping = listOrEmpty([this] { return LineTypeLibrary::catalogList(archive, this->database); });
    // An identifier that is not in the list is dropped, and the model stays on the default catalog
    // set above. Only the identifier is chosen here; the rows stay empty until a load.
    if (id && listed(lineCatalogMapping, *id)) lineCatalogID.send(*id);
}

// Clearing first keeps a second call from doubling the sinks. They hold weak pointers, since the
// model owns its subscriptions and strong ones would keep it alive for good.
void LineCatalogViewModel::subscribe() {
    subscriptions.clear();
    std::weak_ptr<LineCatalogViewModel> weak = weak_from_this();
    subscriptions.push_back(sortOrder.sink([weak](const std::vector<Comparator>& order) {
        if (const auto self = weak.lock()) self->sortRows(order);
    }));
    subscriptions.push_back(selectedRowID.sink([weak](const std::optional<platform::UUID>& id) {
        const auto self = weak.lock();
        // Clearing the selection changes nothing else: selectedLineType keeps the type it last
        // had.
        if (!self || !id) return;
        self->selectRow(id);
        self->scrollToSubject.send(*id);
    }));
    // The rows show the store's values: an edit in another window reaches them. The notice
    // comes on the main thread; a burst is applied once.
    subscriptions.push_back(chemistry::observeLineTypeChanges([weak](const std::set<platform::UUID>& changed) {
        if (const auto self = weak.lock()) self->lineTypesDidChange(changed);
    }));
    // Another window's save of this catalog reaches a window without unsaved edits: it lists the
    // catalog as stored, under its stored name. A window with edits keeps them; its own save puts
    // them onto the stored list. The pickers list the catalogs as stored: a rename or a new
    // catalog elsewhere shows.
    auto& center = platform::NotificationCenter::defaultCenter();
    subscriptions.push_back(
        center.addObserver(LineTypeLibrary::didChangeNotification(), [weak](const platform::Notification& notice) {
            // The pointer form of any_cast gives null when the notice carries no library. The
            // lists are then still read again, but the open catalog is not reloaded.
            const auto* posted = std::any_cast<std::shared_ptr<LineTypeLibrary>>(&notice.object);
            // The window's own writes keep its lists themselves.
            if (const auto self = weak.lock(); self && posted && *posted && *posted == self->lineCatalog) return;
            // The task holds the posted library itself, so it outlives the notice. The model is
            // locked a second time inside, as the window may close before the queue gets to it.
            afterNotice([weak, saved = posted ? *posted : nullptr] {
                const auto self = weak.lock();
                if (!self) return;
                self->refreshCatalogLists();
                // A catalog deleted elsewhere is no longer listed: the window keeps what it shows.
                if (saved && self->lineCatalog && saved != self->lineCatalog &&
                    saved->uuid() == self->lineCatalog->uuid() && !self->catalogDidChange.value() &&
                    listed(self->lineCatalogMapping, saved->uuid()))
                    self->showSavedCatalog();
            });
        }));
    // Only the pickers follow here; the cluster types already loaded stay as they are.
    subscriptions.push_back(
        center.addObserver(ClusterTypeLibrary::didChangeNotification(), [weak](const platform::Notification&) {
            afterNotice([weak] {
                if (const auto self = weak.lock()) self->refreshCatalogLists();
            });
        }));
}

// Reads both picker lists again and leaves the open catalog, its rows and its edits alone, so it
// can run while there are unsaved changes.
void LineCatalogViewModel::refreshCatalogLists() {
    clusterCatalogMapping =
        listOrEmpty([] { return ClusterTypeLibrary::catalogList(chemistry::CatalogSource::dataBase); });
    lineCatalogMapping = listOrEmpty([this] { return LineTypeLibrary::catalogList(archive, database); });
    objectWillChange.send({});
}

void LineCatalogViewModel::showSavedCatalog() {
    // An archive's catalog is the project's own, not the stored one.
    if (archive) return;
    // loadLineCatalog shows the first row's type but does not touch selectedRowID. The earlier
    // selection is therefore put back by hand, or moved to the first row when its type is no
    // longer in the catalog.
    const auto selected = selectedRowID.value();
    loadLineCatalog();
    if (row(selected))
        selectRow(selected);
    else if (selected)
        selectedRowID.send(rows_.empty() ? std::nullopt : std::optional(rows_.front().id()));
    // The load already sent this, but while lineCatalog was still the old object and before the
    // selection was settled; listeners hear it again with both in place.
    rowsDidChange.send({});
}

void LineCatalogViewModel::lineTypesDidChange(const std::set<platform::UUID>& uuids) {
    // Without a database there is nothing to compare the rows with.
    if (!database || uuids.empty()) return;
    bool changed = false;
    std::set<platform::UUID> gone;
    try {
        for (const auto& uuid : uuids) {
            const auto position =
                std::find_if(rows_.begin(), rows_.end(), [&uuid](const Row& r) { return r.id() == uuid; });
            // The notice names changed types from the whole database; those not in this catalog
            // are skipped.
            if (position == rows_.end()) continue;
            const auto stored = chemistry::readLineType(*database, uuid);
            if (!stored) {
                // Deleted from the database, and so from every stored catalog; a type this
                // window added and has not saved yet is not stored either, and stays.
                const bool unsaved = std::any_of(changes_.added.begin(), changes_.added.end(),
                                                 [&uuid](const auto& a) { return a.first.uuid == uuid && !a.second; });
                if (!unsaved) gone.insert(uuid);
                continue;
            }
            // The revision is taken even when update reports no difference, so the row then
            // carries the number of the stored value it was compared with.
            position->revision = stored->revision;
            if (!position->update(stored->value)) continue;
            changed = true;
            // The recorded addition has its own copy of the type. It has to follow the row,
            // because catalogToSave writes that copy when the type is not stored.
            for (auto& [type, wasStored] : changes_.added)
                if (type.uuid == uuid) type = position->lineType;
        }
    } catch (const std::exception& error) {
        showAlert(platform::Alert("Failed to load the line catalog!", error));
        return;
    }
    if (!gone.empty()) {
        // Removals wait until every read has succeeded: a failed read returns above without a row
        // taken out. The additions lose the same types, or the next save would consider them
        // again.
        std::erase_if(rows_, [&gone](const Row& r) { return gone.contains(r.id()); });
        std::erase_if(changes_.added, [&gone](const auto& a) { return gone.contains(a.first.uuid); });
        changed = true;
    }
    if (!changed) return;
    if (lineCatalog) {
        // The library object keeps a second list of the types, which copyCatalog copies from. It
        // is brought in line with the rows: deleted types leave, the others take the row's value.
        auto items = lineCatalog->catalogItems();
        std::erase_if(items, [&gone](const chemistry::LineType& t) { return gone.contains(t.uuid); });
        for (auto& item : items)
            if (const auto* r = row(item.uuid)) item = r->lineType;
        lineCatalog->setCatalogItems(std::move(items));
    }
    objectWillChange.send({});
    // A changed mass or name can move a row, and erasing rows has moved others in memory. sortRows
    // settles the order and sends the notice by which the table fetches new pointers.
    sortRows(sortOrder.value());
    const auto selected = selectedRowID.value();
    // selectedLineType is a copy, so it is sent again to show the new values. If the selected type
    // was deleted, the first row takes over: with rows A and B and B gone, A is selected; with no
    // rows left the selection is empty.
    if (const auto* r = row(selected))
        selectedLineType.send(r->lineType);
    else if (selected && gone.contains(*selected))
        selectedRowID.send(rows_.empty() ? std::nullopt : std::optional(rows_.front().id()));
}

void LineCatalogViewModel::sortRows(const std::vector<Comparator>& order) {
    // The first comparator that tells two rows apart decides, and later ones only break ties. With
    // an empty order no row goes before another, and the stable sort leaves the rows as they are.
    std::stable_sort(rows_.begin(), rows_.end(), [&order](const Row& a, const Row& b) {
        for (const auto& comparator : order)
            if (const int result = comparator.compare(a, b); result != 0) return result < 0;
        return false;
    });
    // Sent even if the order came out the same: sorting moves the Row values, so a pointer taken
    // earlier may now point at a different type.
    rowsDidChange.send({});
}

void LineCatalogViewModel::showAlert(platform::Alert shown) {
    // The alert has to be in place before the flag goes up, because the flag is what makes the
    // window present it.
    alert = std::move(shown);
    presentAlert.send(true);
}

// ---- Loading ----------------------------------------------------------------------------------

void LineCatalogViewModel::loadLineCatalog() {
    // Read before the items: a write that lands between the two reads cannot then mark older items
    // with the newer number. writeChanges keeps the same order.
    const auto revision = database ? chemistry::lineTypeRevision(*database) : 0;
    // Loading goes into a new object, so after a failure the window still has its catalog, rows
    // and unsaved edits.
    auto loaded = std::make_shared<LineTypeLibrary>();
    try {
        loaded->load(std::optional(lineCatalogID.value()), false,
                     archive ? chemistry::CatalogSource::archive : chemistry::CatalogSource::dataBase, database);
    } catch (const std::exception& error) {
        showAlert(platform::Alert("Failed to load the line catalog!", error));
        return;
    }
    const auto items = loaded->catalogItems();
    rows_.clear();
    rows_.reserve(items.size());
    std::vector<chemistry::LineType> mains;
    for (const auto& item : items) {
        rows_.emplace_back(item);
        rows_.back().revision = revision;
        // A type that does not say whether it is the main isotopologue counts as not being it.
        if (item.isMainIsotopologue.value_or(false)) mains.push_back(item);
    }
    // Sorting comes before the selection, so that front is the first row in the current order and
    // not the first one in the stored list.
    sortRows(sortOrder.value());
    mainIsotopologues.send(std::move(mains));
    if (!rows_.empty()) selectRow(rows_.front().id());
    lineCatalog = loaded;
    // A catalog without a link shows the default cluster catalog. This goes past
    // selectClusterCatalog, which would record the link as an edit.
    loadClusterCatalog(loaded->clusterCatalogUUID().value_or(ClusterTypeLibrary::defaultLibraryUUID()));
    windowTitle.send(loaded->name());
    // Loading discards whatever was unsaved, so a caller that wants to keep the edits must save or
    // ask before it gets here.
    changes_ = {};
    catalogDidChange.send(false);
}

void LineCatalogViewModel::selectLineCatalog(const std::optional<platform::UUID>& id) {
    if (!id) return;
    // The identifier is sent only when it differs, but the load below runs either way: choosing
    // the open catalog again returns it to its stored state.
    if (lineCatalogID.value() != *id) lineCatalogID.send(*id);
    loadLineCatalog();
}

// Returns the identifier of the cluster catalog now in effect: the one loaded, or after a failure
// the one shown before. The caller can thus compare the result without asking whether the load
// worked.
platform::UUID LineCatalogViewModel::loadClusterCatalog(const std::optional<platform::UUID>& id) {
    const auto wanted = id.value_or(ClusterTypeLibrary::defaultLibraryUUID());
    auto loaded = std::make_shared<ClusterTypeLibrary>();
    try {
        loaded->load(std::optional(wanted), false);
    } catch (const std::exception& error) {
        showAlert(platform::Alert("Failed to load the cluster catalog!", error));
        return clusterCatalogID.value();
    }
    clusterTypes.send(loaded->catalogItems());
    clusterCatalogID.send(loaded->uuid());
    return loaded->uuid();
}

void LineCatalogViewModel::selectClusterCatalog(const std::optional<platform::UUID>& id) {
    // The link is the catalog's own: a read-only catalog keeps the one it has.
    if (isReadOnly()) return;
    const auto linked = loadClusterCatalog(id);
    const auto current = lineCatalog ? lineCatalog->clusterCatalogUUID() : std::nullopt;
    // Compares with the catalog's own link, not with what is on show. A catalog without a link
    // shows the default one, yet picking that default still counts as an edit, since an empty link
    // and a set one differ.
    if (current == linked) return;
    if (lineCatalog) lineCatalog->setClusterCatalogUUID(linked);
    changes_.clusterCatalogUUID = std::optional(linked);
    catalogDidChange.send(true);
}

// ---- Rows -------------------------------------------------------------------------------------

std::vector<const LineCatalogViewModel::Row*> LineCatalogViewModel::filteredRows() const {
    const auto shown = ionType.value();
    const auto text = filter.value();
    std::vector<const Row*> found;
    found.reserve(rows_.size());
    for (const auto& row : rows_) {
        // The undefined ion type stands for no polarity filter and lets all rows through. With
        // anion chosen, a cation is passed over before its names are searched.
        if (shown != customunits::IonType::undefined && row.lineType.ionType != shown) continue;
        // The ion name is the short name once there is one: the formula still finds the type.
        if (!searchMatches(row.shortName(), text) && !searchMatches(row.ionName(), text) &&
            !searchMatches(row.lineType.ionFormula(), text))
            continue;
        // The pointers aim into rows_ and hold only until rows are sorted, added or erased;
        // callers fetch a new list after each rowsDidChange.
        found.push_back(&row);
    }
    return found;
}

const LineCatalogViewModel::Row* LineCatalogViewModel::row(const std::optional<platform::UUID>& id) const {
    if (!id) return nullptr;
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&id](const Row& r) { return r.id() == *id; });
    return found == rows_.end() ? nullptr : &*found;
}

void LineCatalogViewModel::selectRow(const std::optional<platform::UUID>& id) {
    // An identifier without a row leaves the type shown before.
    if (const auto* found = row(id)) selectedLineType.send(found->lineType);
}

// ---- Catalog commands -------------------------------------------------------------------------

void LineCatalogViewModel::post(const std::string& name) const {
    if (!lineCatalog) return;
    // Observers cast the object to a shared pointer of this library type and compare it with their
    // own lineCatalog to know their own writes. A command that swaps the catalog must therefore do
    // so before it posts.
    platform::NotificationCenter::defaultCenter().post(name, {{"UUID", std::any(lineCatalog->uuid())}},
                                                       std::any(lineCatalog));
}

bool LineCatalogViewModel::isStored(const platform::UUID& uuid) const {
    return database && chemistry::lineType(*database, uuid).has_value();
}

// Builds the catalog to write by replaying this window's edits on the stored list. If the window
// read A and B, another window has since added C, and this one removed A and added D, the result
// holds B, C and D. Needs an open catalog and changes nothing in the model.
std::shared_ptr<LineTypeLibrary> LineCatalogViewModel::catalogToSave() const {
    std::shared_ptr<LineTypeLibrary> target;
    std::vector<chemistry::LineType> items;
    if (database && chemistry::containsLineTypeLibrary(*database, lineCatalog->uuid())) {
        target = std::make_shared<LineTypeLibrary>();
        target->load(std::optional(lineCatalog->uuid()), false, chemistry::CatalogSource::dataBase, database);
        items = target->catalogItems();
    } else {
        // Not stored (an archive's catalog, or deleted meanwhile): the window's catalog is all there is.
        target = lineCatalog->copy();
        // The rows already include this window's additions, so the loop over them below finds them
        // listed and adds none twice.
        for (const auto& r : rows_) items.push_back(r.lineType);
    }
    const auto listed = [&items](const platform::UUID& uuid) {
        return std::any_of(items.begin(), items.end(), [&uuid](const auto& type) { return type.uuid == uuid; });
    };
    // Removals go before additions, so a type found in both records ends up in the catalog.
    std::erase_if(items, [this](const chemistry::LineType& type) {
        return std::find(changes_.removed.begin(), changes_.removed.end(), type.uuid) != changes_.removed.end();
    });
    for (const auto& [type, wasStored] : changes_.added) {
        if (listed(type.uuid)) continue;
        // A stored type goes in with its stored values, not this window's copy. One that was
        // stored when added but is missing now was deleted elsewhere and is left out; one that was
        // never stored goes in from the copy.
        if (auto stored = database ? chemistry::lineType(*database, type.uuid) : std::nullopt)
            items.push_back(std::move(*stored));
        else if (!wasStored)
            items.push_back(type);
    }
    // The saved order is by rising mass, whatever order the window shows; types of equal mass keep
    // their places.
    std::stable_sort(items.begin(), items.end(),
                     [](const chemistry::LineType& a, const chemistry::LineType& b) { return a.mass() < b.mass(); });
    target->setCatalogItems(std::move(items));
    // Only settings changed in this window are applied, so the others keep what is stored,
    // including a change made by another window.
    if (changes_.clusterCatalogUUID) target->setClusterCatalogUUID(*changes_.clusterCatalogUUID);
    if (changes_.isDefault) target->setIsDefault(*changes_.isDefault);
    if (changes_.privateAccess) target->setPrivateAccess(*changes_.privateAccess);
    return target;
}

void LineCatalogViewModel::save() {
    if (!lineCatalog) return;
    // The first notice goes out before the write. If the write throws, showSaved is skipped, and
    // with it the second notice and the clearing of the edits.
    post(LineTypeLibrary::willChangeNotification());
    showSaved(writeChanges());
}

// Writes and returns what was written without touching the window's state. addCatalog depends on
// that: it calls this inside a larger write that may still fail as a whole.
LineCatalogViewModel::Written LineCatalogViewModel::writeChanges() {
    const auto revision = database ? chemistry::lineTypeRevision(*database) : 0;
    const auto target = catalogToSave();
    requireWritten(target->save(std::nullopt, false, database), "line catalog", target->name());
    return {target, revision};
}

void LineCatalogViewModel::showSaved(const Written& written) {
    const auto revision = written.revision;
    // Replaced before the notice is posted, so that this model's own observer recognises the
    // object and does not reload.
    lineCatalog = written.catalog;
    post(LineTypeLibrary::didChangeNotification());
    lineCatalogLog().notice("Saved line catalog {} ({})", lineCatalog->name(), lineCatalog->uuid().uuidString());
    // The rows show the catalog as saved, with what others changed meanwhile.
    rows_.clear();
    for (const auto& item : lineCatalog->catalogItems()) {
        rows_.emplace_back(item);
        rows_.back().revision = revision;
    }
    sortRows(sortOrder.value());
    // The selected identifier stays, but its stored values may be newer than those shown, so the
    // type is sent again.
    if (const auto* selected = row(selectedRowID.value())) selectedLineType.send(selected->lineType);
    changes_ = {};
    catalogDidChange.send(false);
}

// Answers true when nothing needed writing as well, so a caller that closes after a save can go
// on. A failure becomes an alert and false, and the edits remain.
bool LineCatalogViewModel::saveCatalog() {
    // Saving without a change writes nothing: the catalog's revision rises only with a change.
    if (!lineCatalog || !catalogDidChange.value()) return true;
    try {
        save();
        return true;
    } catch (const std::exception& error) {
        lineCatalogLog().error("Failed to save line catalog {}: {}", lineCatalog->name(), platform::alertMessage(error));
        showAlert(platform::Alert("Failed to save line catalog " + lineCatalog->name(), error));
        return false;
    }
}

// addCatalog may call this maker twice, and each call draws a new random identifier; only the last
// object made is written.
void LineCatalogViewModel::newCatalog() {
    addCatalog(
        [] {
            auto created = std::make_shared<LineTypeLibrary>();
            created->setName("New Catalog");
            created->setUUID(platform::UUID::random());
            created->setVersion(3.2f);
            created->setRevision(1);
            return created;
        },
        false);
}

void LineCatalogViewModel::copyCatalog() {
    if (!lineCatalog) return;
    addCatalog(
        [this] {
            // Reads lineCatalog at the time of the call, not when the command began. addCatalog
            // uses this to have the copy made from the catalog it has just saved.
            auto copied = std::make_shared<LineTypeLibrary>();
            copied->copy(*lineCatalog);
            // Named apart from every listed catalog: a second copy of Default is not a second "Default Copy".
            copied->setName(copyName(listOrEmpty([this] { return LineTypeLibrary::catalogList(archive, database); }),
                                     lineCatalog->name()));
            copied->setUUID(platform::UUID::random());
            // A catalog is also found by its identifier (a project without the catalog's UUID, its
            // archive file): the copy must not answer for the original.
            copied->setIdentifier(chemistry::newCatalogIdentifier());
            copied->setVersion(3.2f);
            copied->setRevision(1);
            // A copy of a default catalog is an ordinary one, so isReadOnly does not hold it back
            // from being edited.
            copied->setIsDefault(false);
            return copied;
        },
        true);
}

void LineCatalogViewModel::addCatalog(const std::function<std::shared_ptr<LineTypeLibrary>()>& make, bool copied) {
    // This first object gives the name for the write and the error messages. Without unsaved edits
    // it is also the one stored.
    auto made = make();
    // The changed catalog is saved with the new one, in one write: both land, or neither (and the
    // changes stay unsaved).
    const bool saveFirst = lineCatalog && catalogDidChange.value();
    // Tells the handler below how far the write got: still empty after a failure means the edits
    // could not be saved, set means the new catalog could not.
    std::optional<Written> saved;
    if (saveFirst) post(LineTypeLibrary::willChangeNotification());
    try {
        // Only the writes hold the database: what the windows hear follows the commit.
        asOneWrite(database, "the catalog \"" + made->name() + "\"", [&] {
            if (saveFirst) {
                saved = writeChanges();
                // A copy holds the catalog as just saved, under the name the write was asked with.
                const auto held = std::exchange(lineCatalog, saved->catalog);
                const auto name = made->name();
                made = make();
                // The maker works out a name again and might find a different one, so the name
                // already announced is set over it.
                made->setName(name);
                lineCatalog = held;
            }
            requireWritten(made->save(std::nullopt, false, database), "line catalog", made->name());
        });
        // The window takes over the saved state only after both catalogs are committed; done
        // inside the write, a later failure would have cleared edits that were never stored.
        if (saved) showSaved(*saved);
        if (copied)
            lineCatalogLog().notice("Copied line types library {} ({})", lineCatalog->name(),
                                    lineCatalog->uuid().uuidString());
        else
            lineCatalogLog().notice("Created new line types library {} ({})", made->name(), made->uuid().uuidString());
        lineCatalogMapping = LineTypeLibrary::catalogList(archive, database);
    } catch (const std::exception& error) {
        // Nothing of the command stays written: the changes stay unsaved.
        if (saveFirst && !saved) {
            lineCatalogLog().error("Failed to save line catalog {}: {}", lineCatalog->name(), platform::alertMessage(error));
            showAlert(platform::Alert("Failed to save line catalog " + lineCatalog->name(), error));
        } else if (copied) {
            lineCatalogLog().error("Failed to save line copied catalog {}: {}", made->name(), platform::alertMessage(error));
            showAlert(platform::Alert("Failed to save copied catalog " + made->name(), error));
        } else {
            lineCatalogLog().error("Failed to save new catalog {}: {}", made->name(), platform::alertMessage(error));
            showAlert(platform::Alert("Failed to save new catalog " + made->name(), error));
        }
        return;
    }
    objectWillChange.send({});
    // Loading makes the new catalog lineCatalog, which is the object the notice below carries.
    selectLineCatalog(made->uuid());
    // The other windows' pickers list it too.
    post(LineTypeLibrary::didChangeNotification());
}

// Renames at once, without waiting for Save. Unsaved edits are neither written nor dropped when
// the catalog is stored, and catalogDidChange is left alone.
void LineCatalogViewModel::renameCatalog(const std::optional<std::string>& typed) {
    const auto name = trimmedCatalogName(typed);
    if (!lineCatalog || !name) return;
    // The catalog's own identifier is passed along so that its present name does not count as
    // taken.
    if (nameTakenByAnother(lineCatalogMapping, *name, lineCatalog->uuid())) {
        lineCatalogLog().error("Name is already in use.");
        showAlert(platform::Alert("Failed to rename line catalog " + lineCatalog->name(),
                                 std::optional(nameInUseMessage(*name))));
        return;
    }
    const auto previous = lineCatalog->name();
    lineCatalog->setName(*name);
    post(LineTypeLibrary::willChangeNotification());
    try {
        // Only the name: the stored catalog as it is now, not this window's copy of its items.
        auto renamed = lineCatalog;
        // A catalog that is not stored has no version to load, so the window's own object is saved
        // whole.
        if (database && chemistry::containsLineTypeLibrary(*database, lineCatalog->uuid())) {
            renamed = std::make_shared<LineTypeLibrary>();
            renamed->load(std::optional(lineCatalog->uuid()), false, chemistry::CatalogSource::dataBase, database);
            renamed->setName(*name);
        }
        requireWritten(renamed->save(std::nullopt, false, database), "line catalog", previous);
        post(LineTypeLibrary::didChangeNotification());
        lineCatalogLog().notice("Renamed library to {} ({})", *name, lineCatalog->uuid().uuidString());
        lineCatalogMapping = LineTypeLibrary::catalogList(archive, database);
        // The title otherwise changes only on a load, and a rename does not load.
        windowTitle.send(*name);
        objectWillChange.send({});
    } catch (const referencedatabase::WriteMustWait&) {
        // Handed back to be asked again: until then the catalog keeps the name it is stored under.
        lineCatalog->setName(previous);
        throw;
    } catch (const std::exception& error) {
        // Nothing was stored under the new name.
        lineCatalog->setName(previous);
        lineCatalogLog().error("Failed to rename line catalog {}: {}", *name, platform::alertMessage(error));
        showAlert(platform::Alert("Failed to rename line catalog " + *name, error));
    }
}

// Deletes the open catalog and moves on to its neighbour in the list, dropping unsaved edits with
// it. A failure leaves the window where it was.
void LineCatalogViewModel::deleteCatalog() {
    if (!lineCatalog) return;
    const auto& list = lineCatalogMapping;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [this](const auto& entry) { return entry.second == lineCatalogID.value(); });
    // Another window or program deleted it meanwhile: said, rather than nothing.
    if (!archive && deletedSinceRead(*lineCatalog, [this] { return LineTypeLibrary::catalogList(false, database); })) {
        lineCatalogLog().error("Failed to delete line catalog {}: deleted since it was read", lineCatalog->name());
        showAlert(deletedSinceReadAlert("Failed to delete line catalog " + lineCatalog->name(), "line catalog",
                                        lineCatalog->name()));
        return;
    }
    if (found == list.end()) return;
    const auto position = std::size_t(found - list.begin());
    // The one after takes its place, and after the last comes the first: in A, B, C, deleting B
    // opens C and deleting C opens A. This is worked out before the list is read again below,
    // which would invalidate found.
    const auto next = position + 1 < list.size() ? list[position + 1].second : list.front().second;
    try {
        LineTypeLibrary::delete_(lineCatalog, false, database);
        // The other windows' pickers and documents follow a deletion as they follow a rename.
        post(LineTypeLibrary::didChangeNotification());
        lineCatalogMapping = LineTypeLibrary::catalogList(archive, database);
    } catch (const std::exception& error) {
        lineCatalogLog().error("Failed to delete line catalog {}: {}", lineCatalog->name(), platform::alertMessage(error));
        showAlert(platform::Alert("Failed to delete line catalog " + lineCatalog->name(), error));
        return;
    }
    objectWillChange.send({});
    selectLineCatalog(next);
}

bool LineCatalogViewModel::isDefault() const { return lineCatalog && lineCatalog->isDefault(); }

void LineCatalogViewModel::setIsDefault(bool value) {
    // A catalog that cannot be saved takes no change: it would only keep the window from closing.
    if (isReadOnly()) return;
    if (lineCatalog) lineCatalog->setIsDefault(value);
    // Recorded as well as set, because catalogToSave begins with the stored catalog: a value set
    // only on lineCatalog would be lost on saving. setPrivateAccess works the same way.
    changes_.isDefault = value;
    catalogDidChange.send(true);
}

bool LineCatalogViewModel::privateAccess() const { return lineCatalog && lineCatalog->privateAccess(); }

void LineCatalogViewModel::setPrivateAccess(bool value) {
    if (isReadOnly()) return;
    if (lineCatalog) lineCatalog->setPrivateAccess(value);
    changes_.privateAccess = value;
    catalogDidChange.send(true);
}

// All three conditions must hold: a default catalog can be edited when the options allow it or in
// developer mode, and one that is not default is never read-only. Without a catalog the answer is
// false.
bool LineCatalogViewModel::isReadOnly() const { return isDefault() && !canEditDefault && !developer; }

std::string LineCatalogViewModel::catalogDescription() const {
    if (!lineCatalog) return {};
    std::string text = "ID: " + lineCatalog->identifier();
    // The second part appears only when the catalog has such a name, as in "ID: water IDL Name:
    // WATER"; otherwise the text ends after the identifier.
    if (const auto nameIDL = lineCatalog->nameIDL()) text += " IDL Name: " + *nameIDL;
    return text;
}

} // namespace chemistryui
