/*
 * Creates, copies, stamps and encodes the metadata that catalogs have in common. Outside the
 * constructor, values pass through the accessors one box at a time, so a group of them does not
 * change as one atomic step.
 */
#include "Chemistry/Catalogs/CatalogRecord.hpp"

#include <limits>

#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Coding/CodingContainers.hpp"

namespace chemistry {

// The identifier starts empty; the first stampSave that is allowed to assign one fills it.
CatalogRecord::CatalogRecord(std::string name, float version, std::int64_t revision)
    : uuid_(platform::UUID::random()),
      name_(std::move(name)),
      version_(version),
      revision_(revision),
      lastSaved_(platform::Date::now()),
      createdOn_(ChemistryInfo::machineIdentifier()) {}

void CatalogRecord::copyRecord(const CatalogRecord& other) {
    if (&other == this) return;
    setUUID(other.uuid());
    setCreatedOn(other.createdOn());
    setName(other.name());
    setIdentifier(other.identifier());
    setVersion(other.version());
    setRevision(other.revision());
    setLastSaved(other.lastSaved());
    setLastRevisedBy(other.lastRevisedBy());
    setNameIDL(other.nameIDL());
    setPrivateAccess(other.privateAccess());
    setIsDefault(other.isDefault());
}

void CatalogRecord::stampSave(float currentVersion, const std::optional<std::string>& producer, bool archive,
                              bool newIdentifier, std::string_view noun) {
    const auto current = revision();
    // Tested before the first setter, so a refused save leaves the record as it was. Without it,
    // current + 1 would overflow a signed integer, which is undefined.
    if (current == std::numeric_limits<std::int64_t>::max()) {
        const auto text =
            "The revision of " + std::string(noun) + " " + name() + " cannot be raised above its largest value.";
        if (archive) throw TypeCatalogError::archiveError(text);
        throw TypeCatalogError::referenceDatabaseError(referencedatabase::ReferenceDatabaseError::unknown(text));
    }
    setVersion(currentVersion);
    setRevision(current + 1);
    setLastSaved(platform::Date::now());
    setLastRevisedBy(producer.value_or(std::string()));
    // An identifier already present is kept, because it names the catalog's archive file and a new
    // one would point to another file.
    if (newIdentifier && identifier().empty()) setIdentifier(newCatalogIdentifier());
}

void CatalogRecord::encodeRecord(platform::KeyedEncodingContainer& container, std::string_view uuidKey) const {
    // These keys are part of the stored form; a reader has to look for the same texts.
    container.encode(uuidKey, uuid());
    container.encode("createdOn", createdOn());
    container.encode("name", name());
    container.encode("version", version());
    container.encode("revision", revision());
    container.encode("lastSaved", lastSaved());
    container.encode("lastRevisedBy", lastRevisedBy());
    container.encode("privateAccess", privateAccess());
    container.encode("isDefault", isDefault());
}

// A UUID's text holds only hex digits and hyphens, so it passes isSafeArchiveIdentifier.
std::string newCatalogIdentifier() { return platform::UUID::random().uuidString(); }

} // namespace chemistry
