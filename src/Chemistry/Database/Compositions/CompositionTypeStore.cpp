/*
 * Gives composition types their named store functions by passing each call to the shared store
 * templates with CompositionTypeKind as the argument. An edit starts from a read, whose value and
 * revision come back with the write, so that the store can compare them with what is stored by
 * then. Rows written past the store need two calls: one to record the changes, one to post their
 * notices.
 */
#include "Chemistry/Database/Compositions/CompositionTypeStore.hpp"

#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

using Kind = store::CompositionTypeKind;

// The one member of the kind defined outside the header, where the logger type is merely named.
const platform::Logger& Kind::logger() {
    static const platform::Logger log("Chemistry", "ReferenceDatabase+CompositionType");
    return log;
}

std::uint64_t compositionTypeRevision(const referencedatabase::ReferenceDatabase& database) {
    return store::revision<Kind>(database);
}

std::optional<StoredCompositionType> readCompositionType(const referencedatabase::ReferenceDatabase& database,
                                                 const platform::UUID& uuid) {
    return store::read<Kind>(database, uuid);
}

bool writeCompositionType(const referencedatabase::ReferenceDatabase& database, const CompositionTypeWrite& write) {
    return store::write<Kind>(database, write);
}

// Needs the value as it was read, not just the edited one: the fields to write come from comparing
// the two. If the density alone differs, the name is not among the fields written, even if another
// window renamed the type meanwhile.
bool writeCompositionTypeEdit(const referencedatabase::ReferenceDatabase& database, const CompositionType& read,
                          const CompositionType& edited, std::uint64_t readRevision, TypeWriter writer) {
    return store::writeEdit<Kind>(database, read, edited, readRevision, writer);
}

CompositionTypeChanges compositionTypeChangesBetween(const std::vector<CompositionType>& before,
                                             const std::vector<CompositionType>& after) {
    return store::between<Kind>(before, after);
}

void recordCompositionTypeChanges(const referencedatabase::ReferenceDatabase& database, const CompositionTypeChanges& changes) {
    store::record<Kind>(database, changes);
}

void postCompositionTypeChanges(const referencedatabase::ReferenceDatabase&, const CompositionTypeChanges& changes,
                            TypeWriter writer) {
    store::postChanges<Kind>(changes, writer);
}

platform::Cancellable observeCompositionTypeChanges(std::function<void(const std::set<platform::UUID>&)> apply) {
    return store::observe(compositionTypeDidChangeNotification, std::move(apply));
}

} // namespace chemistry
