#pragma once

// The model behind the catalog picker of the chemistry windows, for one catalog kind K: the
// selectable catalogs, the picked catalog's identifier and the loaded catalog object, and the
// six catalog commands (load, save, new, copy, rename, delete). Every command goes through the
// kind's own storage operations, writes its log line and ends a failure in `alert`; none throws
// to its caller. Writes of the loaded catalog are announced with the kind's will-change and
// did-change notifications on the default centre (object: the catalog; user info {"UUID"}).
//
//     auto model = std::make_shared<CatalogSelectionModel<chemistry::Target>>(std::nullopt, false,
//                                                                            [](const auto& target) { ... });
//     model->load();
//     model->copyCatalog();
//
// Main thread only; the catalog objects guard their own properties.

#include <algorithm>
#include <cctype>
#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Chemistry/Catalogs/CatalogRecord.hpp"
#include "Chemistry/Catalogs/TypeCatalog.hpp"
#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "ChemistryUI/CatalogSelection/CatalogCommandTexts.hpp"
#include "ChemistryUI/CatalogSelection/CatalogSelectionState.hpp"
#include "ChemistryUI/CatalogSelection/CatalogWriteChecks.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistryui {

/// A catalog kind the picker can work on: the shared catalog operations plus the kind's lookup
/// by UUID, its list, its delete and its copy.
template <typename K>
concept SelectableCatalog = chemistry::TypeCatalog<K> &&
    requires(K& catalog, const K& other, const std::shared_ptr<K>& pointer, const std::optional<platform::UUID>& uuid) {
        { K::withUUID(uuid, chemistry::CatalogSource::dataBase) } -> std::convertible_to<std::shared_ptr<K>>;
        { K::catalogList(chemistry::CatalogSource::dataBase) } -> std::convertible_to<chemistry::CatalogList>;
        K::delete_(pointer, false);
        { K::copying(other, true) } -> std::convertible_to<std::shared_ptr<K>>;
        catalog.save(std::optional<std::string>(), false);
    };

namespace detail {
/// One logger per category and process.
const platform::Logger& catalogCommandLog(const std::string& category);
/// A text of CatalogCommandTexts with its four arguments.
std::string commandText(const std::string& text, std::string_view displayName, std::string_view name,
                        std::string_view uuid, std::string_view error = {});
} // namespace detail

template <SelectableCatalog K>
class CatalogSelectionModel : public CatalogSelectionState {
public:
    /// The owner's hook, called with the catalog just before it is written.
    using SaveAction = std::function<void(K&)>;
    using OnLoad = std::function<void(const std::shared_ptr<K>&)>;

    /// No catalog is loaded yet; `catalogID` is the given one or the kind's default, the list
    /// the kind's catalogs in the reference database (empty, silently, when it cannot be read).
    CatalogSelectionModel(std::optional<platform::UUID> catalogID, bool archive, OnLoad onLoad,
                          CatalogCommandTexts texts = CatalogCommandTexts::selection())
        : CatalogSelectionState(catalogID.value_or(K::defaultLibraryUUID())), archive(archive),
          onLoad(std::move(onLoad)), texts_(std::move(texts)) {
        try {
            catalogMapping_ = sortedList();
        } catch (const std::exception&) {
            catalogMapping_.clear();
        }
        // The picker lists the catalogs as stored: a rename or a new catalog in another window
        // shows. A list that cannot be read stays as it was read last.
        // The list is read after the notice, on the main queue: a poster may hold the database
        // while it posts.
        listObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
            K::didChangeNotification(), [this, alive = std::weak_ptr<bool>(alive_)](const platform::Notification& notice) {
                // The model's own writes refresh the list themselves.
                const auto* written = std::any_cast<std::shared_ptr<K>>(&notice.object);
                if (written && *written && *written == catalog_) return;
                auto refresh = [this, alive] {
                    if (!alive.lock()) return;
                    try {
                        catalogMapping_ = sortedList();
                    } catch (const std::exception&) {
                        return;
                    }
                    objectWillChange.send({});
                };
                // Without a main queue (a tool, a test) no picker follows.
                if (const auto queue = platform::installedMainQueue()) queue->execute(std::move(refresh));
            });
    }
    CatalogSelectionModel(const CatalogSelectionModel&) = delete;
    CatalogSelectionModel& operator=(const CatalogSelectionModel&) = delete;

    /// Where load() reads: the project's catalog archive, or the reference database.
    bool archive;
    /// Called after every successful load with the new catalog.
    OnLoad onLoad;

    /// The loaded catalog; none until the first successful load.
    const std::shared_ptr<K>& catalog() const noexcept { return catalog_; }

    std::string catalogName() const override { return catalog_ ? catalog_->name() : std::string("Untitled"); }
    std::string catalogUUIDString() const override { return catalog_ ? catalog_->uuid().uuidString() : std::string(); }
    std::string displayName() const override { return std::string(K::displayName); }

    /// Loads the catalog `catalogID` names. A failure keeps the loaded catalog and sets the alert.
    void load() {
        try {
            auto loaded = K::withUUID(catalogID.value(), archive ? chemistry::CatalogSource::archive
                                                                 : chemistry::CatalogSource::dataBase);
            privateAccess.send(loaded->privateAccess());
            catalog_ = std::move(loaded);
            if (onLoad) onLoad(catalog_);
        } catch (const std::exception& error) {
            alert.send(platform::Alert(text(texts_.loadFailedTitle, ""), error));
        }
    }

    /// Picks and loads a catalog; picking the current one again reloads it. None: nothing.
    void select(const std::optional<platform::UUID>& id) {
        if (!id) return;
        if (*id != catalogID.value()) catalogID.send(*id);
        load();
    }

    /// Writes the loaded catalog into the reference database: the owner's hook, will-change,
    /// the write, did-change, the log line, and `catalogDidChange` cleared. A failed write is
    /// thrown on, after will-change and before did-change, with the flag kept.
    void saveCatalog(const SaveAction& saveAction) {
        if (!catalog_) return;
        if (saveAction) saveAction(*catalog_);
        post(K::willChangeNotification());
        writeLoaded();
        showSaved();
    }

    void save(const SaveAction& saveAction = {}) {
        if (!catalog_) return;
        try {
            saveCatalog(saveAction);
        } catch (const std::exception& error) {
            saveFailed(error);
        }
    }

    /// Stores a new catalog named "New" and picks it; the loaded catalog is saved first when it
    /// has unsaved changes, in the same write (both land, or neither).
    void newCatalog(const SaveAction& saveAction = {}) {
        addCatalog(saveAction, [this](const K&) {
            auto made = std::make_shared<K>();
            made->setName(texts_.newName);
            return made;
        });
    }

    /// Stores a copy of the loaded catalog (its name + " Copy", a new UUID, not default) and
    /// picks it; the loaded catalog is saved first when it has unsaved changes.
    void copyCatalog(const SaveAction& saveAction = {}) {
        addCatalog(saveAction, [this](const K& source) {
            std::shared_ptr<K> made = K::copying(source, true);
            // Named apart from every listed catalog: a second copy is not a second "… Copy".
            chemistry::CatalogList listed = catalogMapping_;
            try {
                listed = sortedList();
            } catch (const std::exception& error) {
                log().warning("Failed to read the catalog list: {}", error.what());
            }
            made->setName(copyName(listed, source.name(), texts_.copySuffix));
            made->renewUUID();
            // Catalogs are also found by their identifier, and archived under it: a copy that
            // kept it would answer for its source and overwrite the source's archive file.
            if constexpr (requires { made->setIdentifier(chemistry::newCatalogIdentifier()); })
                made->setIdentifier(chemistry::newCatalogIdentifier());
            // A copy of the default catalog is the user's own, not a second default.
            if constexpr (requires { made->setIsDefault(false); }) made->setIsDefault(false);
            return made;
        });
    }

    /// Renames and stores the loaded catalog under the typed name without the white space around
    /// it. A name that some listed catalog has (the loaded one included; white space around
    /// names aside, case-sensitive), or none, is refused with a log line, and with an alert when
    /// another catalog has the name.
    void rename(const std::optional<std::string>& typedName) {
        const auto newName = trimmedCatalogName(typedName);
        const auto taken = [&] {
            return std::any_of(catalogMapping_.begin(), catalogMapping_.end(), [&](const auto& entry) {
                return trimmedCatalogName(entry.first) == newName;
            });
        };
        if (!catalog_ || !newName || taken()) {
            log().error(texts_.nameInUse);
            if (catalog_ && newName && nameTakenByAnother(catalogMapping_, *newName, catalog_->uuid()))
                alert.send(platform::Alert(text(texts_.renameFailedTitle, catalog_->name()),
                                          std::optional(nameInUseMessage(*newName))));
            return;
        }
        const auto previous = catalog_->name();
        catalog_->setName(*newName);
        try {
            post(K::willChangeNotification());
            requireWritten(catalog_->save(std::nullopt, false), kindName(), previous);
            post(K::didChangeNotification());
            log().notice(text(texts_.renamed, *newName, catalog_->uuid().uuidString()));
            catalogMapping_ = sortedList();
            objectWillChange.send({});
        } catch (const referencedatabase::WriteMustWait&) {
            // Handed back to be asked again: until then the catalog keeps the name it is stored under.
            catalog_->setName(previous);
            throw;
        } catch (const std::exception& error) {
            // Nothing was stored under the new name.
            catalog_->setName(previous);
            log().error(text(texts_.renameFailed, *newName, "", error.what()));
            alert.send(platform::Alert(text(texts_.renameFailedTitle, *newName), error));
        }
    }

    /// Deletes the picked catalog and picks the entry after it (the first after the last).
    void delete_() {
        if (!catalog_) return;
        const auto found = std::find_if(catalogMapping_.begin(), catalogMapping_.end(),
                                        [this](const auto& entry) { return entry.second == catalogID.value(); });
        // Another window or program deleted it meanwhile: said, rather than nothing.
        if (!archive && deletedSinceRead(*catalog_, &sortedList)) {
            log().error(text(texts_.deleteFailed, catalog_->name(), "", "deleted since it was read"));
            alert.send(deletedSinceReadAlert(text(texts_.deleteFailedTitle, catalog_->name()), kindName(),
                                             catalog_->name()));
            return;
        }
        if (found == catalogMapping_.end()) return;
        const auto next = std::next(found) == catalogMapping_.end() ? catalogMapping_.front().second
                                                                     : std::next(found)->second;
        try {
            K::delete_(catalog_, false);
            // The other windows' pickers and documents follow a deletion as they follow a rename.
            post(K::didChangeNotification());
            catalogMapping_ = sortedList();
        } catch (const std::exception& error) {
            log().error(text(texts_.deleteFailed, catalog_->name(), "", error.what()));
            alert.send(platform::Alert(text(texts_.deleteFailedTitle, catalog_->name()), error));
            return;
        }
        select(next);
        objectWillChange.send({});
    }

    /// Posts `name` about the loaded catalog; nothing when none is loaded.
    void post(const std::string& name) const {
        if (!catalog_) return;
        platform::NotificationCenter::defaultCenter().post(name, {{"UUID", std::any(catalog_->uuid())}},
                                                           std::any(catalog_));
    }

private:
    const platform::Logger& log() const { return detail::catalogCommandLog(texts_.logCategory); }
    std::string text(const std::string& format, std::string_view name, std::string_view uuid = {},
                     std::string_view error = {}) const {
        return detail::commandText(format, K::displayName, name, uuid, error);
    }

    /// The kind's display name in lower case, as the not-written message says it.
    static std::string kindName() {
        std::string name(K::displayName);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return name;
    }

    static chemistry::CatalogList sortedList() {
        auto list = K::catalogList(chemistry::CatalogSource::dataBase);
        chemistry::sortByLocalizedName(list);
        return list;
    }

    /// The write of saveCatalog: a kind that lists types saves what the window changed onto the
    /// catalog as stored now, and tells which listed types it left out as deleted meanwhile.
    void writeLoaded() { requireWritten(catalog_->save(std::nullopt, false), kindName(), catalog_->name()); }

    /// What follows the write of saveCatalog once it is committed.
    void showSaved() {
        post(K::didChangeNotification());
        log().notice(text(texts_.saved, catalog_->name(), catalog_->uuid().uuidString()));
        catalogDidChange.send(false);
        if constexpr (requires { catalog_->leftOutOfSave(); })
            if (auto leftOut = leftOutOfSaveAlert(kindName(), *catalog_)) alert.send(std::move(*leftOut));
    }

    void saveFailed(const std::exception& error) {
        const auto name = catalog_->name();
        log().error(text(texts_.saveFailed, name, "", error.what()));
        alert.send(platform::Alert(text(texts_.saveFailedTitle, name), error));
    }

    /// New and Copy: save a changed source first, store the made catalog (version, revision 1),
    /// refresh the list and pick the new catalog. Its did-change notice tells the other windows'
    /// pickers of it.
    template <typename Make> void addCatalog(const SaveAction& saveAction, Make make) {
        if (!catalog_) return;
        const auto source = catalog_;
        const auto prepared = [&make, &source] {
            std::shared_ptr<K> made = make(*source);
            made->setVersion(K::currentVersion);
            made->setRevision(1);
            return made;
        };
        std::shared_ptr<K> made = prepared();
        // The changed source is saved with the made catalog, in one write: both land, or neither
        // (and the changes stay unsaved).
        const bool saveFirst = catalogDidChange.value();
        bool saved = false;
        std::optional<platform::Alert> leftOut;
        if (saveFirst) {
            if (saveAction) saveAction(*catalog_);
            post(K::willChangeNotification());
        }
        try {
            // Only the writes hold the database: what the windows hear follows the commit.
            asOneWrite(chemistry::programDatabase(), "the catalog \"" + made->name() + "\"", [&] {
                if (saveFirst) {
                    writeLoaded();
                    saved = true;
                    // A copy holds the source as just saved, under the name the write was asked with.
                    const auto name = made->name();
                    made = prepared();
                    made->setName(name);
                }
                requireWritten(made->save(std::nullopt, false), kindName(), made->name());
            });
            if (saveFirst) showSaved();
            if constexpr (requires { made->leftOutOfSave(); }) leftOut = leftOutOfSaveAlert(kindName(), *made);
            log().notice(text(texts_.copied, source->name(), source->uuid().uuidString()));
            catalogMapping_ = sortedList();
        } catch (const std::exception& error) {
            // Nothing of it stays written: the changes stay unsaved.
            if (saveFirst && !saved) {
                saveFailed(error);
                return;
            }
            log().error(text(texts_.copyFailed, made->name(), "", error.what()));
            alert.send(platform::Alert(text(texts_.copyFailedTitle, made->name()), error));
            return;
        }
        select(made->id());
        objectWillChange.send({});
        post(K::didChangeNotification());
        if (leftOut) alert.send(std::move(*leftOut));
    }

    CatalogCommandTexts texts_;
    std::shared_ptr<K> catalog_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    platform::Cancellable listObserver_;
};

} // namespace chemistryui
