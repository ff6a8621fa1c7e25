#pragma once

// The composition types of a reference database as one store, as the line types are
// (LineTypeStore.hpp): a window reads a type with the revision it read it at, shows the store's
// values and follows the store's notice; it writes by naming the fields it changes and the
// revision it read, so that it never writes back what another window or an update changed
// meanwhile in another field, and a named field changed since to another value is refused with
// the reason.
//
//     auto read = chemistry::readCompositionType(database, uuid);
//     auto edited = read->value;  edited.name = "Ice Type 1a";
//     chemistry::writeCompositionTypeEdit(database, read->value, edited, read->revision);

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "Chemistry/Compositions/CompositionType.hpp"
#include "Chemistry/Database/Catalogs/TypeStore.hpp"
#include "Chemistry/Database/Compositions/CompositionTypeTable.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistry {

/// The notice posted after a composition type row was written or deleted: user info "uuid"
/// (platform::UUID) and "writer" (TypeWriter). Observers hear it on the main thread.
inline constexpr const char* compositionTypeDidChangeNotification = "ReferenceDatabaseCompositionTypeDidChange";

using StoredCompositionType = StoredType<CompositionType>;
using CompositionTypeWrite = TypeWrite<CompositionType, CompositionTypeFieldSet>;
using CompositionTypeChanges = TypeChanges<CompositionTypeFieldSet>;

/// The store's revision of composition types now; a reader takes it before it reads the rows it shows.
std::uint64_t compositionTypeRevision(const referencedatabase::ReferenceDatabase& database);
/// The stored composition type with the revision read; none without such a row.
std::optional<StoredCompositionType> readCompositionType(const referencedatabase::ReferenceDatabase& database,
                                                 const platform::UUID& uuid);
/// Writes the named fields onto the stored value (a type not stored yet is inserted whole).
/// Throws ReferenceDatabaseError for a refused write, naming the type and the fields.
bool writeCompositionType(const referencedatabase::ReferenceDatabase& database, const CompositionTypeWrite& write);
/// The edit of a window: the fields in which `edited` differs from `read`, read at `readRevision`.
bool writeCompositionTypeEdit(const referencedatabase::ReferenceDatabase& database, const CompositionType& read,
                          const CompositionType& edited, std::uint64_t readRevision,
                          TypeWriter writer = TypeWriter::user);
/// What changed from one reading of every composition type row to a later one.
CompositionTypeChanges compositionTypeChangesBetween(const std::vector<CompositionType>& before,
                                             const std::vector<CompositionType>& after);
/// Records writes that reached the rows past the store (an update's, once committed, with the
/// commit gate held from before its COMMIT: storeCommitGate).
void recordCompositionTypeChanges(const referencedatabase::ReferenceDatabase& database, const CompositionTypeChanges& changes);
/// Sends their notices, on the main thread.
void postCompositionTypeChanges(const referencedatabase::ReferenceDatabase& database, const CompositionTypeChanges& changes,
                            TypeWriter writer);
/// Hands the UUIDs that a burst of writes changed to `apply` once, on the main thread.
platform::Cancellable observeCompositionTypeChanges(std::function<void(const std::set<platform::UUID>&)> apply);

namespace store {

/// What the shared store machinery needs of composition types.
struct CompositionTypeKind {
    using Item = CompositionType;
    using Table = CompositionTypeTable;
    using Fields = CompositionTypeFieldSet;
    static constexpr TypeKind kind = TypeKind::compositionType;
    static constexpr const char* notification = compositionTypeDidChangeNotification;
    static Fields differing(const Item& a, const Item& b) { return CompositionType::differingFields(a, b); }
    static void take(Item& to, const Item& from, const Fields& fields) { to.takeFields(from, fields); }
    static const char* fieldName(std::size_t i) { return compositionTypeFieldName(CompositionTypeField(i)); }
    static std::string describe(const Item& item) { return "composition type " + item.name; }
    /// The name the log lines give.
    static const std::string& logName(const Item& item) { return item.name; }
    static const platform::Logger& logger();
};

} // namespace store

} // namespace chemistry
