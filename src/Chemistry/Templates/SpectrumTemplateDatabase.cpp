/*
 * Converts spectrum templates to table records and back, and builds on these conversions the
 * functions that the template catalog uses to reach the table. A read turns an optional record
 * into a shared template, or into a null pointer when there is no record; a write turns the
 * template into a record first. The catalog has these functions only after
 * installSpectrumTemplateTable() has handed them to SpectrumTemplate::setTable.
 */
#include "Chemistry/Templates/SpectrumTemplateDatabase.hpp"

#include "Chemistry/Database/CatalogTableAccess.hpp"
#include "Chemistry/Database/ReferenceDatabaseSpectrumTemplates.hpp"

namespace chemistry {

SpectrumTemplateRecord spectrumTemplateRecord(const SpectrumTemplate& spectrumTemplate) {
    SpectrumTemplateRecord record;
    // The cast selects the base part of the record, so this assignment fills the common catalog
    // fields and cannot touch `notes`, which follows separately.
    static_cast<TypeCatalogRecord<TemplateType>&>(record) = detail::catalogRecord(spectrumTemplate);
    record.notes = spectrumTemplate.notes();
    return record;
}

std::shared_ptr<SpectrumTemplate> spectrumTemplateFromRecord(const SpectrumTemplateRecord& r) {
    return std::make_shared<SpectrumTemplate>(r.uuid, r.name, r.identifier, r.version, r.revision, r.lastSaved,
                                              r.lastRevisedBy, r.nameIDL, r.createdOn, r.privateAccess, r.isDefault,
                                              r.notes, r.catalogItems);
}

void installSpectrumTemplateTable() {
    using Database = referencedatabase::ReferenceDatabase;
    // The lambdas below capture `made` by value because they are moved out with `access` and
    // outlive this call; a reference to it would dangle.
    const auto made = [](const std::optional<SpectrumTemplateRecord>& record) {
        return record ? spectrumTemplateFromRecord(*record) : nullptr;
    };
    SpectrumTemplateTableAccess access;
    access.item = [made](const Database& database, const platform::UUID& uuid) {
        return made(spectrumTemplate(database, uuid));
    };
    access.firstItem = [made](const Database& database, const std::string& name) {
        return made(firstSpectrumTemplate(database, name));
    };
    access.templateWithIdentifier = [made](const Database& database, const std::string& identifier) {
        return made(spectrumTemplateIdentifier(database, identifier));
    };
    access.contains = [](const Database& database, const platform::UUID& uuid) {
        return containsSpectrumTemplate(database, uuid);
    };
    access.nameDictionary = [](const Database& database) { return spectrumTemplateNameDictionary(database); };
    access.entries = [](const Database& database) { return spectrumTemplateCatalogList(database); };
    access.save = [](const Database& database, const SpectrumTemplate& t) {
        saveSpectrumTemplate(database, spectrumTemplateRecord(t));
    };
    access.remove = [](const Database& database, const SpectrumTemplate& t) {
        deleteSpectrumTemplate(database, spectrumTemplateRecord(t));
    };
    SpectrumTemplate::setTable(std::move(access));
}

} // namespace chemistry
