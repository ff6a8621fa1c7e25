#pragma once

// Column values of the line type table that are not plain numbers or texts: the ion type as its
// integer raw value, and a molecule or a list of molecules as a keyed archive holding the binary
// property list of the molecule's own coding.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Chemistry/Formulas/CodedMolecule.hpp"
#include "Chemistry/Formulas/Molecule.hpp"
#include "CustomUnits/IonType.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/Data.hpp"

namespace chemistry {

struct IonTypeColumn {
    static constexpr std::string_view columnType = "INTEGER";
    static std::int64_t columnValue(customunits::IonType ionType) noexcept;
    /// 0, 1, 2 give their ion type; any other integer the cation.
    static customunits::IonType ionType(std::int64_t stored) noexcept;
};

struct MoleculeColumn {
    static constexpr std::string_view columnType = "BLOB";
    /// Stops the program when the molecule cannot be written.
    static platform::Data columnValue(const Molecule& molecule);
    /// None for an archive without root; throws platform::Error, its text starting with
    /// "Failed to archive Molecule object: ", for a blob that does not hold a molecule.
    static std::optional<Molecule> fromColumnValue(const platform::Data& blob);
    /// The same read up to the coded values, without making the atom objects.
    static std::optional<CodedMolecule> codedFromColumnValue(const platform::Data& blob);
};

/// A whole list of molecules (the alternatives of a line type) as one column value.
class MoleculeArray {
public:
    static constexpr std::string_view columnType = "BLOB";

    MoleculeArray() = default;
    explicit MoleculeArray(std::vector<Molecule> molecules) : molecules_(std::move(molecules)) {}
    const std::vector<Molecule>& molecules() const noexcept { return molecules_; }

    void encode(platform::Encoder& encoder) const;
    static MoleculeArray decode(platform::Decoder& decoder);

    platform::Data columnValue() const;
    /// As MoleculeColumn::fromColumnValue ("Failed to archive MoleculeArray object: ").
    static std::optional<MoleculeArray> fromColumnValue(const platform::Data& blob);

private:
    std::vector<Molecule> molecules_;
};

} // namespace chemistry
