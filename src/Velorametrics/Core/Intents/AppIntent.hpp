#pragma once

// The requests that the application's buttons, menus and command line hand to the intent
// service. An intent does nothing itself: performing it publishes a copy on the service, and
// the windows that observe the service act on it.

#include <memory>
#include <optional>
#include <string_view>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

class AppIntent {
public:
    virtual ~AppIntent() = default;
    /// The intent's title ("Export Data", "Open Event Statistics", …).
    virtual std::string_view title() const = 0;
    virtual std::unique_ptr<AppIntent> clone() const = 0;
    /// The project the request acts on, as its "Project" parameter names it; none for a request
    /// that acts on no project or names none.
    virtual std::optional<platform::UUID> projectID() const { return std::nullopt; }
    /// Whether the document window of `projectID()` carries the request out; the application's
    /// scene carries out the others.
    virtual bool isForDocumentWindow() const { return false; }
};

/// The id of an intent's "Project" parameter.
template <typename Entity> std::optional<platform::UUID> projectIDOf(const std::optional<Entity>& project) {
    return project ? std::optional<platform::UUID>(project->id) : std::nullopt;
}

/// Gives an intent type its copy.
template <typename Derived> class AppIntentBase : public AppIntent {
public:
    std::string_view title() const override { return Derived::staticTitle; }
    std::unique_ptr<AppIntent> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace velorametrics
