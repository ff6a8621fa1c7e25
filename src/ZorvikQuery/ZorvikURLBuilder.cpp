/*
 * Assembles URL text from separate parts and checks those that could change its structure.
 * composeURL tests host and port before it writes anything, then appends the path unchanged and
 * the query items in their given order. Names and values go through percentEncoded, so an "&" or
 * "=" inside them cannot split an item.
 */
#include "ZorvikQuery/ZorvikURLBuilder.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace zorvikquery {

namespace {

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

/// A host name or IPv4 address (letters, digits, "-", "."), or a bracketed IPv6 literal: nothing
/// that could add a user, a port, a path or a query to the URL.
bool isValidHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        // Four characters is the length of "[::]", the shortest literal let through.
        if (host.size() < 4 || host.back() != ']') return false;
        const auto inner = host.substr(1, host.size() - 2);
        return std::all_of(inner.begin(), inner.end(), [](char c) { return isHexDigit(c) || c == ':' || c == '.'; });
    }
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
}

} // namespace

std::string percentEncoded(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // Encoding works byte by byte, so a two-byte UTF-8 character becomes two escapes. The
        // unsigned cast keeps bytes above 127 from being formatted as negative numbers.
        if (isUnreserved(c)) result += c;
        else result += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
    return result;
}

std::optional<std::string> composeURL(std::string_view scheme, std::string_view host, std::optional<std::int64_t> port,
                                      std::string_view path, const std::optional<QueryItems>& queryItems) {
    if (!isValidHost(host)) return std::nullopt;
    if (port && (*port < 0 || *port > 65535)) return std::nullopt;
    std::string url = fmt::format("{}://{}", scheme, host);
    if (port) url += fmt::format(":{}", *port);
    // The path is not encoded here, so callers must pass it ready for use.
    url += path;
    if (queryItems && !queryItems->empty()) {
        char separator = '?';
        for (const auto& item : *queryItems) {
            url += separator;
            separator = '&';
            url += percentEncoded(item.name);
            // An item without a value is written as its bare name, while an empty value still gets
            // the "=".
            if (item.value) url += "=" + percentEncoded(*item.value);
        }
    }
    return url;
}

} // namespace zorvikquery
