#include "Velorametrics/Core/Settings/AppResources.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace velorametrics {

namespace {

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// The scheme and host name of an address, lower-cased; empty when it has none.
std::pair<std::string, std::string> schemeAndHost(const std::string& url) {
    const auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    const std::string scheme = lowercased(url.substr(0, colon));
    std::string rest = url.substr(colon + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    std::string host = rest.starts_with("[") ? rest.substr(0, rest.find(']') + 1) : rest.substr(0, rest.find(':'));
    return {scheme, lowercased(host)};
}

/// A dotted IPv4 address in 127.0.0.0/8; a name that merely starts with "127." is not one.
bool isLoopbackIPv4(const std::string& host) {
    if (!host.starts_with("127.")) return false;
    int parts = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        const auto end = std::min(host.find('.', start), host.size());
        const std::string part = host.substr(start, end - start);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }) ||
            std::stoi(part) > 255)
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

} // namespace

std::string AppResources::builtInHost() { return VELO_RESOURCES_HOST; }

AppResources AppResources::configured(const std::string& siteHost) {
    // A malformed address is not fatal here: the download refuses it with a message, and the
    // program goes on with the database it has.
    if (const char* variable = std::getenv(hostVariable); variable && *variable) return AppResources(variable);
    if (!siteHost.empty()) return AppResources(siteHost);
    return AppResources(builtInHost());
}

std::optional<std::string> AppResources::addressProblem(const std::string& address) {
    const bool blank = std::any_of(address.begin(), address.end(),
                                   [](unsigned char c) { return std::isspace(c) || std::iscntrl(c); });
    const auto [scheme, host] = schemeAndHost(address);
    if (!blank && !host.empty()) {
        if (scheme == "https") return std::nullopt;
        if (scheme == "http" && (host == "localhost" || host == "[::1]" || isLoopbackIPv4(host))) return std::nullopt;
    }
    return "The resources host " + address + " is neither an HTTPS address nor an HTTP address of this machine.";
}

} // namespace velorametrics
