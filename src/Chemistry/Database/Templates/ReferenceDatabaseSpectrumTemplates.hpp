#pragma once

// Operations of every reference database on spectrum templates and template types. Each takes the
// database's connection for its whole run and fails only with ReferenceDatabaseError; saves and
// adds take effect whole or not at all.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Chemistry/Database/Templates/SpectrumTemplateTable.hpp"
#include "Chemistry/Database/Templates/TemplateTypeTable.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

using referencedatabase::ReferenceDatabase;

// ---- Spectrum templates -----------------------------------------------------------------------

std::optional<SpectrumTemplateRecord> spectrumTemplate(const ReferenceDatabase& database, const platform::UUID& uuid);
/// The first template whose name equals the name exactly.
std::optional<SpectrumTemplateRecord> firstSpectrumTemplate(const ReferenceDatabase& database,
                                                            const std::string& name);
std::optional<SpectrumTemplateRecord> spectrumTemplateIdentifier(const ReferenceDatabase& database,
                                                                 const std::string& identifier);
std::optional<SpectrumTemplateRecord> spectrumTemplateNameIDL(const ReferenceDatabase& database,
                                                              const std::string& nameIDL);
std::map<std::string, platform::UUID> spectrumTemplateNameDictionary(const ReferenceDatabase& database);
std::vector<std::pair<std::string, platform::UUID>> spectrumTemplateCatalogList(const ReferenceDatabase& database);
std::vector<std::pair<std::string, platform::UUID>> spectrumTemplateIdentifierList(const ReferenceDatabase& database);
/// Updates the stored template (revision + 1) or inserts it, with its template types; then logs
/// " updated template " (a warning when the update changed no row) or " inserted new template ".
/// With `read` (the row as the template's window read it), only the fields and template types the
/// window changed against it are put onto the row as stored now; without, it is written whole.
void saveSpectrumTemplate(const ReferenceDatabase& database, const SpectrumTemplateRecord& spectrumTemplate,
                          const std::optional<SpectrumTemplateRecord>& read = std::nullopt);
/// The stored template with what the window changed against its read.
SpectrumTemplateRecord mergedSpectrumTemplate(SpectrumTemplateRecord stored, const SpectrumTemplateRecord& read,
                                              const SpectrumTemplateRecord& window);
/// The template's row goes; its template types stay.
void deleteSpectrumTemplate(const ReferenceDatabase& database, const SpectrumTemplateRecord& spectrumTemplate);
bool containsSpectrumTemplate(const ReferenceDatabase& database, const SpectrumTemplateRecord& spectrumTemplate);
bool containsSpectrumTemplate(const ReferenceDatabase& database, const platform::UUID& uuid);
bool containsSpectrumTemplateIdentifier(const ReferenceDatabase& database, const std::string& identifier);
bool spectrumTemplateTableExists(const ReferenceDatabase& database);
bool spectrumTemplateColumnExists(const ReferenceDatabase& database, const std::string& column);
/// "TemplateType", then "SpectrumTemplateTable"; fails on the first that exists.
void createSpectrumTemplateTables(const ReferenceDatabase& database);
void dropSpectrumTemplateTables(const ReferenceDatabase& database);

// ---- Template types ---------------------------------------------------------------------------

bool containsTemplateType(const ReferenceDatabase& database, const platform::UUID& uuid);
std::optional<TemplateType> templateType(const ReferenceDatabase& database, const platform::UUID& uuid);
std::vector<TemplateType> allTemplateTypes(const ReferenceDatabase& database);
/// Fails on a stored UUID.
void insertTemplateType(const ReferenceDatabase& database, const TemplateType& type);
/// Updates a stored one (true when exactly one row changed) or inserts it (true).
bool saveTemplateType(const ReferenceDatabase& database, const TemplateType& type);
void deleteTemplateType(const ReferenceDatabase& database, const TemplateType& type);
bool templateTypeTableExists(const ReferenceDatabase& database);
bool templateTypeColumnExists(const ReferenceDatabase& database, const std::string& column);

/// The template type standing for the given one in the database, on a connection already held:
/// the given one when its UUID is stored; else, with its line type stored (or matched; the
/// default line type when its own is not found), an equal stored template type of that line
/// type, or else the copy, inserted. None, and nothing written, when the line type has no single
/// stored counterpart. A failing line-type lookup is passed on.
std::optional<TemplateType> addTemplateType(const ReferenceDatabase& database, const TemplateType& type,
                                            referencedatabase::Connection& connection);

/// What the template table stores of a template, and the template a stored record stands for
/// (source dataBase).
SpectrumTemplateRecord spectrumTemplateRecord(const SpectrumTemplate& spectrumTemplate);
std::shared_ptr<SpectrumTemplate> spectrumTemplate(const SpectrumTemplateRecord& record);

} // namespace chemistry
