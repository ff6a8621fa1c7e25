/*
 * Routes a handled intent that names a project to the window model registered under that project's
 * id, and fails the waiting outcome when there is none. Registration, lookup and removal share one
 * map of weak references, so an entry can outlive its model; the lookup answers for such an entry
 * as for a missing one.
 */
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModels.hpp"

#include "Velorametrics/Core/Intents/AppIntentService.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/DocumentWindow/DocumentWindowModel.hpp"

namespace velorametrics {

DocumentWindowModels::DocumentWindowModels(AppIntentService& intents) : intents_(intents) {
    subscription_ = intents_.handledIntent.sink([this](const std::optional<AppIntentService::HandledIntent>& handled) {
        if (!handled || !handled->intent) return;
        const auto project = DocumentWindowModel::projectOf(*handled->intent);
        if (!project) return;
        if (const auto model = windowModel(*project))
            model->perform(*handled->intent, handled->outcome.lock());
        else if (const auto outcome = handled->outcome.lock())
            // Its window closed meanwhile: whoever waits hears that nothing was done.
            outcome->fail(std::string(handled->intent->title()) + ": no window shows the project " +
                          project->uuidString() + "; nothing was done.");
    });
}

DocumentWindowModels::~DocumentWindowModels() { subscription_.cancel(); }

platform::Cancellable DocumentWindowModels::add(const std::shared_ptr<DocumentWindowModel>& model) {
    const auto id = model->project()->id;
    models_[id] = model;
    return platform::Cancellable([this, alive = std::weak_ptr<bool>(alive_), id,
                                  weak = std::weak_ptr<DocumentWindowModel>(model)] {
        if (alive.expired()) return;
        // A later window of the same project keeps its entry.
        const auto found = models_.find(id);
        // Two weak pointers of which neither orders before the other share one control block. This
        // recognises the model even after its destruction, when lock() gives null. If window B
        // took over the id of window A, ending A's registration finds B's pointer and leaves it.
        if (found != models_.end() && !found->second.owner_before(weak) && !weak.owner_before(found->second))
            models_.erase(found);
    });
}

std::shared_ptr<DocumentWindowModel> DocumentWindowModels::windowModel(const platform::UUID& projectID) const {
    const auto found = models_.find(projectID);
    if (found == models_.end()) return nullptr;
    auto model = found->second.lock();
    return model && !model->isClosed() ? model : nullptr;
}

} // namespace velorametrics
