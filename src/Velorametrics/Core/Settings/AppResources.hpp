#pragma once

#include <optional>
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
    /// The resource server's base address (HTTPS, or plain HTTP to this machine).
    const std::string host;
    std::vector<std::string> files;

    explicit AppResources(std::string host) : host(std::move(host)) {}

    /// The environment variable that names the resource server for one run (tests, a trial).
    static constexpr const char* hostVariable = "VELORAMETRICS_RESOURCES_URL";
    /// The build's resource server, for a site that serves none itself.
    static std::string builtInHost();
    /// The descriptor of the resource server in use: the environment variable when it is set,
    /// else `siteHost` (the site's setting) when it is not empty, else the build's.
    static AppResources configured(const std::string& siteHost = {});
    /// Why `address` cannot serve the resources, or nothing when it can: HTTPS to any host,
    /// plain HTTP only to this machine (localhost, 127.x.x.x, [::1]), as a test server is.
    static std::optional<std::string> addressProblem(const std::string& address);

    const std::string& resourcesHost() const override { return host; }
    const std::vector<std::string>& resourcesToFetch() const override { return files; }
    void setResourcesToFetch(std::vector<std::string> list) override { files = std::move(list); }
};

} // namespace velorametrics
