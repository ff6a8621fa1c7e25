#include "Chemistry/Catalogs/CatalogRecord.hpp"

#include <exception>
#include <limits>

#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Coding/CodingContainers.hpp"

namespace chemistry {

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

CatalogRecord::SaveStamp::SaveStamp(CatalogRecord& record)
    : record_(record), version_(record.version()), revision_(record.revision()), lastSaved_(record.lastSaved()),
      lastRevisedBy_(record.lastRevisedBy()), identifier_(record.identifier()), exceptions_(std::uncaught_exceptions()) {}

CatalogRecord::SaveStamp::~SaveStamp() {
    if (std::uncaught_exceptions() <= exceptions_) return;
    record_.setVersion(version_);
    record_.setRevision(revision_);
    record_.setLastSaved(lastSaved_);
    record_.setLastRevisedBy(lastRevisedBy_);
    record_.setIdentifier(identifier_);
}

std::unique_ptr<CatalogRecord::SaveStamp> CatalogRecord::stampSave(float currentVersion,
                                                                  const std::optional<std::string>& producer,
                                                                  bool archive, bool newIdentifier,
                                                                  std::string_view noun) {
    const auto current = revision();
    if (current == std::numeric_limits<std::int64_t>::max()) {
        const auto text =
            "The revision of " + std::string(noun) + " " + name() + " cannot be raised above its largest value.";
        if (archive) throw TypeCatalogError::archiveError(text);
        throw TypeCatalogError::referenceDatabaseError(referencedatabase::ReferenceDatabaseError::unknown(text));
    }
    auto stamp = std::make_unique<SaveStamp>(*this);
    setVersion(currentVersion);
    setRevision(current + 1);
    setLastSaved(platform::Date::now());
    setLastRevisedBy(producer.value_or(std::string()));
    if (newIdentifier && identifier().empty()) setIdentifier(newCatalogIdentifier());
    return stamp;
}

void CatalogRecord::encodeRecord(platform::KeyedEncodingContainer& container, std::string_view uuidKey) const {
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

std::string newCatalogIdentifier() { return platform::UUID::random().uuidString(); }

} // namespace chemistry
