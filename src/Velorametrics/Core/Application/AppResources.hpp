#pragma once

#include <string>
#include <vector>

namespace velorametrics {

/// Where the downloadable resources live and which files are to be fetched.
class VelorametricsResources {
public:
    virtual ~VelorametricsResources() = default;
    virtual const std::string& resourcesHost() const = 0;
    virtual const std::vector<std::string>& resourcesToFetch() const = 0;
    /// Replaces the whole list.
    virtual void setResourcesToFetch(std::vector<std::string> files) = 0;
};

/// The descriptor of the application's downloadable resources.
struct AppResources final : VelorametricsResources {
    bool needsToFetchResources = true;
    /// The resource server's base address, path "/VelorametricsResources" over HTTPS.
    const std::string host;
    std::vector<std::string> files;

    explicit AppResources(std::string host) : host(std::move(host)) {}

    /// A copy of the module's one descriptor (created on first use).
    static AppResources current();

    const std::string& resourcesHost() const override { return host; }
    const std::vector<std::string>& resourcesToFetch() const override { return files; }
    void setResourcesToFetch(std::vector<std::string> list) override { files = std::move(list); }
};

} // namespace velorametrics
