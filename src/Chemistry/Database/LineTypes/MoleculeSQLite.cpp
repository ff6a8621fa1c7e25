/*
 * Converts ion types to integers and molecules to archived blobs for database columns, and back
 * again. Blob reads all pass through one helper, so decoding errors surface uniformly as
 * platform::Error.
 */
#include "Chemistry/Database/LineTypes/MoleculeSQLite.hpp"

#include "Chemistry/Database/Schema/ArchivedColumn.hpp"

namespace chemistry {

namespace {

// A std::exception during decoding is rethrown with the type name, not turned into an empty
// optional.
template <typename Record> std::optional<Record> readBlob(const platform::Data& blob, std::string_view typeName) {
    try {
        return detail::unarchivedRecord<Record>(blob);
    } catch (const std::exception& error) {
        throw platform::Error(fmt::format("Failed to archive {} object: {}", typeName, error.what()));
    }
}

} // namespace

// Stores the enumerator's numeric value, so renumbering the enum would change what existing rows
// mean.
std::int64_t IonTypeColumn::columnValue(customunits::IonType ionType) noexcept {
    return static_cast<std::int64_t>(ionType);
}

// Never fails: 1 gives anion, 2 gives undefined, and any other number, such as 0 or 7, gives
// cation.
customunits::IonType IonTypeColumn::ionType(std::int64_t stored) noexcept {
    if (stored == 1) return customunits::IonType::anion;
    if (stored == 2) return customunits::IonType::undefined;
    return customunits::IonType::cation;
}

platform::Data MoleculeColumn::columnValue(const Molecule& molecule) {
    return detail::archivedRecord(molecule, "Molecule");
}

std::optional<Molecule> MoleculeColumn::fromColumnValue(const platform::Data& blob) {
    return readBlob<Molecule>(blob, "Molecule");
}

std::optional<CodedMolecule> MoleculeColumn::codedFromColumnValue(const platform::Data& blob) {
    return readBlob<CodedMolecule>(blob, "Molecule");
}

void MoleculeArray::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // This key must match the one in decode, or blobs already stored become unreadable.
    c.encode("molecules", molecules_);
}

MoleculeArray MoleculeArray::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    return MoleculeArray(c.decode<std::vector<Molecule>>("molecules"));
}

platform::Data MoleculeArray::columnValue() const { return detail::archivedRecord(*this, "MoleculeArray"); }

std::optional<MoleculeArray> MoleculeArray::fromColumnValue(const platform::Data& blob) {
    return readBlob<MoleculeArray>(blob, "MoleculeArray");
}

} // namespace chemistry
