#pragma once

// The program's open document windows by their project: the shell registers each window's model
// when the window opens. An intent that names a project (import data into it, export its data)
// reaches the model of that project's window alone, found once by the project's id; the other
// windows never see it. Intents for a project without an open window are left to others.
//
// Threads: main thread only, like the intent service it follows.

#include <map>
#include <memory>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"

namespace velorametrics {

class AppIntentService;
class DocumentWindowModel;

class DocumentWindowModels {
public:
    /// Follows the postings of `intents`, which must outlive it.
    explicit DocumentWindowModels(AppIntentService& intents);
    ~DocumentWindowModels();
    DocumentWindowModels(const DocumentWindowModels&) = delete;
    DocumentWindowModels& operator=(const DocumentWindowModels&) = delete;

    AppIntentService& intents() const noexcept { return intents_; }

    /// Registers the window model of its project (replacing an earlier one of the same project);
    /// ending the returned registration removes it again (nothing once the lookup is gone). The
    /// lookup holds the model weakly.
    [[nodiscard]] platform::Cancellable add(const std::shared_ptr<DocumentWindowModel>& model);
    /// The open window model of the project; none when no open window shows it.
    std::shared_ptr<DocumentWindowModel> windowModel(const platform::UUID& projectID) const;

private:
    AppIntentService& intents_;
    std::map<platform::UUID, std::weak_ptr<DocumentWindowModel>> models_;
    platform::Cancellable subscription_;
    /// Registrations ended after the lookup find it expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace velorametrics
