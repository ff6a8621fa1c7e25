#pragma once

// The one application-wide model: the registry of open project documents, the document of the
// focused window, empty-document requests, application alerts, the bright/dark switch kept in
// step with the plot theme setting, catalog changes brought to every open project, and the flag
// that the reference database must first be fetched.
//
// Main thread only: every operation, subscription handler and published change runs there. The
// main queue must be installed before the model is made (alerts are delivered through it).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Platform/Foundation/Alert.hpp"

namespace velorametrics {

class PreferenceManager;
class VelorametricsDocument;

/// The state of an empty-document request.
struct LoadingAction {
    enum class Kind { loaded, appeared, none, created };
    Kind kind = Kind::none;
    /// The project identifier of `loaded` and `appeared`.
    std::optional<platform::UUID> projectID;

    static LoadingAction loaded(platform::UUID id) { return {Kind::loaded, id}; }
    static LoadingAction appeared(platform::UUID id) { return {Kind::appeared, id}; }
    static LoadingAction none() { return {Kind::none, std::nullopt}; }
    static LoadingAction created() { return {Kind::created, std::nullopt}; }

    friend bool operator==(const LoadingAction&, const LoadingAction&) = default;
};

enum class ScenePhase { active, inactive, background };

class VelorametricsAppModel {
public:
    using DocumentPointer = std::shared_ptr<VelorametricsDocument>;
    /// Asks the document controller for a new untitled document, whose window then registers it;
    /// false (or an exception) when no document could be made.
    using DocumentCreator = std::function<bool()>;
    /// A document created new, for `add`.
    struct NewDocument {
        DocumentPointer document;
    };

    /// The model over a settings store (which must outlive it); subscribes to `center`'s catalog
    /// change notices.
    explicit VelorametricsAppModel(PreferenceManager& preferences, platform::NotificationCenter& center =
                                                                       platform::NotificationCenter::defaultCenter());
    VelorametricsAppModel(const VelorametricsAppModel&) = delete;
    VelorametricsAppModel& operator=(const VelorametricsAppModel&) = delete;

    PreferenceManager& preferences;
    platform::Published<bool> needsToFetchResources{false};
    platform::Published<std::optional<platform::Alert>> alert{std::nullopt};
    platform::Published<bool> presentAlert{false};
    platform::Published<bool> darkMode{true};
    platform::Published<LoadingAction> pendingEmptyDocumentLoading{LoadingAction::none()};
    /// A project identifier whose statistics windows are to close.
    platform::PassthroughSubject<platform::UUID> requestDismiss;

    DocumentPointer currentDocument() const { return currentDocument_.value(); }
    void setCurrentDocument(DocumentPointer document);
    platform::Publisher<DocumentPointer> currentDocumentPublisher() const { return currentDocument_.publisher(); }
    const std::map<platform::UUID, DocumentPointer>& documents() const { return documents_; }

    /// Installs how new untitled documents are made (the application's document controller).
    void setDocumentCreator(DocumentCreator creator) { creator_ = std::move(creator); }

    /// Hands `completion` the project identifier of an empty focused document: the current one
    /// when it holds no spectra and was read from a file or never edited, else that of a newly created document
    /// once it has appeared. A call while a request waits shares that request; a creation that
    /// fails completes every waiting caller with nothing.
    void openEmptyDocument(std::function<void(std::optional<platform::UUID>)> completion);
    /// Registers a document created new (ignored unless `isNew`, or when registered) and makes
    /// it the current document.
    void add(const NewDocument& newDocument);
    /// Registers a document read from a file (ignored when registered).
    void add(const DocumentPointer& document);
    /// Completes a waiting request when it is `loaded` with this project identifier.
    void documentDidAppear(const platform::UUID& projectID);
    /// Unregisters the document; clears `currentDocument` when it is this one.
    void removeDocument(const DocumentPointer& document);
    /// The first registered document of the project, or none.
    DocumentPointer document(const platform::UUID& projectID) const;

    bool currentDocumentIsEmpty() const;
    bool canShowSpeedDependence() const;
    platform::UUID currentLineCatalogID() const;
    platform::UUID currentClusterCatalogID() const;
    void scenePhaseDidChange(ScenePhase phase);

private:
    void finishEmptyDocumentRequest(std::optional<platform::UUID> result);
    void applyCatalogChange(const platform::Notification& notification, int kind);
    /// Reloads the catalog of every document that lists one of the line types.
    void applyLineTypeChange(const std::set<platform::UUID>& lineTypes);
    /// Shows the cluster types afresh in every document, reloading a cluster catalog that lists one.
    void applyClusterTypeChange(const std::set<platform::UUID>& clusterTypes);
    /// Shows the composition types afresh in every document.
    void applyCompositionTypeChange(const std::set<platform::UUID>& compositionTypes);
    /// Follows the store's notice `name` (any writer): `apply` once per burst, on the main queue.
    void followTypeNotice(platform::NotificationCenter& center, const char* name,
                          void (VelorametricsAppModel::*apply)(const std::set<platform::UUID>&));

    platform::Published<DocumentPointer> currentDocument_{nullptr};
    std::map<platform::UUID, DocumentPointer> documents_;
    std::vector<platform::Cancellable> subscriptions_;
    std::optional<platform::Cancellable> pendingSubscription_;
    std::vector<std::function<void(std::optional<platform::UUID>)>> waiting_;
    DocumentCreator creator_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The program's one application model over the shared settings store, created on first use.
VelorametricsAppModel& sharedAppModel();

} // namespace velorametrics
