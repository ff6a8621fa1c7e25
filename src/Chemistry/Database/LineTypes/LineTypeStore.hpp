#pragma once

// The line types of a reference database as one store, as the edit history is for a document:
// the database rows hold the current value of each type, the store counts a revision that every
// write raises, and remembers at which revision each field of each type last changed.
//
// A window reads a type with the revision it read it at, shows the store's values and follows
// the store's notice; it writes by naming the fields it changes and the revision it read:
//
//     auto read = chemistry::readLineType(database, uuid);             // value and revision
//     auto edited = read->value;  edited.shortName = "Fe";
//     chemistry::writeLineType(database, {edited, {LineTypeField::shortName}, read->revision});
//
// A write takes only its named fields onto the value stored now, so a write from an earlier read
// never writes back what another window changed meanwhile in another field. A named field that
// another write changed after the revision read, to another value than this write brings, is
// refused with the reason (ReferenceDatabaseError), and nothing is written.
//
// A write is one immediate transaction that waits its turn while another connection (an update)
// writes; its fields are stamped only once it has committed (Catalogs/TypeStore.hpp, the
// machinery the cluster and composition type stores share).
//
// The notice `lineTypeDidChangeNotification` is delivered on the main thread (through the
// installed main queue; at once on the writer's thread when no main queue is installed, as in
// a tool), after the write is committed or its batch released, whichever thread wrote.
// Revisions live as long as the connection: a restart reads every type afresh.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <vector>

#include "Chemistry/Database/Catalogs/TypeStore.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace platform {
class Logger;
}

namespace chemistry {

using referencedatabase::ReferenceDatabase;

/// Who writes a line type row: the user (an edit, a flag set in maintenance, a merge) or the
/// program itself (its decisions, repairs and the cluster ions it assigns).
using LineTypeWriter = TypeWriter;

/// The notice posted on the default notification centre after a line type row was written or
/// deleted: user info "uuid" (platform::UUID) and "writer" (LineTypeWriter). Observers hear it
/// on the main thread.
inline constexpr const char* lineTypeDidChangeNotification = "ReferenceDatabaseLineTypeDidChange";

/// A stored line type and the store's revision it was read at.
struct StoredLineType {
    LineType value;
    std::uint64_t revision = 0;
};

/// The store's revision now; a reader takes it before it reads the rows it shows.
std::uint64_t lineTypeRevision(const ReferenceDatabase& database);
/// The stored line type with the revision read; none when the database has no such row.
std::optional<StoredLineType> readLineType(const ReferenceDatabase& database, const platform::UUID& uuid);

/// A write of a line type: the fields it changes (their values taken from `value`), the
/// revision its value was read at, and whose write it is. A type not stored yet is inserted
/// whole, with its provenance lists when it carries them.
struct LineTypeWrite {
    LineType value;
    LineTypeFieldSet fields;
    std::uint64_t readRevision = 0;
    LineTypeWriter writer = LineTypeWriter::user;
    /// Whether the value's catalog and template lists (`info`) are written too.
    bool provenance = false;
};

/// Writes the named fields onto the stored value. True when the row holds them afterwards
/// (also when it held them already: then nothing is written, stamps included); false when the
/// UUID is recorded as merged into another type and no row is left (logged). Throws
/// ReferenceDatabaseError for a refused write (naming the type and the fields) and for a
/// failing database.
bool writeLineType(const ReferenceDatabase& database, const LineTypeWrite& write);
/// The edit of a window: the fields in which `edited` differs from `read` (the value the window
/// read at `readRevision`), written as above.
bool writeLineTypeEdit(const ReferenceDatabase& database, const LineType& read, const LineType& edited,
                       std::uint64_t readRevision, LineTypeWriter writer = LineTypeWriter::user);
/// The program's assignment of `type`'s cluster ion, that field alone, from a read at
/// `readRevision`, written as above: an edit of another field made in a window meanwhile stays.
bool writeClusterIon(const ReferenceDatabase& database, const LineType& type, std::uint64_t readRevision);

/// Tells whoever shows these types that their rows changed or are gone, on the main thread.
/// The store's own writes call it; so do the writes that change rows in bulk (deletions,
/// merges, the catalogs' new types), once they are committed.
/// A deletion also keeps a later write from bringing a deleted type back.
void postLineTypeChanges(const ReferenceDatabase& database, const std::vector<platform::UUID>& uuids,
                         LineTypeWriter writer, bool deleted = false);

/// Keeps how the deleted line types were stored (read before their deletion), so that a later
/// write of one of them is refused naming the type as stored, not as the editor names it.
void nameDeletedLineTypes(const ReferenceDatabase& database, const std::vector<LineType>& stored);

/// Writes that reach the rows past `writeLineType`: an update writes through a connection of
/// its own, in one transaction, and rewrites rows, their flags and their references in bulk.
/// For each type the fields they changed (none: a new row, or only what the store holds no
/// field of, as the catalog and template lists), and the types they deleted.
struct LineTypeChanges {
    std::map<platform::UUID, LineTypeFieldSet> changed;
    std::vector<platform::UUID> deleted;

    bool empty() const { return changed.empty() && deleted.empty(); }
    /// What changed from one reading of every row to a later one.
    static LineTypeChanges between(const std::vector<LineType>& before, const std::vector<LineType>& after);
};

/// Tells the store of such writes: their fields count as changed at a new revision, so that a
/// window's write from a read before them is refused where it would undo one of them, and a
/// deleted type cannot come back. The writer calls it once its transaction has committed, with
/// the store's commit gate (storeCommitGate) held from before its COMMIT, so that no write checks
/// its revision in between; then `postLineTypeChanges`.
void recordLineTypeChanges(const ReferenceDatabase& database, const LineTypeChanges& changes);
/// Sends the notice of every changed and deleted type, on the main thread.
void postLineTypeChanges(const ReferenceDatabase& database, const LineTypeChanges& changes, LineTypeWriter writer);

/// Hands the UUIDs of the types a burst of writes changed to `apply` once, on the main thread
/// (a window's rows follow the store so), until the returned token ends.
platform::Cancellable observeLineTypeChanges(std::function<void(const std::set<platform::UUID>&)> apply);

/// The log of the reference database's line type operations.
const platform::Logger& lineTypesLogger();

} // namespace chemistry
