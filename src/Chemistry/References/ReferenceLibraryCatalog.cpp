// Loading reference libraries from, saving them to and deleting them from the reference database.

#include "Chemistry/Catalogs/CatalogDatabase.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/References/ReferenceLibrary.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace {

// Built on first use and kept for the run; a function-local static is initialized once even when
// several threads ask together.
const platform::Logger& log() {
    static const platform::Logger logger("Chemistry", "ReferenceLibrary+TypeCatalog");
    return logger;
}

using catalogs::throughDatabase;
using catalogs::throughProgramDatabase;

// The line number of the one text that carries one; fixed so that the text does not move.
constexpr int deleteNilLine = 214;

} // namespace

std::shared_ptr<referencedatabase::ReferenceDatabase> ReferenceLibrary::appDatabase() { return programDatabase(); }

void ReferenceLibrary::load(const std::optional<platform::UUID>& uuid) {
    if (!uuid) {
        log().info("No reference library to load");
        return;
    }
    const auto found =
        throughProgramDatabase(nullptr, [&](const auto& d) { return ReferenceLibraryRows::item(d, *uuid); });
    // Thrown before copy runs, so a lookup that finds nothing leaves this object unchanged. The
    // nullptr handed over above as the fallback ends here too.
    if (!found) throw TypeCatalogError::archiveIsUndefined("Reference " + uuid->uuidString() + " is not in data base");
    copy(*found);
    log().info("Loaded reference library {} ({}) from data base", name(), uuid->uuidString());
}

std::shared_ptr<ReferenceLibrary> ReferenceLibrary::withUUID(const std::optional<platform::UUID>& uuid,
                                                             CatalogSource) {
    auto library = std::make_shared<ReferenceLibrary>();
    // With no UUID load returns early, so the caller then gets a fresh "Untitled" library and not
    // a null pointer.
    library->load(uuid);
    return library;
}

bool ReferenceLibrary::updateInDatabase(const std::optional<std::string>& producer) {
    // The database keeps a library without identifier.
    stampSave(currentVersion, producer, false, false, "reference library");
    // The stamp is already on the object here, so a call that finds no database returns false with
    // the revision raised: 3 has become 4, though no row was written. The local shared pointer
    // keeps the database alive through the write.
    const auto d = appDatabase();
    if (!d) {
        log().warning("No reference database: reference library {} was not written", name());
        return false;
    }
    log().info(" Update reference libraries {} ({}) in data base", name(), uuid().uuidString());
    throughDatabase([&] { ReferenceLibraryRows::save(*d, *this); });
    return true;
}

bool ReferenceLibrary::save(const std::optional<std::string>& producer, bool) { return updateInDatabase(producer); }

void ReferenceLibrary::delete_(const std::shared_ptr<ReferenceLibrary>& catalog, bool) {
    // Checked first because the name and the row removal below both dereference the catalog.
    if (!catalog)
        throw TypeCatalogError::archiveIsUndefined(catalogs::errorPrefix(typeName, "delete(catalog:archive:)",
                                                                         deleteNilLine) +
                                                   " Reference library object to delete is nil!");
    const auto d = appDatabase();
    // The callback dereferences d, so it may run only when the flag passed first is true.
    catalogs::deleteFromDatabase(static_cast<bool>(d), catalog->name(), "Reference library",
                                 [&] { ReferenceLibraryRows::remove(*d, *catalog); }, log());
}

CatalogList ReferenceLibrary::catalogList() {
    // The empty list is the fallback answer, so sorting has a list to work on in that case too.
    return sortedCatalogList(
        throughProgramDatabase(CatalogList{}, [](const auto& d) { return ReferenceLibraryRows::catalogList(d); }));
}

} // namespace chemistry
