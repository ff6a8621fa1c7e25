#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"

#include <mutex>
#include <set>

#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTemplateLinks.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/NotificationCenter.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

const platform::Logger& logger() {
    static const platform::Logger instance("Chemistry", "ReferenceDatabase+LineTypes");
    return instance;
}

template <typename T> std::optional<std::vector<T>> noneWhenEmpty(std::vector<T> items) {
    if (items.empty()) return std::nullopt;
    return items;
}

void writeProvenance(const LineType& lineType, Connection& c) {
    if (!lineType.info) return;
    const auto& info = *lineType.info;
    LineTypeTable::setLibraryLists(commaJoined(info.libraries), commaJoined(info.libraryIdentifiers), lineType.uuid, c);
    LineTypeTable::setTemplateLists(commaJoined(info.templates), commaJoined(info.templateIdentifiers), lineType.uuid,
                                    c);
}

std::optional<std::vector<LineType>> byMolecule(const Molecule& molecule, customunits::IonType ionType,
                                                std::int64_t degree, Connection& c) {
    if (auto found = LineTypeTable::lineTypes(molecule, ionType, degree, c)) return found;
    return LineTypeTable::lineTypesAlternative(molecule, ionType, degree, c);
}

} // namespace

std::optional<std::vector<LineType>> allLineTypes(const ReferenceDatabase& database) {
    return noneWhenEmpty(database.allItems<LineTypeTable>());
}

std::optional<LineType> lineType(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.item<LineTypeTable>(uuid);
}

std::optional<std::vector<LineType>> lineTypes(const ReferenceDatabase& database,
                                               const std::vector<platform::UUID>& uuids) {
    return noneWhenEmpty(database.items<LineTypeTable>(uuids));
}

std::optional<std::vector<LineType>> lineTypes(const ReferenceDatabase& database, const Molecule& molecule,
                                               customunits::IonType ionType, std::int64_t degreeOfIonisation) {
    return database.fetch([&](Connection& c) { return byMolecule(molecule, ionType, degreeOfIonisation, c); });
}

std::optional<std::vector<LineType>> lineTypesDescriptiveString(const ReferenceDatabase& database,
                                                                const std::string& descriptiveString,
                                                                customunits::IonType ionType) {
    return database.fetch(
        [&](Connection& c) { return LineTypeTable::lineTypesDescriptiveString(descriptiveString, ionType, c); });
}

std::optional<std::vector<LineType>> lineTypesMass(const ReferenceDatabase& database, double mass,
                                                   customunits::IonType ionType) {
    return database.fetch([&](Connection& c) { return LineTypeTable::lineTypesMass(mass, ionType, c); });
}

std::optional<std::vector<LineType>> lineTypesCluster(const ReferenceDatabase& database,
                                                      const platform::UUID& clusterTypeUUID,
                                                      std::int64_t clusterLength, customunits::IonType ionType) {
    return database.fetch(
        [&](Connection& c) { return LineTypeTable::lineTypesCluster(clusterTypeUUID, clusterLength, ionType, c); });
}

std::optional<std::vector<LineType>> lineTypesIonType(const ReferenceDatabase& database,
                                                      customunits::IonType ionType) {
    return database.fetch([&](Connection& c) { return LineTypeTable::lineTypesIonType(ionType, c); });
}

std::optional<std::vector<LineType>> lineTypesLike(const ReferenceDatabase& database,
                                                   const std::optional<LineType>& lineType) {
    return database.fetch([&](Connection& c) -> std::optional<std::vector<LineType>> {
        if (!lineType) return std::nullopt;
        if (lineType->unknownStructure)
            return LineTypeTable::lineTypesDescriptiveString(lineType->descriptiveString, lineType->ionType, c);
        return byMolecule(lineType->molecule, lineType->ionType, lineType->degreeOfIonisation, c);
    });
}

std::vector<LineType> lineTypesInLibrary(const ReferenceDatabase& database, const std::string& name) {
    return database.fetch([&](Connection& c) { return LineTypeTable::lineTypesInLibrary(name, c); });
}

bool lineTypeTableExists(const ReferenceDatabase& database) { return database.tableExists<LineTypeTable>(); }

bool lineTypeColumnExists(const ReferenceDatabase& database, const std::string& column) {
    return database.columnExists<LineTypeTable>(column);
}

bool containsLineType(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.contains<LineTypeTable>(uuid);
}

namespace {

std::mutex& recordingLock() {
    static std::mutex lock;
    return lock;
}
ProgramWriteRecording& recordingHook() {
    static ProgramWriteRecording hook;
    return hook;
}

} // namespace

/// Whether the stored row holds every stored field of the line type and, where it carries
/// them, its catalog and template references.
static bool holdsValue(const LineType& lineType, Connection& c) {
    const auto stored = LineTypeTable::item(lineType.uuid, c);
    if (!stored || !LineType::sameStoredValues(*stored, lineType)) return false;
    if (!lineType.info) return true;
    const auto& a = *lineType.info;
    const auto b = stored->info.value_or(LineTypeInfo{});
    return a.libraries == b.libraries && a.libraryIdentifiers == b.libraryIdentifiers && a.templates == b.templates &&
           a.templateIdentifiers == b.templateIdentifiers;
}

void setProgramWriteRecording(ProgramWriteRecording recording) {
    const std::lock_guard lock(recordingLock());
    recordingHook() = std::move(recording);
}

// Every write of a whole line type goes here: it writes the whole value, keeps the record of
// the program's own writes, and tells whoever shows the type that it changed.
bool saveLineType(const ReferenceDatabase& database, const LineType& lineType, LineTypeWriter writer) {
    ProgramWriteRecording recording;
    if (writer == LineTypeWriter::program) {
        const std::lock_guard lock(recordingLock());
        recording = recordingHook();
    }
    bool superseded = false;
    bool written = false;
    const bool result = database.check([&](Connection& c) {
        return detail::inSavepoint(c, [&] {
            bool stored = true;
            const auto write = [&] {
                if (LineTypeTable::contains(lineType.uuid, c)) {
                    // A row that holds the value already is left as it is, stamps included.
                    if (holdsValue(lineType, c)) return;
                    if (!LineTypeTable::update(lineType, c)) {
                        stored = false;
                        return;
                    }
                } else {
                    superseded = CompatibilityTable::contains(lineType.uuid, c);
                    if (superseded) return;
                    LineTypeTable::insert(lineType, c);
                }
                writeProvenance(lineType, c);
                written = true;
            };
            if (recording)
                recording(lineType.uuid, c, write);
            else
                write();
            return stored;
        });
    });
    if (superseded) logger().info("Compatible type exist for {}", lineType.formula());
    if (written)
        platform::NotificationCenter::defaultCenter().post(lineTypeDidChangeNotification,
                                                           {{"uuid", lineType.uuid}, {"writer", writer}});
    return result;
}

void insertLineType(const ReferenceDatabase& database, const LineType& lineType) {
    database.perform([&](Connection& c) {
        detail::inSavepoint(c, [&] {
            LineTypeTable::insert(lineType, c);
            writeProvenance(lineType, c);
        });
    });
}

void saveAllLineTypes(const ReferenceDatabase& database) {
    database.perform([&](Connection& c) {
        detail::inSavepoint(c, [&] {
            for (const auto& lineType : LineTypeTable::allItems(c)) saveLineType(database, lineType);
        });
    });
}

void deleteLineType(const ReferenceDatabase& database, const LineType& lineType) {
    deleteLineTypes(database, {lineType});
}

void deleteLineTypes(const ReferenceDatabase& database, const std::vector<LineType>& lineTypes) {
    std::vector<platform::UUID> uuids;
    for (const auto& lineType : lineTypes) uuids.push_back(lineType.uuid);
    deleteLineTypesWith(database, uuids);
}

void deleteLineTypesWith(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids) {
    // Both passes in one savepoint: a failing second pass also undoes the first.
    database.perform([&](Connection& c) {
        detail::inSavepoint(c, [&] {
            performOnLineTypes(database, uuids,
                               [](Connection& c, const auto& deleted) { removeTemplateTypes(deleted, c); });
            performOnLineTypes(database, uuids,
                               [](Connection& c, const auto& deleted) { removeLineTypesFromLibraries(deleted, c); });
        });
    });
}

void removeTemplateTypes(const std::vector<platform::UUID>& lineTypes, Connection& c) {
    using Links = LineTypeTemplateLinks;
    if (!Links::templateTablesExist(c)) return;
    const auto templates = Links::templateTypeUUIDsByTemplate(c);
    std::vector<platform::UUID> affected;
    for (const auto& lineType : lineTypes)
        for (const auto& templateType : Links::templateTypesReferringTo(lineType, c)) affected.push_back(templateType);
    const std::set<platform::UUID> removed(affected.begin(), affected.end());
    for (const auto& [spectrumTemplate, templateTypes] : templates) {
        auto kept = templateTypes;
        std::erase_if(kept, [&](const platform::UUID& uuid) { return removed.contains(uuid); });
        logger().info(" update template {}", spectrumTemplate.uuidString());
        Links::updateTemplateTypeUUIDs(kept, spectrumTemplate, c);
    }
    if (!affected.empty()) Links::deleteTemplateTypes(affected, c);
}

void removeLineTypesFromLibraries(const std::vector<platform::UUID>& lineTypes, Connection& c) {
    const std::set<platform::UUID> removed(lineTypes.begin(), lineTypes.end());
    for (const auto& [library, list] : LineTypeLibraryTable::lineTypeUUIDsByLibrary(c)) {
        auto kept = list;
        std::erase_if(kept, [&](const platform::UUID& uuid) { return removed.contains(uuid); });
        logger().info(" update library {}", library.uuidString());
        LineTypeLibraryTable::updateLineTypeUUIDs(kept, library, c);
    }
    LineTypeTable::deleteUUIDs(lineTypes, c);
}

void performOnLineTypes(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids,
                        const std::function<void(Connection&, const std::vector<platform::UUID>&)>& action) {
    database.perform([&](Connection& c) { detail::inSavepoint(c, [&] { action(c, uuids); }); });
}

std::optional<LineType> matchLineType(const ReferenceDatabase& database, const LineType& lineType,
                                      const std::optional<CatalogReference>& library,
                                      const std::optional<CatalogReference>& spectrumTemplate) {
    bool added = false;
    auto result = database.withConnection([&](Connection& c) -> std::optional<LineType> {
        return detail::inSavepoint(c, [&]() -> std::optional<LineType> {
            if (LineTypeTable::contains(lineType.uuid, c)) return lineType;
            const auto degree = lineType.degreeOfIonisation;
            const std::pair<const char*, std::function<std::optional<std::vector<LineType>>()>> queries[] = {
                {"molecule", [&] { return LineTypeTable::lineTypes(lineType.molecule, lineType.ionType, degree, c); }},
                {"alternative",
                 [&] { return LineTypeTable::lineTypesAlternative(lineType.molecule, lineType.ionType, degree, c); }},
                {"descriptive string",
                 [&] {
                     return LineTypeTable::lineTypesDescriptiveString(lineType.descriptiveString, lineType.ionType, c);
                 }},
            };
            for (const auto& [what, query] : queries) {
                auto found = query();
                if (!found) continue;
                if (found->size() == 1) return std::move(found->front());
                logger().debug("ambiguous line type {} ({})", lineType.name(), what);
                return std::nullopt;
            }
            std::vector<CatalogReference> libraries, templates;
            if (library) libraries.push_back(*library);
            if (spectrumTemplate) templates.push_back(*spectrumTemplate);
            LineTypeLibraryTable::insertLineType(lineType, libraries, templates, c);
            added = true;
            return lineType;
        });
    });
    if (added) logger().info("added new line type {}", lineType.name());
    return result;
}

std::optional<LineType> LineTypeRows::item(const Database& database, const platform::UUID& uuid) {
    return lineType(database, uuid);
}
bool LineTypeRows::contains(const Database& database, const platform::UUID& uuid) {
    return containsLineType(database, uuid);
}
void LineTypeRows::save(const Database& database, const LineType& type) { saveLineType(database, type); }
void LineTypeRows::remove(const Database& database, const platform::UUID& uuid) {
    deleteLineTypesWith(database, {uuid});
}
std::vector<LineType> LineTypeRows::inLibrary(const Database& database, const std::string& name) {
    return lineTypesInLibrary(database, name);
}


} // namespace chemistry
