#pragma once

// The rows of each chemistry kind stored in the reference database: plain calls, defined beside
// the kind's table, that take the database they act on. The kinds call them directly, so what a
// lookup or save does, and what its failure says, never depend on what ran before. Every call
// fails only with ReferenceDatabaseError (a database without connection: "No connection to
// reference data base").

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Compositions/CompositionType.hpp"
#include "Chemistry/Contaminations/Contamination.hpp"
#include "Chemistry/Database/Catalogs/TypeCatalogRecord.hpp"
#include "Chemistry/Database/Targets/TargetRecord.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/Materials/Material.hpp"
#include "Chemistry/Templates/TemplateType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

class ClusterTypeLibrary;
class CompositionTypeLibrary;
class LineTypeLibrary;
class ReferenceLibrary;
class SpectrumTemplate;
class Target;

using IdentifierList = std::vector<std::pair<std::string, platform::UUID>>;

struct ClusterTypeRows {
    using Database = referencedatabase::ReferenceDatabase;
    /// The row with this identifier; none when there is none.
    static std::optional<ClusterType> item(const Database&, const platform::UUID&);
    /// The rows of these ion, cluster and (possibly absent) molecule line types, in table order.
    static std::vector<ClusterType> matching(const Database&, const platform::UUID& ion, const platform::UUID& cluster,
                                             const std::optional<platform::UUID>& molecule);
    /// Updates the row of the type's identifier, or inserts the type unless a compatible one is
    /// stored; tells whether it wrote.
    static bool save(const Database&, const ClusterType&);
};

struct CompositionTypeRows {
    using Database = referencedatabase::ReferenceDatabase;
    static std::optional<CompositionType> item(const Database&, const platform::UUID&);
    /// The types whose filter column matches the text, in table order.
    static std::vector<CompositionType> query(const Database&, const std::string& filter);
    /// Writes the type's row (update or insert) in one database operation.
    static void save(const Database&, const CompositionType&);
};

struct ContaminationRows {
    using Database = referencedatabase::ReferenceDatabase;
    static std::optional<Contamination> item(const Database&, const platform::UUID&);
    /// Updates the row with the contamination's uuid, or inserts one.
    static void save(const Database&, const Contamination&);
};

struct LineTypeRows {
    using Database = referencedatabase::ReferenceDatabase;
    /// The row with this identifier; none when there is none.
    static std::optional<LineType> item(const Database&, const platform::UUID&);
    static bool contains(const Database&, const platform::UUID&);
    /// Updates the row of the line type's identifier, or inserts one.
    static void save(const Database&, const LineType&);
    static void remove(const Database&, const platform::UUID&);
    /// The rows whose catalog names, cut at ",", hold the name exactly (no pattern matching).
    static std::vector<LineType> inLibrary(const Database&, const std::string& name);
};

struct MaterialRows {
    using Database = referencedatabase::ReferenceDatabase;
    static std::optional<Material> item(const Database&, const platform::UUID&);
    /// The rows whose material column equals the text.
    static std::vector<Material> ofKind(const Database&, const std::string&);
    static std::vector<Material> all(const Database&);
    /// The distinct texts of the material column.
    static std::vector<std::string> kinds(const Database&);
    /// Updates the row of the material's identifier, or inserts it.
    static void save(const Database&, const Material&);
};

struct TemplateTypeRows {
    using Database = referencedatabase::ReferenceDatabase;
    static std::optional<TemplateType> item(const Database&, const platform::UUID&);
};

// ---- Catalogs: each lists (name, UUID) of every row, one entry per catalog even where several
// share a name, stably sorted by name in the localized order.

struct ClusterTypeLibraryRows {
    using Database = referencedatabase::ReferenceDatabase;
    /// The catalog of the row with the UUID; nullptr when there is none.
    static std::shared_ptr<ClusterTypeLibrary> item(const Database&, const platform::UUID&);
    /// The first catalog whose "libraryName" equals the text; nullptr when there is none.
    static std::shared_ptr<ClusterTypeLibrary> firstItem(const Database&, const std::string&);
    static bool contains(const Database&, const platform::UUID&);
    static CatalogList catalogList(const Database&);
    /// Updates the row with the catalog's UUID by what it changed against its read, else inserts
    /// one; names the listed types left out as deleted since the read.
    static SavedCatalog<ClusterType> save(const Database&, const ClusterTypeLibrary&);
    static void remove(const Database&, const ClusterTypeLibrary&);
    /// The catalog of the first row whose "libraryIdentifier" equals the text; nullptr when none.
    static std::shared_ptr<ClusterTypeLibrary> withIdentifier(const Database&, const std::string&);
};

struct CompositionTypeLibraryRows {
    using Database = referencedatabase::ReferenceDatabase;
    static std::shared_ptr<CompositionTypeLibrary> item(const Database&, const platform::UUID&);
    /// The first catalog whose "libraryName" equals the text.
    static std::shared_ptr<CompositionTypeLibrary> firstItem(const Database&, const std::string&);
    static bool contains(const Database&, const platform::UUID&);
    static CatalogList catalogList(const Database&);
    /// As the cluster type catalogs' save.
    static SavedCatalog<CompositionType> save(const Database&, const CompositionTypeLibrary&);
    static void remove(const Database&, const CompositionTypeLibrary&);
    /// The catalog of the first row whose "libraryIdentifier" equals the text.
    static std::shared_ptr<CompositionTypeLibrary> withIdentifier(const Database&, const std::string&);
    /// (libraryIdentifier, uuid) of every row, in table order.
    static IdentifierList identifiers(const Database&);
};

struct LineTypeLibraryRows {
    using Database = referencedatabase::ReferenceDatabase;
    /// The catalog of the row with the UUID; nullptr when there is none.
    static std::shared_ptr<LineTypeLibrary> item(const Database&, const platform::UUID&);
    /// The first catalog whose "libraryName" equals the text; nullptr when there is none.
    static std::shared_ptr<LineTypeLibrary> firstItem(const Database&, const std::string&);
    static bool contains(const Database&, const platform::UUID&);
    static CatalogList catalogList(const Database&);
    /// Updates the row with the catalog's UUID (revision + 1) or inserts one, with every line
    /// type of the catalog, all or none.
    static void save(const Database&, const LineTypeLibrary&);
    static void remove(const Database&, const LineTypeLibrary&);
    /// The catalog of the first row whose "libraryIdentifier" equals the text; nullptr when none.
    static std::shared_ptr<LineTypeLibrary> withIdentifier(const Database&, const std::string&);
    /// ("libraryIdentifier", "uuid") of every row with a readable UUID, in table order.
    static IdentifierList identifiers(const Database&);
    /// The stored line types standing for the given one (by descriptive string for an unknown
    /// structure, else by sum formula, else by whole alternative); none when no row matches.
    static std::optional<std::vector<LineType>> matchingLineTypes(const Database&, const LineType&);
};

struct ReferenceLibraryRows {
    using Database = referencedatabase::ReferenceDatabase;
    /// The library with its references.
    static std::shared_ptr<ReferenceLibrary> item(const Database&, const platform::UUID&);
    static bool contains(const Database&, const platform::UUID&);
    static CatalogList catalogList(const Database&);
    /// Updates the row with the library's id, or inserts one.
    static void save(const Database&, const ReferenceLibrary&);
    static void remove(const Database&, const ReferenceLibrary&);
};

struct SpectrumTemplateRows {
    using Database = referencedatabase::ReferenceDatabase;
    /// The template with its template types.
    static std::shared_ptr<SpectrumTemplate> item(const Database&, const platform::UUID&);
    /// The first template whose name equals the text.
    static std::shared_ptr<SpectrumTemplate> firstItem(const Database&, const std::string&);
    static std::shared_ptr<SpectrumTemplate> withIdentifier(const Database&, const std::string&);
    static bool contains(const Database&, const platform::UUID&);
    static CatalogList catalogList(const Database&);
    /// (name, UUID) of every template, unsorted.
    static CatalogList entries(const Database&);
    /// Updates the template's row by what the template changed against its read (all of it
    /// without one) or inserts one, and writes its template types.
    static void save(const Database&, const SpectrumTemplate&);
    /// A template of its own with the values of the given one, as its read.
    static std::shared_ptr<const SpectrumTemplate> snapshot(const SpectrumTemplate&);
    static void remove(const Database&, const SpectrumTemplate&);
};

struct TargetRows {
    using Database = referencedatabase::ReferenceDatabase;
    static std::shared_ptr<Target> item(const Database&, const platform::UUID&);
    /// The first target whose "targetName" equals the text.
    static std::shared_ptr<Target> firstItem(const Database&, const std::string&);
    static bool contains(const Database&, const platform::UUID&);
    static CatalogList catalogList(const Database&);
    /// Updates the row with the target's UUID by what the target changed against its read (all
    /// of it without one), or inserts one.
    static void save(const Database&, const Target&);
    /// The target's values as a row holds them.
    static TargetRecord record(const Target&);
    static void remove(const Database&, const Target&);
    /// The target whose "targetIdentifier" equals the text.
    static std::shared_ptr<Target> withIdentifier(const Database&, const std::string&);
    /// Every target, in table order.
    static std::vector<std::shared_ptr<Target>> all(const Database&);
};

} // namespace chemistry
