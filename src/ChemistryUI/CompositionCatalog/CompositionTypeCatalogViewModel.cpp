#include "ChemistryUI/CompositionCatalog/CompositionTypeCatalogViewModel.hpp"

#include <algorithm>
#include <any>

#include "Chemistry/Database/Compositions/ReferenceDatabaseCompositionTypes.hpp"
#include "ChemistryUI/CatalogSelection/CatalogWriteChecks.hpp"
#include "ChemistryUI/Kit/CatalogRowEditing.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistryui {

using chemistry::CompositionType;
using chemistry::CompositionTypeLibrary;

namespace {

const platform::Logger& log() {
    static const platform::Logger logger("ChemistryUI", "CompositionTypeLibrary");
    return logger;
}

} // namespace

CompositionTypeCatalogViewModel::CompositionTypeCatalogViewModel(
    std::optional<platform::UUID> catalogID, std::shared_ptr<referencedatabase::ReferenceDatabase> database,
    bool archive, bool canEditDefault)
    : archive(archive), canEditDefault(canEditDefault), database(std::move(database)),
      compositionTypesCatalogID(catalogID.value_or(CompositionTypeLibrary::defaultLibraryUUID())),
      selectedCompositionType(CompositionType()) {
    // Each flag is delivered once on subscription: no catalog is held yet, and the window counts
    // as changed until its first load.
    // A read-only catalog takes no change: it would only be stored on the shipped one.
    subscriptions_.push_back(privateAccess.publisher().removeDuplicates().sink([this](bool value) {
        if (isReadOnly()) return;
        if (catalog_) catalog_->setPrivateAccess(value);
        catalogDidChange.send(true);
    }));
    subscriptions_.push_back(isDefault.publisher().removeDuplicates().sink([this](bool value) {
        if (isReadOnly()) return;
        if (catalog_) catalog_->setIsDefault(value);
        catalogDidChange.send(true);
    }));
    subscriptions_.push_back(selectedRowID.sink([this](const std::optional<platform::UUID>& id) {
        if (id) scrollToSubject.send(*id);
    }));
    // The rows show the store's values: an edit in another window reaches them. The notice comes
    // on the main thread; a burst is applied once.
    subscriptions_.push_back(chemistry::observeCompositionTypeChanges(
        [this](const std::set<platform::UUID>& changed) { compositionTypesDidChange(changed); }));
    // The window's picker saves the held catalog itself (its Save button): the rows then show the
    // catalog as stored, as after save(), which reads it back on its own. Another window's save of
    // it reaches a window without unsaved edits as well; one with edits keeps them.
    subscriptions_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        CompositionTypeLibrary::didChangeNotification(), [this](const platform::Notification& notice) {
            const auto* saved = std::any_cast<std::shared_ptr<CompositionTypeLibrary>>(&notice.object);
            if (saving_ || !saved || !*saved || !catalog_) return;
            if (*saved == catalog_ || ((*saved)->uuid() == catalog_->uuid() && !catalogDidChange.value()))
                showSavedCatalog();
        }));
}

void CompositionTypeCatalogViewModel::readFromStore(CompositionTypeCatalogTableRow& row) const {
    if (!followsStore()) return;
    if (auto stored = chemistry::readCompositionType(*database, row.id())) {
        row.compositionType = std::move(stored->value);
        row.revision = stored->revision;
    } else {
        // Not stored (yet): what it holds was read by nobody, and refuses no write.
        row.revision = chemistry::compositionTypeRevision(*database);
    }
}

void CompositionTypeCatalogViewModel::compositionTypesDidChange(const std::set<platform::UUID>& uuids) {
    if (!followsStore() || uuids.empty()) return;
    const auto others = OwnWrite::others(uuids, writing_);
    bool changed = false;
    try {
        changed = rowsFollowStore(
            rows.value(), catalog_.get(), others,
            [this](const platform::UUID& uuid) { return chemistry::readCompositionType(*database, uuid); },
            &CompositionTypeCatalogTableRow::compositionType);
    } catch (const std::exception& error) {
        raise(platform::Alert("Failed to load database types", error));
        return;
    }
    if (!changed) return;
    rows.send(rows.value());
    if (const auto r = row(selectedRowID.value())) selectedCompositionType.send(r->compositionType);
}

bool CompositionTypeCatalogViewModel::isReadOnly() const {
    if (!catalog_ || canEditDefault) return false;
    return catalog_->isDefault() || catalog_->uuid() == CompositionTypeLibrary::defaultLibraryUUID();
}

void CompositionTypeCatalogViewModel::raise(platform::Alert alert) {
    this->alert = std::move(alert);
    presentAlert.send(true);
}

void CompositionTypeCatalogViewModel::load(const std::shared_ptr<CompositionTypeLibrary>& catalog) {
    if (!catalog) return;
    CompositionTypeRows loaded;
    for (auto& type : catalog->catalogItems()) {
        loaded.push_back(std::make_shared<CompositionTypeCatalogTableRow>(type));
        try {
            readFromStore(*loaded.back());
        } catch (const std::exception& error) {
            // The catalog's own copy is shown: its edits are checked against the oldest revision.
            log().warning("The stored composition type {} cannot be read: {}", type.name, error.what());
        }
    }
    rows.send(loaded);
    selectedRowID.send(loaded.empty() ? std::nullopt : std::optional(loaded.front()->id()));
    // Not yet the held catalog: the flag's subscriber must not write it back.
    catalog_.reset();
    privateAccess.send(catalog->privateAccess());
    catalog_ = catalog;
    catalogDidChange.send(false);
}

void CompositionTypeCatalogViewModel::writeRows(CompositionTypeLibrary& catalog) const {
    std::vector<CompositionType> items;
    for (const auto& r : rows.value()) items.push_back(r->compositionType);
    catalog.setCatalogItems(std::move(items));
}

void CompositionTypeCatalogViewModel::post(const std::string& name) const {
    if (!catalog_) return;
    platform::NotificationCenter::defaultCenter().post(name, {{"UUID", std::any(catalog_->uuid())}},
                                                       std::any(catalog_));
}

bool CompositionTypeCatalogViewModel::save() {
    if (!catalog_) return true;
    writeRows(*catalog_);
    // Unset however the save ends, a hand-back to be asked again included: the window follows
    // other windows' saves again.
    struct Saving {
        bool& flag;
        explicit Saving(bool& flag) : flag(flag) { flag = true; }
        ~Saving() { flag = false; }
    } saving(saving_);
    post(CompositionTypeLibrary::willChangeNotification());
    bool saved = true;
    std::optional<platform::Alert> leftOut;
    try {
        // The save writes what this window changed onto the catalog as stored now.
        requireWritten(catalog_->save(std::nullopt, archive), "composition type catalog", catalog_->name());
        leftOut = leftOutOfSaveAlert("composition type catalog", *catalog_);
    } catch (const std::exception& error) {
        log().error("Failed to save composition type catalog: {}", error.what());
        raise(platform::Alert("Failed to save composition type catalog", error));
        saved = false;
    }
    post(CompositionTypeLibrary::didChangeNotification());
    saving_ = false;
    if (saved) showSavedCatalog();
    if (leftOut) raise(std::move(*leftOut));
    return saved;
}

void CompositionTypeCatalogViewModel::showSavedCatalog() {
    // The rows show the catalog as saved, with what other windows saved meanwhile; the selection stays.
    if (archive || !catalog_) return;
    // The catalog object stays (the picker holds it too): it takes the stored values.
    const auto held = catalog_;
    if (!readSavedCatalogBack(*held, "composition type catalog", log())) return;
    const auto selected = selectedRowID.value();
    load(held);
    if (row(selected)) select(selected);
}

void CompositionTypeCatalogViewModel::select(const std::optional<platform::UUID>& rowID) {
    const auto found = row(rowID);
    if (!found) return;
    // The type first: who hears the identifier finds the two in step.
    selectedCompositionType.send(found->compositionType);
    selectedRowID.send(rowID);
}

std::shared_ptr<CompositionTypeCatalogTableRow>
CompositionTypeCatalogViewModel::row(const std::optional<platform::UUID>& id) const {
    if (!id) return nullptr;
    const auto& all = rows.value();
    const auto found = std::find_if(all.begin(), all.end(), [&](const auto& r) { return r->id() == *id; });
    return found == all.end() ? nullptr : *found;
}

void CompositionTypeCatalogViewModel::removeCompositionType(const std::optional<platform::UUID>& rowID) {
    if (!rowID || isReadOnly()) return;
    auto all = rows.value();
    const auto found = std::find_if(all.begin(), all.end(), [&](const auto& r) { return r->id() == *rowID; });
    if (found == all.end()) return;
    const auto index = static_cast<std::size_t>(found - all.begin());
    all.erase(found);
    std::optional<platform::UUID> next;
    if (!all.empty()) next = all[std::min(index, all.size() - 1)]->id();
    rows.send(std::move(all));
    selectedRowID.send(next);
    catalogDidChange.send(true);
}

void CompositionTypeCatalogViewModel::addCompositionType(const CompositionType& type) {
    if (isReadOnly()) return;
    insertCatalogRowAfterSelection<CompositionTypeCatalogTableRow>(*this, type);
}

void CompositionTypeCatalogViewModel::updateCompositionType(const CompositionType& type) {
    const auto r = row(type.uuid);
    if (!r) return;
    if (auto refused = updateCompositionType(type, r->compositionType, r->revision)) raise(std::move(*refused));
}

std::optional<platform::Alert> CompositionTypeCatalogViewModel::updateCompositionType(const CompositionType& type,
                                                                                      const CompositionType& read,
                                                                                      std::uint64_t revision) {
    // The read-only catalog's types are the shipped ones: the database keeps them as they are.
    if (isReadOnly()) return std::nullopt;
    std::optional<platform::Alert> refused;
    std::uint64_t storedAt = revision;
    takeBackEdit(
        *this, type,
        [&](const CompositionType& edited) {
            auto stored = updateInDatabase(read, edited, revision);
            storedAt = stored.revision;
            return std::move(stored.value);
        },
        [this, &storedAt](const platform::UUID& id) {
            if (const auto r = row(id)) r->revision = storedAt;
            select(id);
        },
        [&refused](const std::exception& error) { refused = platform::Alert("Failed to write edited type", error); });
    return refused;
}

chemistry::StoredCompositionType CompositionTypeCatalogViewModel::updateInDatabase(const CompositionType& read,
                                                                                   const CompositionType& type,
                                                                                   std::uint64_t revision) {
    log().debug("update composition type: {}", type.name);
    const OwnWrite own(writing_, type.uuid);
    try {
        // Only what the editor changed: what another window changed meanwhile stays.
        chemistry::writeCompositionTypeEdit(*database, read, type, revision);
        if (auto stored = chemistry::readCompositionType(*database, type.uuid)) return std::move(*stored);
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        throw LineTypeMaintenanceError::databaseError("Failed to update " + type.name + " in reference database",
                                                      error);
    }
    return {type, revision};
}

void CompositionTypeCatalogViewModel::moveRows(const std::vector<std::size_t>& from, std::size_t to) {
    auto all = rows.value();
    if (from.empty() || to > all.size() || isReadOnly()) return;
    CompositionTypeRows moved;
    CompositionTypeRows kept;
    std::size_t target = to;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (std::find(from.begin(), from.end(), i) != from.end()) {
            moved.push_back(all[i]);
            if (i < to) --target;
        } else {
            kept.push_back(all[i]);
        }
    }
    if (moved.empty()) return;
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(target), moved.begin(), moved.end());
    rows.send(std::move(kept));
    catalogDidChange.send(true);
}

CompositionTypeEditorRequest CompositionTypeCatalogViewModel::addDialog() {
    std::weak_ptr<CompositionTypeCatalogViewModel> weak = weak_from_this();
    return {CompositionType(), false,
            [weak](const CompositionType& made) {
                if (const auto self = weak.lock()) self->addCompositionType(made);
            },
            "Add Composition Type"};
}

CompositionTypeEditorRequest CompositionTypeCatalogViewModel::editDialog(const CompositionType& type) {
    std::weak_ptr<CompositionTypeCatalogViewModel> weak = weak_from_this();
    // The editor's changes are what it changed of the row it opened on, read at the row's revision.
    const auto r = row(type.uuid);
    const auto read = r ? r->compositionType : type;
    const auto revision = r ? r->revision : std::uint64_t{0};
    return {read, false,
            [weak, read, revision](const CompositionType& edited) -> std::optional<platform::Alert> {
                if (const auto self = weak.lock()) return self->updateCompositionType(edited, read, revision);
                return std::nullopt;
            },
            "Edit Composition Type"};
}

CompositionTypeEditorRequest CompositionTypeCatalogViewModel::editCopyDialog(const CompositionType& type) {
    CompositionType copy = type;
    copy.uuid = platform::UUID::random();
    copy.name = type.name + " Copy";
    std::weak_ptr<CompositionTypeCatalogViewModel> weak = weak_from_this();
    return {std::move(copy), false,
            [weak](const CompositionType& made) {
                if (const auto self = weak.lock()) self->addCompositionType(made);
            },
            "Edit Copied Composition Type"};
}

CompositionTypeSelectionRequest CompositionTypeCatalogViewModel::compositionTypeSelection() {
    std::vector<CompositionType> stored;
    try {
        stored = chemistry::allCompositionTypes(*database);
    } catch (const std::exception& error) {
        raise(platform::Alert("Failed to load database types", error));
        stored.clear();
    }
    std::weak_ptr<CompositionTypeCatalogViewModel> weak = weak_from_this();
    auto panel = std::make_shared<CompositionTypeSelectionViewModel>(
        std::nullopt, std::nullopt, true, std::vector<CompositionType>{}, std::move(stored), "Add Composition Type",
        nullptr);
    // A refusal is said over the panel the user still looks at, not behind it in the window.
    panel->deleteType = [weak, shown = std::weak_ptr(panel)](const platform::UUID& uuid) {
        const auto self = weak.lock();
        return !self || self->deleteTypeInDatabase(uuid, [shown](platform::Alert refusal) {
            if (const auto panel = shown.lock()) panel->alert.send(std::move(refusal));
        });
    };
    panel->askDeletion = [weak](const platform::UUID& uuid) -> std::optional<TypeDeletionQuestion> {
        if (const auto self = weak.lock()) return self->deletionQuestion(uuid);
        return std::nullopt;
    };
    return {std::move(panel), [weak](const std::optional<CompositionType>& chosen) {
                if (const auto self = weak.lock()) self->addDatabaseType(chosen);
            }};
}

void CompositionTypeCatalogViewModel::addDatabaseType(const std::optional<CompositionType>& type) {
    if (!type || isReadOnly()) return;
    // The panel's copy may be older than the store's: the row shows the stored type as read now.
    CompositionTypeCatalogTableRow shown(*type);
    try {
        readFromStore(shown);
    } catch (const std::exception& error) {
        raise(platform::Alert("Failed to load database types", error));
        return;
    }
    appendCatalogRow<CompositionTypeCatalogTableRow>(*this, catalog_.get(), shown.compositionType);
    if (const auto r = row(shown.id())) r->revision = shown.revision;
}

std::optional<TypeDeletionQuestion> CompositionTypeCatalogViewModel::deletionQuestion(const platform::UUID& uuid) {
    try {
        const auto stored = chemistry::compositionType(*database, uuid);
        if (!stored) return std::nullopt;
        // The documents name no composition type: its catalogs are what uses it.
        return typeDeletionQuestion(stored->name, "composition catalog",
                                    chemistry::compositionTypeLibrariesListing(*database, uuid), {}, "");
    } catch (const std::exception& error) {
        // Unread, the uses are unknown: the deletion is not offered blind.
        return TypeDeletionQuestion{"Delete the composition type from the reference database?",
                                    "What uses it could not be read: " + platform::alertMessage(error) +
                                        " This cannot be undone."};
    }
}

bool CompositionTypeCatalogViewModel::deleteTypeInDatabase(const platform::UUID& uuid,
                                                           const std::function<void(platform::Alert)>& refuse) {
    try {
        const auto stored = chemistry::compositionType(*database, uuid);
        // A UUID that no stored type has deletes nothing.
        const CompositionType type = stored ? *stored : CompositionType();
        log().debug("delete composition type {} in DB", type.name);
        chemistry::deleteCompositionType(*database, type);
        return true;
    } catch (const std::exception& error) {
        platform::Alert refusal("Failed to delete type", error);
        refuse ? refuse(std::move(refusal)) : raise(std::move(refusal));
        return false;
    }
}

} // namespace chemistryui
