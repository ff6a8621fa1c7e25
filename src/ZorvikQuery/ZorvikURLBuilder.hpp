#pragma once

// Service URLs: scheme, host and port by the query defaults' rules (a local development server
// over plain HTTP on an explicit port, real servers over HTTPS on the standard port), the
// route's path for the database and optional query items.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZorvikQuery/QueryRoute.hpp"
#include "ZorvikQuery/ServerPresets.hpp"

namespace zorvikquery {

struct QueryItem {
    std::string name;
    std::optional<std::string> value;
    friend bool operator==(const QueryItem&, const QueryItem&) = default;
};

using QueryItems = std::vector<QueryItem>;

/// "http"/"https" URL text of the parts, or nothing when they form no URL (a host with
/// characters outside host names and IP literals, an empty host, a port outside 0...65535).
/// Query names and values are percent-encoded outside the RFC 3986 unreserved characters.
std::optional<std::string> composeURL(std::string_view scheme, std::string_view host, std::optional<std::int64_t> port,
                                      std::string_view path, const std::optional<QueryItems>& queryItems);

/// `text` percent-encoded outside ALPHA, DIGIT, "-", ".", "_" and "~".
std::string percentEncoded(std::string_view text);

/// The application's defaults of its service: the stored values and the rules derived from them.
template <ZorvikQueryRoute Route> struct ZorvikQueryDefaults {
    Route defaultRoute{};
    std::string defaultHost;
    std::string localhost;
    std::int64_t defaultPort = 8080;

    /// Exactly the configured local name or "localhost" (case-sensitive).
    bool isLocalhost(std::string_view host) const { return host == localhost || host == "localhost"; }
    /// The port to write: for the local server the given one or the default, otherwise none.
    std::optional<std::int64_t> port(std::string_view host, std::optional<std::int64_t> port) const {
        if (!isLocalhost(host)) return std::nullopt;
        return port.value_or(defaultPort);
    }
    /// "debugserver" for the local server, a preset's label, else "none".
    std::string serverLabel(std::string_view host) const {
        if (isLocalhost(host)) return "debugserver";
        for (const auto& preset : presetServers())
            if (preset.host == host) return std::string(preset.label);
        return "none";
    }
    std::string host(std::string_view host) const { return isLocalhost(host) ? localhost : std::string(host); }
    std::string scheme(std::string_view host) const { return isLocalhost(host) ? "http" : "https"; }
};

template <ZorvikQueryRoute Route> class ZorvikURLBuilder {
public:
    explicit ZorvikURLBuilder(std::optional<std::string> host, std::optional<std::int64_t> port,
                              ZorvikQueryDefaults<Route> defaults)
        : zorvikDefaults(std::move(defaults)), databaseHost(host.value_or(zorvikDefaults.defaultHost)),
          databasePort(port.value_or(zorvikDefaults.defaultPort)), route_(zorvikDefaults.defaultRoute) {}

    const ZorvikQueryDefaults<Route> zorvikDefaults;
    const std::string databaseHost;
    const std::int64_t databasePort;

    ZorvikURLBuilder& route(Route value) {
        route_ = std::move(value);
        return *this;
    }
    ZorvikURLBuilder& database(ZorvikQueryDatabase value) {
        database_ = value;
        return *this;
    }
    ZorvikURLBuilder& queryItems(QueryItems items) {
        queryItems_ = std::move(items);
        return *this;
    }
    ZorvikURLBuilder& tokenRoute() {
        setTokenRoute(route_);
        return *this;
    }

    /// The URL, or nothing when the parts form none; undefinedRoute when the database does not
    /// offer the route.
    std::optional<std::string> url() const {
        const std::string routePath = path(route_, database_);
        return composeURL(zorvikDefaults.scheme(databaseHost), zorvikDefaults.host(databaseHost),
                          zorvikDefaults.port(databaseHost, databasePort), routePath, queryItems_);
    }

private:
    Route route_;
    ZorvikQueryDatabase database_ = ZorvikQueryDatabase::zorvikDB;
    std::optional<QueryItems> queryItems_;
};

} // namespace zorvikquery
