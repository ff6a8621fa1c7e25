/*
 * Builds the thin entities from the application's objects, turning an absent object into an absent
 * entity, and renders their texts and the file identity.
 */
#include "Velorametrics/Core/Intents/IntentEntities.hpp"

#include <fmt/format.h>

#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

std::optional<ProjectEntity> ProjectEntity::of(const std::shared_ptr<const Project>& project) {
    if (!project) return std::nullopt;
    return ProjectEntity{project->id, project->projectName};
}

std::string ProjectEntity::description() const { return project + " (" + id.uuidString() + ")"; }

std::optional<SpectrumEntity> SpectrumEntity::of(const std::shared_ptr<const Spectrum>& spectrum) {
    if (!spectrum) return std::nullopt;
    return SpectrumEntity{spectrum->id(), spectrum->name};
}

std::string SpectrumEntity::description() const { return spectrum + " (" + id.uuidString() + ")"; }

std::optional<URLEntity> URLEntity::of(const std::optional<std::filesystem::path>& url) {
    if (!url) return std::nullopt;
    // The display name is empty for a path that ends in a separator, such as "/data/".
    return URLEntity{*url, url->filename().string()};
}

// Works byte by byte, so a character of several bytes becomes several escapes: the UTF-8 bytes C3
// A9 give "%C3%A9". "%" is itself escaped as "%25", which keeps a file named "a%20b" distinct from
// "a b".
std::string URLEntity::id() const {
    // What a URL's path may hold unescaped: unreserved characters, sub-delimiters, ":", "@" and "/".
    constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/";
    std::string encoded;
    // Unsigned, so that bytes from 80 up format as two hex digits and not as negative numbers.
    for (const unsigned char c : url.string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           allowed.find(static_cast<char>(c)) != std::string_view::npos;
        if (plain)
            encoded += static_cast<char>(c);
        else
            encoded += fmt::format("%{:02X}", c);
    }
    return encoded;
}

} // namespace velorametrics
