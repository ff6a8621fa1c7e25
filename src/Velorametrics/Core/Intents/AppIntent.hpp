#pragma once

// The requests that the application's buttons, menus and command line hand to the intent
// service. An intent does nothing itself: performing it publishes a copy on the service, and
// the windows that observe the service act on it.

#include <memory>
#include <string_view>

namespace velorametrics {

class AppIntent {
public:
    virtual ~AppIntent() = default;
    /// The intent's title ("Export Data", "Open Event Statistics", …).
    virtual std::string_view title() const = 0;
    virtual std::unique_ptr<AppIntent> clone() const = 0;
};

/// Gives an intent type its copy.
template <typename Derived> class AppIntentBase : public AppIntent {
public:
    std::string_view title() const override { return Derived::staticTitle; }
    std::unique_ptr<AppIntent> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace velorametrics
