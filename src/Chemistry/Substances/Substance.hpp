#pragma once

// A solvent or solute of an ice target. The eight built-in substances are the whole set that a
// target can name; targets keep only their UUIDs and turn them back into substances here.

#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Formulas/Molecule.hpp"
#include "Platform/Coding/CodingContainers.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

/// Two substances are the same substance when their ids are equal; the record has no equality.
struct Substance {
    platform::UUID id;
    std::string name;
    std::string iuapacName;
    std::string pubChem;
    std::string shortName;
    Molecule molecule;

    /// A copy of the built-in substance with that id; none for no id or an unknown one.
    static std::optional<Substance> withUUID(const std::optional<platform::UUID>& uuid);

    // The built-in substances, each built once per run on first use (thread-safe); each call
    // gives a copy.
    static Substance water();
    static Substance methanol();
    static Substance ethanol();
    static Substance ammonia();
    static Substance sodiumChloride();
    static Substance glycine();
    static Substance lysine();
    static Substance arginine();
    /// The eight, water first and arginine last.
    static std::vector<Substance> allSubstances();

    /// Keys "id", "name", "iuapacName", "pubChem", "shortName", "molecule", all required.
    void encode(platform::Encoder& encoder) const;
    static Substance decode(platform::Decoder& decoder);
};

} // namespace chemistry
