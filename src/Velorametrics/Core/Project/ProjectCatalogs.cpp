/*
 * Loads a project's line-type catalog from the reference database and turns catalog failures into
 * project errors. The work runs inside `reloadCatalog`, which hands over a duplicate of the loaded
 * catalog and puts it in place even when the load throws. The line catalog comes first, then the
 * project's reference to it, then its cluster-type library.
 */
#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Project+Catalogs");
    return instance;
}

/// The project error of a failed catalog load.
ProjectError projectError(const chemistry::TypeCatalogError& error, const std::string& caller) {
    using Kind = chemistry::TypeCatalogError::Kind;
    using Type = ProjectError::ErrorType;
    // Kept so that the project error still carries the catalog error it was made from.
    const auto underlying = std::make_exception_ptr(error);
    switch (error.kind()) {
    case Kind::fileDoesNotExist:
    case Kind::directoryDoesNotExist:
    case Kind::archiveIsUndefined: return ProjectError(Type::lineCatalogDoesNotExist, error.text(), caller, underlying);
    case Kind::archiveError: return ProjectError(Type::lineCatalogArchivingError, error.text(), caller, underlying);
    case Kind::unarchiveError: return ProjectError(Type::lineCatalogUnarchivingError, error.text(), caller, underlying);
    case Kind::uuidAccessNotSupported:
        return ProjectError(Type::lineCatalogUuidAccessNotSupported, error.text(), caller, underlying);
    case Kind::referenceDatabaseError: {
        // When the catalog error carries a database error, that one supplies both the text and the
        // underlying exception; otherwise the catalog error does.
        const auto& inner = error.databaseError();
        return ProjectError(Type::referenceDatabaseError, inner ? inner->alertText() : error.what(), caller,
                            inner ? std::make_exception_ptr(*inner) : underlying);
    }
    }
    // Reached by a kind that has no case above.
    return ProjectError(Type::unknownError, error.what(), caller, underlying);
}

} // namespace

void Project::loadLineTypeLibrary(const std::optional<std::string>& name, const std::optional<std::string>&,
                                  const std::optional<std::string>&, const std::string& caller) {
    reloadCatalog([&](chemistry::LineTypeLibrary& library) {
        try {
            // Without a name the catalog is looked up by the identifier the project already
            // stores.
            if (name)
                library.load(*name, std::nullopt, false, chemistry::CatalogSource::dataBase);
            else
                library.load(lineCatalogUUID, false, chemistry::CatalogSource::dataBase);
        } catch (const chemistry::TypeCatalogError& error) {
            throw projectError(error, caller);
        }
        logger().info("Loaded Line Types Catalog <{} - {}>", library.name(), library.identifier());
        // Written only once the line catalog has loaded, so a failure above leaves the old
        // reference. A failure of the cluster-type library below comes too late for that: the new
        // reference stays.
        lineCatalogUUID = library.uuid();
        lineCatalogName = library.name();
        lineCatalogRevision = library.revision();
        logger().info("Try to load cluster type libray");
        try {
            library.loadClusterTypeLibrary(false);
        } catch (const chemistry::TypeCatalogError& error) {
            throw projectError(error, caller);
        }
    });
}

} // namespace velorametrics
