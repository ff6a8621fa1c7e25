#include "ZorvikQuery/HTTPTransport.hpp"

#include <algorithm>
#include <fstream>

#include "Platform/Foundation/Error.hpp"
#include "ZorvikQuery/URLError.hpp"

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

HTTPURLResponse HTTPTransport::download(const URLRequest& request, const std::filesystem::path& destination,
                                        std::uint64_t maximumSize, const Received& received, std::stop_token stop) {
    auto answer = send(request, stop);
    if (answer.body.size() > maximumSize) throw URLError(URLError::dataLengthExceedsMaximum);
    std::ofstream out(destination, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(answer.body.data()), static_cast<std::streamsize>(answer.body.size()));
    out.close();
    if (!out) throw platform::Error("The file " + destination.filename().string() + " could not be written.");
    if (received) received(answer.body);
    return answer.response;
}

} // namespace zorvikquery
