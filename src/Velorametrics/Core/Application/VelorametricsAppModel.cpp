#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"

#include <algorithm>
#include <any>

#include <fmt/format.h>

#include "Chemistry/Compositions/CompositionType.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeStore.hpp"
#include "Chemistry/Database/LineTypes/LineTypeHolders.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "VelorametricsAppModel");
    return instance;
}

std::string projectName(const VelorametricsAppModel::DocumentPointer& document) {
    return document && document->project ? document->project->projectName : std::string();
}

/// The project's lines may name line types its catalog does not list: the notices of a catalog
/// change, without a reload of the catalog, so that every view of the lines shows the stored
/// types afresh.
void lineTypesDidChange(const Project& project) {
    project.send(ProjectStatus::Kind::lineCatalogWillChange);
    chemistry::LineType::clearReferenceTypes();
    project.send(ProjectStatus::Kind::lineCatalogDidChange);
}

std::optional<platform::UUID> notifiedUUID(const platform::Notification& notification) {
    const auto found = notification.userInfo.find("UUID");
    if (found == notification.userInfo.end()) return std::nullopt;
    if (const auto* uuid = std::any_cast<platform::UUID>(&found->second)) return *uuid;
    if (const auto* text = std::any_cast<std::string>(&found->second)) return platform::UUID::fromString(*text);
    return std::nullopt;
}

/// "19 lines of Dust Run 7" for each open document with lines whose line type `holds`.
template <typename Holds>
std::vector<std::string> linesWhose(const std::map<platform::UUID, VelorametricsAppModel::DocumentPointer>& documents,
                                    Holds holds) {
    std::vector<std::string> texts;
    for (const auto& [id, document] : documents) {
        if (!document || !document->project) continue;
        std::size_t count = 0;
        for (const auto& spectrum : document->project->spectra())
            count += spectrum->readLines([&](const std::vector<Line>& lines) {
                return std::size_t(std::count_if(lines.begin(), lines.end(), [&](const Line& line) {
                    return line.lineTypeUUID && holds(*line.lineTypeUUID);
                }));
            });
        if (count > 0)
            texts.push_back(fmt::format("{} line{} of {}", count, count == 1 ? "" : "s", document->project->projectName));
    }
    return texts;
}

/// The open documents' lines that name one of the line types.
std::vector<std::string> linesNaming(const std::map<platform::UUID, VelorametricsAppModel::DocumentPointer>& documents,
                                     const std::set<platform::UUID>& lineTypes) {
    return linesWhose(documents, [&](const platform::UUID& uuid) { return lineTypes.contains(uuid); });
}

/// The open documents' lines whose line types are built on one of the cluster types, whatever
/// lists those types: the stored types built on them, and those the documents' catalogs and the
/// lookups hold (a catalog of a project's archive may hold types the database does not).
std::vector<std::string> linesBuiltOn(const std::map<platform::UUID, VelorametricsAppModel::DocumentPointer>& documents,
                                      const std::set<platform::UUID>& clusterTypes) {
    std::set<platform::UUID> built;
    const auto take = [&](const chemistry::LineType& type) {
        if (const auto cluster = type.clusterTypeUUID(); cluster && clusterTypes.contains(*cluster))
            built.insert(type.uuid);
    };
    // A failing read is the asker's: the uses are then unknown.
    if (const auto database = chemistry::LineType::appDatabase())
        for (const auto& type : chemistry::lineTypesBuiltOn(*database, clusterTypes)) built.insert(type.uuid);
    for (const auto& [uuid, type] : chemistry::LineType::referenceTypes()) take(type);
    for (const auto& [id, document] : documents)
        if (document && document->project)
            if (const auto catalog = document->project->lineTypeLibrary())
                for (const auto& type : catalog->catalogItems()) take(type);
    if (built.empty()) return {};
    return linesNaming(documents, built);
}

} // namespace

VelorametricsAppModel::VelorametricsAppModel(PreferenceManager& preferences, platform::NotificationCenter& center)
    : preferences(preferences) {
    darkMode.send(preferences.projectPlotTheme() == dataplot::PlotTheme::black);

    // The plot theme follows the bright/dark switch; a stored print or none theme becomes white.
    darkMode.publisher()
        .removeDuplicates()
        .map([](bool dark) { return dark ? dataplot::PlotTheme::black : dataplot::PlotTheme::white; })
        .filter([&preferences](dataplot::PlotTheme theme) { return theme != preferences.projectPlotTheme(); })
        .sink([&preferences](dataplot::PlotTheme theme) { preferences.setProjectPlotTheme(theme); })
        .store(subscriptions_);

    alert.publisher()
        .receive(platform::mainQueue())
        .filter([](const std::optional<platform::Alert>& value) { return value.has_value(); })
        .sink([this, alive = std::weak_ptr<bool>(alive_)](const std::optional<platform::Alert>& value) {
            logger().error("{}: {}", value->title, value->message.value_or(""));
            if (alive.lock()) presentAlert.send(true);
        })
        .store(subscriptions_);

    using Kind = ReferenceStatus::Kind;
    const std::pair<std::string, Kind> notices[] = {
        {chemistry::LineTypeLibrary::willChangeNotification(), Kind::lineCatalogWillChange},
        {chemistry::LineTypeLibrary::didChangeNotification(), Kind::lineCatalogDidChange},
        {chemistry::ClusterTypeLibrary::willChangeNotification(), Kind::clusterCatalogWillChange},
        {chemistry::ClusterTypeLibrary::didChangeNotification(), Kind::clusterCatalogDidChange},
    };
    for (const auto& [name, kind] : notices) {
        center
            .addObserver(name, [this, kind = kind](const platform::Notification& notification) {
                applyCatalogChange(notification, static_cast<int>(kind));
            })
            .store(subscriptions_);
    }
    // A type written by any window, an update or the program itself (Align Cluster Type in
    // another document) reaches every document showing it: its line tables and statistics windows
    // read the stored types afresh, as freshly opened ones would.
    followTypeNotice(center, chemistry::lineTypeDidChangeNotification, &VelorametricsAppModel::applyLineTypeChange);
    followTypeNotice(center, chemistry::clusterTypeDidChangeNotification,
                     &VelorametricsAppModel::applyClusterTypeChange);
    followTypeNotice(center, chemistry::compositionTypeDidChangeNotification,
                     &VelorametricsAppModel::applyCompositionTypeChange);
    // A deletion of line types names the open documents whose lines would lose their type.
    chemistry::registerLineTypeHolders(
        [this](const std::set<platform::UUID>& types) { return linesNaming(documents_, types); })
        .store(subscriptions_);
    // So does one of cluster types: those lines lose their cluster.
    chemistry::registerClusterTypeHolders(
        [this](const std::set<platform::UUID>& types) { return linesBuiltOn(documents_, types); })
        .store(subscriptions_);
}


void VelorametricsAppModel::followTypeNotice(platform::NotificationCenter& center, const char* name,
                                             void (VelorametricsAppModel::*apply)(const std::set<platform::UUID>&)) {
    // Many writes in a row (maintenance's ↻, an update) are followed once.
    auto pending = std::make_shared<primitives::Locked<std::set<platform::UUID>>>();
    center
        .addObserver(name,
                     [this, apply, pending, alive = std::weak_ptr<bool>(alive_)](const platform::Notification& notification) {
                         const auto uuid = notification.userInfo.find("uuid");
                         if (uuid == notification.userInfo.end()) return;
                         const auto* id = std::any_cast<platform::UUID>(&uuid->second);
                         if (!id) return;
                         bool first = false;
                         pending->withLock([&](std::set<platform::UUID>& uuids) {
                             first = uuids.empty();
                             uuids.insert(*id);
                         });
                         if (!first) return;
                         platform::mainQueue()->execute([this, apply, pending, alive] {
                             if (!alive.lock()) return;
                             std::set<platform::UUID> changed;
                             pending->withLock([&](std::set<platform::UUID>& uuids) { changed.swap(uuids); });
                             (this->*apply)(changed);
                         });
                     })
        .store(subscriptions_);
}

void VelorametricsAppModel::applyLineTypeChange(const std::set<platform::UUID>& lineTypes) {
    for (const auto& [id, document] : documents_) {
        if (!document || !document->project) continue;
        const auto catalog = document->project->lineTypeLibrary();
        const auto listed = [&] {
            if (!catalog) return false;
            const auto items = catalog->catalogItems();
            return std::any_of(items.begin(), items.end(),
                               [&](const chemistry::LineType& t) { return lineTypes.contains(t.uuid); });
        };
        try {
            // The catalog is read again where it lists an edited type; the document's lines may
            // name types no catalog of it lists, and their views follow the store all the same.
            if (listed())
                document->project->handle(ReferenceStatus{ReferenceStatus::Kind::lineCatalogDidChange, catalog->uuid()});
            else
                lineTypesDidChange(*document->project);
        } catch (const std::exception& error) {
            alert.send(platform::Alert("Failed to upate project " + document->project->projectName + "!", error));
            presentAlert.send(true);
        }
    }
}

void VelorametricsAppModel::applyClusterTypeChange(const std::set<platform::UUID>& clusterTypes) {
    // The lookups keep no replaced value (the store forgets them as it posts; a notice from
    // elsewhere is followed all the same).
    chemistry::ClusterType::forgetCached({clusterTypes.begin(), clusterTypes.end()});
    for (const auto& [id, document] : documents_) {
        if (!document || !document->project) continue;
        const auto catalog = document->project->lineTypeLibrary();
        const auto clusters = catalog ? catalog->clusterTypeLibrary() : nullptr;
        const auto listed = [&] {
            if (!clusters) return false;
            const auto items = clusters->catalogItems();
            return std::any_of(items.begin(), items.end(),
                               [&](const chemistry::ClusterType& t) { return clusterTypes.contains(t.uuid); });
        };
        try {
            // The cluster catalog is read again where it lists a written type; the lines may name
            // types it does not list, and their views follow the store all the same.
            if (listed()) {
                document->project->handle(
                    ReferenceStatus{ReferenceStatus::Kind::clusterCatalogDidChange, clusters->uuid()});
            } else {
                document->project->send(ProjectStatus::Kind::clusterCatalogWillChange);
                document->project->send(ProjectStatus::Kind::clusterCatalogDidChange);
            }
        } catch (const std::exception& error) {
            alert.send(platform::Alert("Failed to upate project " + document->project->projectName + "!", error));
            presentAlert.send(true);
        }
    }
}

void VelorametricsAppModel::applyCompositionTypeChange(const std::set<platform::UUID>& compositionTypes) {
    chemistry::CompositionType::forgetCached({compositionTypes.begin(), compositionTypes.end()});
    // The composition types are read with the lines' types (the species a composition sums): the
    // notice that the lines' reference types changed redraws every view of them.
    for (const auto& [id, document] : documents_) {
        if (!document || !document->project) continue;
        document->project->send(ProjectStatus::Kind::lineCatalogWillChange);
        document->project->send(ProjectStatus::Kind::lineCatalogDidChange);
    }
}

void VelorametricsAppModel::applyCatalogChange(const platform::Notification& notification, int kind) {
    const auto uuid = notifiedUUID(notification);
    if (!uuid) return;
    const ReferenceStatus status{static_cast<ReferenceStatus::Kind>(kind), *uuid};
    for (const auto& [id, document] : documents_) {
        if (!document || !document->project) continue;
        try {
            document->project->handle(status);
        } catch (const std::exception& error) {
            alert.send(platform::Alert("Failed to upate project " + document->project->projectName + "!", error));
            presentAlert.send(true);
        }
    }
}

void VelorametricsAppModel::setCurrentDocument(DocumentPointer document) {
    const bool set = static_cast<bool>(document);
    currentDocument_.send(document);
    if (set) logger().debug("set current document {} {}", document->id().uuidString(), projectName(document));
}

void VelorametricsAppModel::openEmptyDocument(std::function<void(std::optional<platform::UUID>)> completion) {
    const auto current = currentDocument();
    // An untitled document nobody has touched is replaced by what the caller brings, as a
    // document read from a file that holds nothing is.
    if (current && currentDocumentIsEmpty() && (!current->isNew() || current->history()->count() == 0)) {
        logger().debug("The current document containing project {} is empty, so we can reuse it.",
                       current->project->id.uuidString());
        if (completion) completion(current->project->id);
        return;
    }
    waiting_.push_back(std::move(completion));
    // A request in progress: this caller waits for the same document.
    if (pendingSubscription_) return;

    logger().info("create new document");
    pendingEmptyDocumentLoading.send(LoadingAction::created());
    pendingSubscription_.emplace(pendingEmptyDocumentLoading.publisher().sink([this](const LoadingAction& action) {
        switch (action.kind) {
        case LoadingAction::Kind::created: logger().debug("Creation of empty document has started."); break;
        case LoadingAction::Kind::loaded:
            logger().debug("Empty document new project {} has been created and is in the process of appearing.",
                           action.projectID->uuidString());
            break;
        case LoadingAction::Kind::appeared:
            logger().debug("Empty document for new project {} has appeared.", action.projectID->uuidString());
            finishEmptyDocumentRequest(action.projectID);
            break;
        case LoadingAction::Kind::none:
            logger().debug("No empty document has been created or some other error occurred.");
            finishEmptyDocumentRequest(std::nullopt);
            break;
        }
    }));

    bool requested = false;
    try {
        requested = creator_ && creator_();
    } catch (const std::exception& error) {
        logger().error("Failed to create a new document: {}", error.what());
    }
    // A creation that failed ends the request, so that no caller waits for ever.
    if (!requested && pendingSubscription_) pendingEmptyDocumentLoading.send(LoadingAction::none());
}

void VelorametricsAppModel::finishEmptyDocumentRequest(std::optional<platform::UUID> result) {
    if (!pendingSubscription_) return;
    std::optional<platform::Cancellable> subscription;
    subscription.swap(pendingSubscription_);
    auto waiting = std::move(waiting_);
    waiting_.clear();
    logger().debug("Finished empty document loading: {}", result ? result->uuidString() : std::string("none"));
    for (auto& completion : waiting)
        if (completion) completion(result);
    // `subscription` ends here, after its handler's own delivery.
}

void VelorametricsAppModel::add(const NewDocument& newDocument) {
    const auto& document = newDocument.document;
    if (!document || !document->isNew() || documents_.contains(document->id())) return;
    documents_[document->id()] = document;
    logger().info("added new document {} for empty project {} ({})", document->id().uuidString(),
                  projectName(document), document->project ? document->project->id.uuidString() : std::string());
    setCurrentDocument(document);
}

void VelorametricsAppModel::add(const DocumentPointer& document) {
    if (!document || documents_.contains(document->id())) return;
    documents_[document->id()] = document;
    logger().info("added document {} {}", document->id().uuidString(), projectName(document));
}

void VelorametricsAppModel::documentDidAppear(const platform::UUID& projectID) {
    const auto state = pendingEmptyDocumentLoading.value();
    if (state == LoadingAction::loaded(projectID)) pendingEmptyDocumentLoading.send(LoadingAction::appeared(projectID));
}

void VelorametricsAppModel::removeDocument(const DocumentPointer& document) {
    if (!document) return;
    documents_.erase(document->id());
    logger().info("removed document {} {}", document->id().uuidString(), projectName(document));
    // A closed document must not be offered again as the empty document to reuse.
    if (currentDocument() == document) currentDocument_.send(nullptr);
}

VelorametricsAppModel::DocumentPointer VelorametricsAppModel::document(const platform::UUID& projectID) const {
    for (const auto& [id, document] : documents_)
        if (document && document->project && document->project->id == projectID) return document;
    return nullptr;
}

bool VelorametricsAppModel::currentDocumentIsEmpty() const {
    const auto current = currentDocument();
    return !current || !current->project || current->project->spectrumCount() == 0;
}

bool VelorametricsAppModel::canShowSpeedDependence() const {
    const auto current = currentDocument();
    if (!current || !current->project) return false;
    // Asked at each showing of the Product menu: the list is not copied.
    if (current->project->spectrumCount() < 2) return false;
    return current->project->anySpectrum([](const Spectrum& spectrum) { return bool(spectrum.impactSpeed); });
}

platform::UUID VelorametricsAppModel::currentLineCatalogID() const {
    const auto current = currentDocument();
    if (current && current->project && current->project->lineCatalogUUID) return *current->project->lineCatalogUUID;
    return chemistry::LineTypeLibrary::defaultLibraryUUID();
}

platform::UUID VelorametricsAppModel::currentClusterCatalogID() const {
    const auto current = currentDocument();
    if (current && current->project)
        if (const auto library = current->project->lineTypeLibrary())
            if (auto linked = library->clusterCatalogUUID()) return *linked;
    return chemistry::ClusterTypeLibrary::defaultLibraryUUID();
}

void VelorametricsAppModel::scenePhaseDidChange(ScenePhase phase) {
    switch (phase) {
    case ScenePhase::active: logger().debug("scene phase -> active"); return;
    case ScenePhase::inactive: logger().debug("scene phase -> inactive"); return;
    case ScenePhase::background: logger().debug("scene phase -> background"); return;
    }
    platform::fatalError("Unknown scene");
}

VelorametricsAppModel& sharedAppModel() {
    static VelorametricsAppModel* const instance = new VelorametricsAppModel(PreferenceManager::shared());
    return *instance;
}

} // namespace velorametrics
