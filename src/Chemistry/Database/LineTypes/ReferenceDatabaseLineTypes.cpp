/*
 * Reads, stores, matches and deletes the line types of a reference database, and keeps the rows
 * that refer to them consistent. Lookups give none when nothing is found, with a few list
 * functions returning a plain vector instead. A deletion is the widest operation: in one write
 * transaction it re-points cluster types to equal line types or refuses, removes dependent
 * template types, takes the types out of the catalogs and only then deletes their rows. Notices to
 * the rest of the program are queued with afterCommit, so they go out for committed changes only.
 */
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"

#include <map>
#include <set>

#include "Chemistry/Database/TableFunctions.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"
#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeStore.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTemplateLinks.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/NotificationCenter.hpp"

namespace chemistry {

using referencedatabase::Connection;

// Stands outside the unnamed namespace, so code elsewhere can log under the same category;
// logger() below is the short name for use here.
const platform::Logger& lineTypesLogger() {
    static const platform::Logger instance("Chemistry", "ReferenceDatabase+LineTypes");
    return instance;
}

namespace {

const platform::Logger& logger() { return lineTypesLogger(); }

// Gives the list lookups one convention: an optional that holds a value holds at least one item.
template <typename T> std::optional<std::vector<T>> noneWhenEmpty(std::vector<T> items) {
    if (items.empty()) return std::nullopt;
    return items;
}

// Writes the names and identifiers of the catalogs and templates in the type's info as
// comma-joined texts. Without info it returns at once and leaves the columns alone. The row is
// addressed by UUID, so insertLineType calls this after the insert.
void writeProvenance(const LineType& lineType, Connection& c) {
    if (!lineType.info) return;
    const auto& info = *lineType.info;
    LineTypeTable::setLibraryLists(commaJoined(info.libraries), commaJoined(info.libraryIdentifiers), lineType.uuid, c);
    LineTypeTable::setTemplateLists(commaJoined(info.templates), commaJoined(info.templateIdentifiers), lineType.uuid,
                                    c);
}

// Asks for the molecule itself first and turns to the alternatives only when that gives none, so
// the two results are not mixed. This relies on the table function returning none, not an empty
// list, when nothing matches: an empty list would end the search at the first step.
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

// UUIDs without a row do not make the call fail by themselves here; none is returned when the
// resulting list is empty.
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

std::vector<LineType> lineTypesBuiltOn(const ReferenceDatabase& database, const std::set<platform::UUID>& clusterTypes) {
    return database.fetch([&](Connection& c) { return LineTypeTable::lineTypesBuiltOn(clusterTypes, c); });
}

std::optional<std::vector<LineType>> lineTypesIonType(const ReferenceDatabase& database,
                                                      customunits::IonType ionType) {
    return database.fetch([&](Connection& c) { return LineTypeTable::lineTypesIonType(ionType, c); });
}

std::optional<std::vector<LineType>> lineTypesLike(const ReferenceDatabase& database,
                                                   const std::optional<LineType>& lineType) {
    return database.fetch([&](Connection& c) -> std::optional<std::vector<LineType>> {
        // No line type to compare with gives none without a query.
        if (!lineType) return std::nullopt;
        // A type of unknown structure is compared by its descriptive string and ion type, the
        // molecule being no help there. The other types go by molecule, ion type and degree of
        // ionisation. repointClusterTypes makes the same choice, so a change here probably belongs
        // there too.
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

// Row and provenance are written in one transaction, so a failure in the second step does not
// leave a row without its lists. The callback copies the UUID but holds the database by reference,
// so the database object has to live until the commit.
void insertLineType(const ReferenceDatabase& database, const LineType& lineType) {
    // One write transaction: it waits its turn while another connection writes.
    referencedatabase::write(database, "the line type " + lineType.formula(), [&](Connection& c) {
        LineTypeTable::insert(lineType, c);
        writeProvenance(lineType, c);
        referencedatabase::afterCommit(c, [&database, uuid = lineType.uuid] {
            postLineTypeChanges(database, {uuid}, LineTypeWriter::user);
        });
    });
}

void saveAllLineTypes(const ReferenceDatabase& database) {
    referencedatabase::write(database, "the line types", [&](Connection& c) {
        // One write transaction: it waits its turn while another connection writes.
        referencedatabase::inWriteTransaction(c, [&] {
            // saveLineType gets the database and not c, yet runs while the transaction opened here
            // is in progress, which is what joins the single saves into one change.
            for (const auto& lineType : LineTypeTable::allItems(c)) saveLineType(database, lineType);
        });
    });
}

void deleteLineType(const ReferenceDatabase& database, const LineType& lineType) {
    deleteLineTypes(database, {lineType});
}

// Only the UUIDs are passed on. The other fields of the given objects play no part, so a copy that
// has fallen behind its row deletes that row just the same.
void deleteLineTypes(const ReferenceDatabase& database, const std::vector<LineType>& lineTypes) {
    std::vector<platform::UUID> uuids;
    for (const auto& lineType : lineTypes) uuids.push_back(lineType.uuid);
    deleteLineTypesWith(database, uuids);
}

namespace {

/// Whether the two are one species by content: every stored field alike but the Default flag,
/// which is the row's and not the species'.
bool equalContent(const LineType& a, const LineType& b) {
    // One bit per differing field. Two rows that differ in the Default flag alone have one bit
    // set, which the reset clears, so they are equal; if the degree of ionisation differs as well,
    // its bit stays and they are not.
    auto differing = LineType::differingFields(a, b);
    differing.reset(std::size_t(LineTypeField::isDefault));
    return differing.none();
}

/// The cluster types built on a deleted line type are re-pointed to a stored type equal to it;
/// without one the deletion is refused, naming them, since the cluster type would weigh
/// something else.
ClusterTypeChanges repointClusterTypes(const std::vector<platform::UUID>& deleted, Connection& c) {
    // Returned empty when the database has no cluster type table, as nothing can be built on the
    // deleted types then.
    ClusterTypeChanges changes;
    if (!ClusterTypeTable::tableExists(c)) return changes;
    const std::set<platform::UUID> gone(deleted.begin(), deleted.end());
    // Remembers the answer for each deleted type, including the answer that there is no
    // replacement, so several cluster types built on the same line type cost one search.
    std::map<platform::UUID, std::optional<platform::UUID>> replacements;
    const auto replacement = [&](const platform::UUID& uuid) -> std::optional<platform::UUID> {
        if (const auto found = replacements.find(uuid); found != replacements.end()) return found->second;
        std::optional<platform::UUID> chosen;
        // Reads the deleted type from its row, so this has to run before the rows are deleted. A
        // UUID that has no row gets no replacement, and a cluster type naming it blocks the
        // deletion.
        if (const auto type = LineTypeTable::item(uuid, c)) {
            auto candidates = type->unknownStructure
                                  ? LineTypeTable::lineTypesDescriptiveString(type->descriptiveString, type->ionType, c)
                                  : byMolecule(type->molecule, type->ionType, type->degreeOfIonisation, c);
            // The search by molecule or text only narrows the field; equalContent decides. The
            // type itself is among the rows searched but is in `gone`, as are other types deleted
            // in the same call, so no link is moved to a row about to vanish. The first equal
            // candidate is taken.
            for (const auto& candidate : candidates.value_or(std::vector<LineType>{}))
                if (!gone.contains(candidate.uuid) && equalContent(candidate, *type)) {
                    chosen = candidate.uuid;
                    break;
                }
        }
        // Stores the answer and returns it in one step.
        return replacements[uuid] = chosen;
    };
    std::vector<std::string> blocked;
    std::vector<ClusterType> repointed;
    std::vector<ClusterType> before;
    for (auto clusterType : ClusterTypeTable::allItems(c)) {
        // Copied before the links below are changed in place: the comparison at the end needs the
        // old state.
        before.push_back(clusterType);
        bool changed = false, stuck = false;
        // Changes the link through the reference. A link to a type that is not being deleted is
        // left alone and sets neither flag.
        const auto repoint = [&](platform::UUID& uuid) {
            if (!gone.contains(uuid)) return;
            if (const auto to = replacement(uuid)) {
                uuid = *to;
                changed = true;
            } else {
                stuck = true;
            }
        };
        repoint(clusterType.ionUUID);
        repoint(clusterType.clusterUUID);
        // The molecule link is optional; without it there is nothing to move.
        if (clusterType.moleculeUUID) repoint(*clusterType.moleculeUUID);
        // Being stuck outweighs being changed. If the ion has an equal type but the cluster has
        // none, both flags are set and the cluster type is named as blocked, not updated halfway.
        if (stuck)
            blocked.push_back(clusterType.name);
        else if (changed)
            repointed.push_back(std::move(clusterType));
    }
    // Tested after the loop and before the first update, so the message names all blocked cluster
    // types at once. With A and B blocked it reads "the cluster types A, B are built on it"; with
    // A alone, "the cluster type A is built on it". The exception leaves the caller's write
    // transaction, which ends the deletion.
    if (!blocked.empty()) {
        std::string names;
        for (const auto& name : blocked) names += (names.empty() ? "" : ", ") + name;
        throw referencedatabase::ReferenceDatabaseError::deleteFaild(
            "The line type cannot be deleted: the cluster type" + std::string(blocked.size() == 1 ? " " : "s ") +
            names + (blocked.size() == 1 ? " is" : " are") +
            " built on it, and the reference database holds no equal type to build " +
            (blocked.size() == 1 ? "it" : "them") + " on instead.");
    }
    for (const auto& clusterType : repointed) {
        logger().info(" cluster type {} re-pointed from a deleted line type", clusterType.name);
        ClusterTypeTable::update(clusterType, c);
    }
    // The cluster type store learns of the links it changed, once the deletion is committed.
    return clusterTypeChangesBetween(before, repointed.empty() ? before : ClusterTypeTable::allItems(c));
}

} // namespace

// The order of the passes matters. The rows are read and the cluster types re-pointed while the
// deleted types can still be looked up; the template types follow; the catalogs come last, in the
// pass that also deletes the rows.
void deleteLineTypesWith(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids) {
    // Every pass in one savepoint: a failing later pass also undoes the earlier ones.
    ClusterTypeChanges repointed;
    // One write transaction: it waits its turn while another connection writes.
    referencedatabase::write(database, "the deletion of the line types", [&](Connection& c) {
        // Read now because the callback runs after the commit, when these rows can no longer be
        // queried; it takes the list with it.
        auto stored = LineTypeTable::query(uuids, c);
        referencedatabase::afterCommit(c, [&database, stored = std::move(stored)] { nameDeletedLineTypes(database, stored); });
        // Throws when a cluster type cannot be re-pointed, before template types or catalogs have
        // been touched.
        repointed = repointClusterTypes(uuids, c);
        performOnLineTypes(database, uuids, [](Connection& c, const auto& deleted) { removeTemplateTypes(deleted, c); });
        performOnLineTypes(database, uuids,
                           [](Connection& c, const auto& deleted) { removeLineTypesFromLibraries(deleted, c); });
        // Stamped and noticed once the outermost write transaction commits.
        referencedatabase::afterCommit(c, [&database, uuids, repointed] {
            postLineTypeChanges(database, uuids, LineTypeWriter::user, true);
            recordClusterTypeChanges(database, repointed);
            postClusterTypeChanges(database, repointed, TypeWriter::user);
        });
    });
}

// Deletes the template types that refer to the line types and takes them out of the templates.
// With a template listing {a, b, c} and b referring to a deleted line type, the template keeps {a,
// c} and b is deleted.
void removeTemplateTypes(const std::vector<platform::UUID>& lineTypes, Connection& c) {
    using Links = LineTypeTemplateLinks;
    if (!Links::templateTablesExist(c)) return;
    const auto templates = Links::templateTypeUUIDsByTemplate(c);
    std::vector<platform::UUID> affected;
    for (const auto& lineType : lineTypes)
        for (const auto& templateType : Links::templateTypesReferringTo(lineType, c)) affected.push_back(templateType);
    // The list may name a template type more than once, for instance when it is found through two
    // line types; the set drops the repeats and serves the test below.
    const std::set<platform::UUID> removed(affected.begin(), affected.end());
    for (const auto& [spectrumTemplate, templateTypes] : templates) {
        auto kept = templateTypes;
        // A template that held none of them keeps its list and its revision.
        if (std::erase_if(kept, [&](const platform::UUID& uuid) { return removed.contains(uuid); }) == 0) continue;
        logger().info(" update template {}", spectrumTemplate.uuidString());
        Links::updateTemplateTypeUUIDs(kept, spectrumTemplate, c);
    }
    // Comes after the templates have let go of them, and is skipped when no template type was
    // affected.
    if (!affected.empty()) Links::deleteTemplateTypes(affected, c);
}

// Unlike a replacement, which removes the first occurrence, this drops each occurrence of a
// removed type from a catalog's list. The rows are deleted at the end, also when no catalog listed
// them.
void removeLineTypesFromLibraries(const std::vector<platform::UUID>& lineTypes, Connection& c) {
    const std::set<platform::UUID> removed(lineTypes.begin(), lineTypes.end());
    for (const auto& [library, list] : LineTypeLibraryTable::lineTypeUUIDsByLibrary(c)) {
        auto kept = list;
        // A catalog that listed none of them keeps its list and its revision.
        if (std::erase_if(kept, [&](const platform::UUID& uuid) { return removed.contains(uuid); }) == 0) continue;
        logger().info(" update library {}", library.uuidString());
        LineTypeLibraryTable::updateLineTypeUUIDs(kept, library, c);
    }
    LineTypeTable::deleteUUIDs(lineTypes, c);
}

// Runs the action in a write of its own; deleteLineTypesWith calls it inside its open transaction,
// so that its passes stand or fall together.
void performOnLineTypes(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids,
                        const std::function<void(Connection&, const std::vector<platform::UUID>&)>& action) {
    referencedatabase::write(database, "the change of the line types", [&](Connection& c) { action(c, uuids); });
}

// Finds the stored counterpart of a line type, or adds the type. One match is returned, several
// give none and add nothing, and the type is inserted only when its UUID and all three queries
// find nothing. None therefore means ambiguous, not absent.
std::optional<LineType> matchLineType(const ReferenceDatabase& database, const LineType& lineType,
                                      const std::optional<CatalogReference>& library,
                                      const std::optional<CatalogReference>& spectrumTemplate) {
    bool added = false;
    // A write transaction: the lookup may add the type, and waits its turn for that.
    auto result = referencedatabase::write(database, "the line type " + lineType.formula(),
                                           [&](Connection& c) -> std::optional<LineType> {
        return detail::inSavepoint(c, [&]() -> std::optional<LineType> {
            // A known UUID settles it: the given object is returned as it is, not the stored row,
            // and the contents are not compared.
            if (LineTypeTable::contains(lineType.uuid, c)) return lineType;
            const auto degree = lineType.degreeOfIonisation;
            // Kept as functions and not as results, so a later, looser query runs only when the
            // ones before it found nothing.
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
                // The first query with a result decides. If the molecule finds two rows, the
                // answer is none, even where the descriptive string would have found exactly one.
                if (found->size() == 1) return std::move(found->front());
                logger().debug("ambiguous line type {} ({})", lineType.name(), what);
                return std::nullopt;
            }
            // Each list holds one entry or none, depending on whether the caller named a catalog
            // or a template.
            std::vector<CatalogReference> libraries, templates;
            if (library) libraries.push_back(*library);
            if (spectrumTemplate) templates.push_back(*spectrumTemplate);
            LineTypeLibraryTable::insertLineType(lineType, libraries, templates, c);
            added = true;
            referencedatabase::afterCommit(c, [&database, uuid = lineType.uuid] {
                postLineTypeChanges(database, {uuid}, LineTypeWriter::user);
            });
            return lineType;
        });
    });
    // Logged once the write has returned, so an insert that failed with an exception is not
    // reported as added.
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
// Takes the full deletion path and not just the one row, so it also changes catalogs, templates
// and cluster types, and is refused when a cluster type built on the type has no equal one to move
// to.
void LineTypeRows::remove(const Database& database, const platform::UUID& uuid) {
    deleteLineTypesWith(database, {uuid});
}
std::vector<LineType> LineTypeRows::inLibrary(const Database& database, const std::string& name) {
    return lineTypesInLibrary(database, name);
}


} // namespace chemistry
