#include "ZorvikQuery/HTTPTransport.hpp"

#include <algorithm>

namespace zorvikquery {

namespace {
bool sameField(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}
} // namespace

void URLRequest::setValue(std::string value, std::string field) {
    for (auto& [name, existing] : headers)
        if (sameField(name, field)) {
            existing = std::move(value);
            return;
        }
    headers.emplace_back(std::move(field), std::move(value));
}

std::optional<std::string> URLRequest::value(std::string_view field) const {
    for (const auto& [name, existing] : headers)
        if (sameField(name, field)) return existing;
    return std::nullopt;
}

} // namespace zorvikquery
