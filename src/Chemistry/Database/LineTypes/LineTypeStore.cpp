/*
 * Writes, reads and announces changes to line type rows, and refuses a write that would undo a
 * change its caller has not seen. The single-type writers end in `writeLineType`, which reads the
 * stored row, lays the named fields over it, checks them against the revision the caller read and
 * writes, all in one transaction. The stamps that later checks rely on are made after the commit,
 * followed by the notice. Bulk writers bypass that path: they work out a `LineTypeChanges` with
 * `between`, commit, call `recordLineTypeChanges` and then `postLineTypeChanges`. Both paths share
 * the `Revisions` held in the connection's store, and a process-wide hook can wrap the row writes
 * made by the program.
 */
#include "Chemistry/Database/LineTypes/LineTypeStore.hpp"

#include <any>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Catalogs/TypeStore.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/Database/Schema/TableSupport.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Platform/Concurrency/Executor.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Observation/NotificationCenter.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace chemistry {

using referencedatabase::Connection;

namespace {

const platform::Logger& logger() { return lineTypesLogger(); }

store::Revisions& revisionsOf(store::ConnectionStore& state) { return state.of(store::TypeKind::lineType); }

// Built on first use and shared by every database in the process. An empty recording, the initial
// state, means that program writes run directly.
primitives::Locked<ProgramWriteRecording>& recordingHook() {
    static primitives::Locked<ProgramWriteRecording> hook;
    return hook;
}

/// Stamps the changed fields of each type with one new revision, and the deleted types.
store::Revisions::Stamped stamp(store::ConnectionStore& state, const LineTypeChanges& changes) {
    std::map<platform::UUID, std::vector<std::size_t>> changed;
    // A type with no changed field still gets an entry, with an empty index list, so a new row or
    // a change of its lists alone is passed on too.
    for (const auto& [uuid, fields] : changes.changed) changed.emplace(uuid, store::indices(fields));
    return revisionsOf(state).stamp(changed, changes.deleted);
}

// Without `info` the stored lists stay as they are, whereas an `info` whose lists are empty
// overwrites them. Names and identifiers are written side by side, so both must come from the same
// value.
void writeProvenance(const LineType& lineType, Connection& c) {
    const auto& info = lineType.info;
    if (!info) return;
    LineTypeTable::setLibraryLists(commaJoined(info->libraries), commaJoined(info->libraryIdentifiers), lineType.uuid, c);
    LineTypeTable::setTemplateLists(commaJoined(info->templates), commaJoined(info->templateIdentifiers), lineType.uuid,
                                    c);
}

bool sameProvenance(const LineTypeInfo& a, const LineTypeInfo& b) {
    return a.libraries == b.libraries && a.libraryIdentifiers == b.libraryIdentifiers && a.templates == b.templates &&
           a.templateIdentifiers == b.templateIdentifiers;
}

/// The field's title as the windows show it ("Short Name", "IUPAC Name", "Mass"): what a refused
/// write names.
const char* lineTypeFieldTitle(LineTypeField field) {
    // Titles do not always follow the enumerator: descriptiveName shows as "Name", while
    // descriptiveString shows as "Descriptive Name". There is no default case, so a field added
    // without a title falls through to the empty string and leaves a gap in the refusal text.
    switch (field) {
    case LineTypeField::molecule: return "Chemical Formula";
    case LineTypeField::alternatives: return "Alternatives";
    case LineTypeField::descriptiveName: return "Name";
    case LineTypeField::moleculeCategory: return "Category";
    case LineTypeField::clusterIon: return "Cluster Ion";
    case LineTypeField::unknownStructure: return "Unknown Molecule";
    case LineTypeField::massRange: return "Mass range";
    case LineTypeField::isotopologue: return "Isotopologue";
    case LineTypeField::mainIsotopologue: return "Main Isotopologue";
    case LineTypeField::isMainIsotopologue: return "Main Isotopologue Flag";
    case LineTypeField::degreeOfIonisation: return "Degree of Ionization";
    case LineTypeField::weight: return "Weight";
    case LineTypeField::canTrigger: return "Can Trigger";
    case LineTypeField::descriptiveString: return "Descriptive Name";
    case LineTypeField::iuapacName: return "IUPAC Name";
    case LineTypeField::shortName: return "Short Name";
    case LineTypeField::note: return "Note";
    case LineTypeField::source: return "Source";
    case LineTypeField::ionType: return "Polarity";
    case LineTypeField::pubChem: return "PubChem";
    case LineTypeField::smiles: return "SMILES";
    case LineTypeField::inChI: return "InChI";
    case LineTypeField::meltingPoint: return "Melting Point";
    case LineTypeField::boilingPoint: return "Boiling Point";
    case LineTypeField::heatCapacity: return "Heat Capacity";
    case LineTypeField::resistivity: return "Resistivity";
    case LineTypeField::susceptibility: return "Susceptibility";
    case LineTypeField::magneticOrdering: return "Magnetic Ordering";
    case LineTypeField::density: return "Density";
    case LineTypeField::speedOfSound: return "Speed of Sound";
    case LineTypeField::youngModulus: return "Young's Modulus";
    case LineTypeField::bulkModulus: return "Bulk Modulus";
    case LineTypeField::shearModulus: return "Shear Modulus";
    case LineTypeField::poissonRatio: return "Poisson's Ratio";
    case LineTypeField::mohsHardness: return "Mohs Hardness";
    case LineTypeField::brinellHardness: return "Brinell Hardness";
    case LineTypeField::vickersHardness: return "Vickers Hardness";
    case LineTypeField::cristalStructure: return "Crystal Structure";
    case LineTypeField::privateAccess: return "Private";
    case LineTypeField::isDefault: return "Default";
    case LineTypeField::mass: return "Mass";
    case LineTypeField::abundance: return "Abundance";
    }
    return "";
}

// The numbers are field positions as `store::indices` yields them, cast back to the enum. The
// positions of shortName and mass, in that order, give "Short Name, Mass".
std::string fieldList(const std::vector<std::size_t>& fields) {
    std::string text;
    for (const auto i : fields) text += (text.empty() ? "" : ", ") + std::string(lineTypeFieldTitle(LineTypeField(i)));
    return text;
}

} // namespace

// Replaces the previous recording, as there is one slot. A write already under way keeps the copy
// it took at its start.
void setProgramWriteRecording(ProgramWriteRecording recording) {
    recordingHook().setWrappedValue(std::move(recording));
}

std::uint64_t lineTypeRevision(const ReferenceDatabase& database) {
    return revisionsOf(*store::storeOf(database)).current();
}

std::optional<StoredLineType> readLineType(const ReferenceDatabase& database, const platform::UUID& uuid) {
    return database.withConnection([&](Connection& c) -> std::optional<StoredLineType> {
        // The revision before the row: a write in between makes the read older, never newer.
        const auto revision = lineTypeRevision(database);
        // With the order reversed, a row read at revision 7 could be paired with 8 after a write
        // in between, and the change made at 8 would then slip past the conflict check. As it
        // stands, the worst case is a refusal that a fresh read resolves.
        auto stored = LineTypeTable::item(uuid, c);
        if (!stored) return std::nullopt;
        return StoredLineType{std::move(*stored), revision};
    });
}

bool writeLineType(const ReferenceDatabase& database, const LineTypeWrite& request) {
    ProgramWriteRecording recording;
    // Copied out before the transaction starts, so the hook's lock is not held while the database
    // works. User writes leave `recording` empty.
    if (request.writer == LineTypeWriter::program) recording = recordingHook().wrappedValue();
    const auto& uuid = request.value.uuid;
    const auto state = store::storeOf(database);
    auto& revisions = revisionsOf(*state);
    bool superseded = false;
    bool written = false;
    bool result = true;
    // A refusal names the type as stored, once the row is read, not as the write would leave it.
    std::string storedName = request.value.formula();
    try {
        database.perform([&](Connection& c) {
            LineTypeChanges stamped;
            // Reading the row, checking for conflicts and writing happen in this one transaction,
            // so no other write can come between the check and the update it allows.
            store::inWriteTransaction(
                *state, c,
                [&] {
                    const auto stored = LineTypeTable::item(uuid, c);
                    if (!stored) {
                        // Tested before any insert: otherwise a window still showing a deleted
                        // type would re-create its row simply by saving an edit.
                        if (revisions.deletedSince(uuid, request.readRevision)) {
                            // As stored, not as the editor names it now.
                            if (const auto deleted = revisions.deletedName(uuid)) storedName = *deleted;
                            throw referencedatabase::ReferenceDatabaseError::refusal(
                                "The line type " + storedName +
                                " was deleted from the reference database since it was read.");
                        }
                        // A type merged into another must not reappear as a row of its own.
                        // Leaving here keeps `written` false, so nothing is stamped or announced.
                        superseded = CompatibilityTable::contains(uuid, c);
                        if (superseded) return;
                    }
                    LineTypeFieldSet changed;
                    std::optional<LineType> next;
                    if (stored) {
                        storedName = stored->formula();
                        next = *stored;
                        next->takeFields(request.value, request.fields);
                        // Narrows the request to what really changes. If it names shortName and
                        // mass but the row already holds that shortName, only mass remains, and a
                        // newer stamp on shortName no longer causes a refusal.
                        changed = LineType::differingFields(*stored, *next);
                        const bool listsDiffer =
                            request.provenance && request.value.info &&
                            !sameProvenance(*request.value.info, stored->info.value_or(LineTypeInfo{}));
                        if (changed.none() && !listsDiffer) return; // the row holds it already, stamps included
                        // For a read at revision 5, a mass stamped at 7 refuses a write that
                        // changes mass but not one that changes only shortName.
                        const auto conflicting =
                            revisions.conflicting(uuid, store::indices(changed), request.readRevision);
                        if (!conflicting.empty())
                            throw referencedatabase::ReferenceDatabaseError::refusal(
                                "The line type " + storedName + " was changed since it was read (" +
                                fieldList(conflicting) + "): the change is refused so as not to undo that one.");
                    } else {
                        changed.set();
                    }
                    bool stillThere = true;
                    const auto write = [&] {
                        if (next) {
                            stillThere = LineTypeTable::update(*next, c);
                        } else {
                            LineTypeTable::insert(request.value, c);
                            writeProvenance(request.value, c);
                        }
                    };
                    // The recording receives the write as a callback and has to run it. If it does
                    // not, `stillThere` keeps its initial true and the type is stamped and
                    // announced although its row was not written.
                    if (recording)
                        recording(uuid, c, write);
                    else
                        write();
                    // The update found no row, so `written` stays false and neither a stamp nor a
                    // notice follows.
                    if (!stillThere) {
                        result = false;
                        return;
                    }
                    // An existing row gets new lists only on request; the insert above has already
                    // written those of a new type.
                    if (next && request.provenance) writeProvenance(request.value, c);
                    // A new type was read by nobody before: its first value refuses no later write.
                    if (next) stamped.changed.emplace(uuid, changed);
                    written = true;
                },
                // Stamped and noticed once committed: a write that fails, or the caller's
                // transaction it was part of, leaves no revision the rows never took.
                [&]() -> store::AfterWrite {
                    if (!written) return {};
                    // Captured by copy because this may run after the enclosing scope has ended,
                    // when the write belongs to a larger transaction. The function it returns
                    // takes exactly these stamps back.
                    return {[state, stamped]() -> std::function<void()> {
                                const auto taken = stamp(*state, stamped);
                                return [state, taken] { revisionsOf(*state).unstamp(taken); };
                            },
                            [uuid, writer = request.writer] {
                                store::post(lineTypeDidChangeNotification, {uuid}, writer);
                            }};
                });
        });
    } catch (const referencedatabase::ReferenceDatabaseError& error) {
        // `storedName` is declared outside the try block so that the message carries the best name
        // known when the write failed: the stored formula once the row was read, the requested one
        // before that.
        throw referencedatabase::wordedWriteError(error, "the line type " + storedName);
    }
    if (superseded) logger().info("Compatible type exist for {}", request.value.formula());
    return result;
}

// Comparing with `read` rather than with the current row keeps fields changed elsewhere out of the
// request. An edit that changes nothing names no field and leaves an existing row alone.
// `provenance` stays false, so the lists of an existing row are not touched.
bool writeLineTypeEdit(const ReferenceDatabase& database, const LineType& read, const LineType& edited,
                       std::uint64_t readRevision, LineTypeWriter writer) {
    return writeLineType(database, {edited, LineType::differingFields(read, edited), readRevision, writer});
}

// The other fields of `type` count only when no row exists, since the type is then inserted whole.
// As a program write it passes through the recording hook.
bool writeClusterIon(const ReferenceDatabase& database, const LineType& type, std::uint64_t readRevision) {
    return writeLineType(database,
                         {type, lineTypeFieldSet({LineTypeField::clusterIon}), readRevision, LineTypeWriter::program});
}

// Naming every field does not stamp every field: `writeLineType` still reduces them to those that
// differ from the row. The highest possible revision leaves no stamp that could be newer than the
// read.
bool saveLineType(const ReferenceDatabase& database, const LineType& lineType, LineTypeWriter writer) {
    LineTypeFieldSet every;
    every.set();
    // Whoever writes a whole value has just made it from the stored one: it refuses nothing.
    return writeLineType(database, {lineType, every, std::numeric_limits<std::uint64_t>::max(), writer, true});
}

// Only the formula is kept, and for a UUID listed twice the first one counts.
void nameDeletedLineTypes(const ReferenceDatabase& database, const std::vector<LineType>& stored) {
    std::map<platform::UUID, std::string> described;
    for (const auto& type : stored) described.emplace(type.uuid, type.formula());
    revisionsOf(*store::storeOf(database)).nameDeleted(described);
}

void postLineTypeChanges(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids,
                         LineTypeWriter writer, bool deleted) {
    if (uuids.empty()) return;
    // A window that still shows a deleted type cannot bring it back by a write.
    if (deleted) stamp(*store::storeOf(database), {{}, uuids});
    store::post(lineTypeDidChangeNotification, uuids, writer);
}

// With A and B before, and A with a new shortName plus C after, `changed` holds A with shortName
// and C with no field, and `deleted` holds B.
LineTypeChanges LineTypeChanges::between(const std::vector<LineType>& before, const std::vector<LineType>& after) {
    LineTypeChanges changes;
    std::map<platform::UUID, const LineType*> earlier;
    for (const auto& type : before) earlier.emplace(type.uuid, &type);
    for (const auto& type : after) {
        const auto found = earlier.find(type.uuid);
        if (found == earlier.end()) {
            // A new row was read by nobody before: it refuses no later write, as a store insert.
            changes.changed.emplace(type.uuid, LineTypeFieldSet{});
            continue;
        }
        const auto& was = *found->second;
        const auto fields = LineType::differingFields(was, type);
        // When and by which build a row was written is no change of what it holds.
        if (fields.any() || !sameProvenance(was.info.value_or(LineTypeInfo{}), type.info.value_or(LineTypeInfo{})))
            changes.changed.emplace(type.uuid, fields);
        // What is left in `earlier` after the loop has no later counterpart, and so was deleted.
        earlier.erase(found);
    }
    for (const auto& [uuid, type] : earlier) changes.deleted.push_back(uuid);
    return changes;
}

// The stamps' undo information is dropped here, so call this only when the rows can no longer be
// rolled back. Empty changes raise no revision.
void recordLineTypeChanges(const ReferenceDatabase& database, const LineTypeChanges& changes) {
    if (changes.empty()) return;
    stamp(*store::storeOf(database), changes);
}

void postLineTypeChanges(const ReferenceDatabase& database, const LineTypeChanges& changes, LineTypeWriter writer) {
    std::vector<platform::UUID> changed;
    for (const auto& [uuid, fields] : changes.changed) changed.push_back(uuid);
    postLineTypeChanges(database, changed, writer);
    // `deleted` is left false because `recordLineTypeChanges` has already stamped these deletions;
    // passing true would stamp them again. That call therefore has to come first.
    postLineTypeChanges(database, changes.deleted, writer);
}

} // namespace chemistry

namespace chemistry {

// Deletions arrive through the same notification as changes, so `apply` must expect UUIDs for
// which `readLineType` finds no row.
platform::Cancellable observeLineTypeChanges(std::function<void(const std::set<platform::UUID>&)> apply) {
    return store::observe(lineTypeDidChangeNotification, std::move(apply));
}

} // namespace chemistry
