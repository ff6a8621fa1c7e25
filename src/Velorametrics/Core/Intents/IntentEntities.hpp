#pragma once

// The entities by which intents name an open project, a spectrum, a catalog or a file. They are
// thin: an identity and one display name, filled by the application from its own objects.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Intents/IntentEnumerations.hpp"

namespace velorametrics {

class Project;
class Spectrum;

struct ProjectEntity {
    platform::UUID id;
    /// The project's name.
    std::string project;

    /// None for no project.
    static std::optional<ProjectEntity> of(const std::shared_ptr<Project>& project);
    /// "<name> (<UUID>)".
    std::string description() const;
    friend bool operator==(const ProjectEntity&, const ProjectEntity&) = default;
};

struct SpectrumEntity {
    platform::UUID id;
    /// The spectrum's name.
    std::string spectrum;

    static std::optional<SpectrumEntity> of(const std::shared_ptr<Spectrum>& spectrum);
    std::string description() const;
    friend bool operator==(const SpectrumEntity&, const SpectrumEntity&) = default;
};

struct CatalogEntity {
    platform::UUID id;
    std::optional<platform::UUID> catalogID;
    /// The catalog's display name.
    std::string catalog;
    CatalogType type = CatalogType::lineTypesCatalog;
    friend bool operator==(const CatalogEntity&, const CatalogEntity&) = default;
};

struct URLEntity {
    std::filesystem::path url;
    /// The last path component.
    std::string file;

    static std::optional<URLEntity> of(const std::optional<std::filesystem::path>& url);
    friend bool operator==(const URLEntity&, const URLEntity&) = default;
};

} // namespace velorametrics
