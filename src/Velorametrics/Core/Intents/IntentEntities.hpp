#pragma once

// The entities by which intents name an open project, a spectrum, a catalog or a file. They are
// thin: an identity and one display name, filled by the application from its own objects. Their
// queries find nothing, so the intent system can neither look one up nor list them: only the
// application fills an entity parameter.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Intents/IntentEnumerations.hpp"

namespace velorametrics {

class Project;
class Spectrum;

/// An open project.
struct ProjectEntity {
    static constexpr std::string_view typeDisplayName = "Project";
    platform::UUID id;
    /// "Project": the project's name, also the entity's display title.
    std::string project;

    /// None for no project.
    static std::optional<ProjectEntity> of(const std::shared_ptr<const Project>& project);
    /// "<name> (<UUID>)", also the debug description.
    std::string description() const;
    friend bool operator==(const ProjectEntity&, const ProjectEntity&) = default;
};

/// A spectrum of a project.
struct SpectrumEntity {
    static constexpr std::string_view typeDisplayName = "Spectrum";
    platform::UUID id;
    /// "Spectrum": the spectrum's name.
    std::string spectrum;

    static std::optional<SpectrumEntity> of(const std::shared_ptr<const Spectrum>& spectrum);
    std::string description() const;
    friend bool operator==(const SpectrumEntity&, const SpectrumEntity&) = default;
};

/// A catalog to open; built member-wise only.
struct CatalogEntity {
    static constexpr std::string_view typeDisplayName = "Catalog";
    platform::UUID id;
    /// The catalog's own identifier, when known.
    std::optional<platform::UUID> catalogID;
    /// "Catalog": the catalog's display name.
    std::string catalog;
    /// "Type".
    CatalogType type = CatalogType::lineTypesCatalog;
    friend bool operator==(const CatalogEntity&, const CatalogEntity&) = default;
};

/// A data file.
struct URLEntity {
    static constexpr std::string_view typeDisplayName = "Event Type";
    std::filesystem::path url;
    /// "File": the last path component.
    std::string file;

    static std::optional<URLEntity> of(const std::optional<std::filesystem::path>& url);
    /// The identity: the path percent-encoded as in a file URL ("/data/my%20file.h5").
    std::string id() const;
    friend bool operator==(const URLEntity&, const URLEntity&) = default;
};

/// The query of an entity kind: it never finds or suggests anything.
template <class Entity, class Identifier> struct EmptyEntityQuery {
    std::vector<Entity> entities(const std::vector<Identifier>&) const { return {}; }
    std::vector<Entity> suggestedEntities() const { return {}; }
    /// The options list: the suggestions.
    std::vector<Entity> results() const { return suggestedEntities(); }
    std::optional<Entity> defaultResult() const { return std::nullopt; }
};

using ProjectQuery = EmptyEntityQuery<ProjectEntity, platform::UUID>;
using SpectrumQuery = EmptyEntityQuery<SpectrumEntity, platform::UUID>;
using CatalogQuery = EmptyEntityQuery<CatalogEntity, platform::UUID>;
using ImportFileTypeQuery = EmptyEntityQuery<URLEntity, std::string>;

} // namespace velorametrics
