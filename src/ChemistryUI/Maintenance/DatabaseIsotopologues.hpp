#pragma once

// The reference database's line types of the other isotopologues of a line type's molecule, and
// the decision whether a line type is the main isotopologue of its molecule, which compares its
// abundance with theirs.
//
//     // on a worker: blocking, reads the database
//     const bool main = checkMainIsotopologue(lineType, false, *database, 1e-4);
//
// The lookups' results are kept per line type UUID in one process-wide cache for the rest of the
// process (an entry goes only when a caller removes it to ask afresh); the minimum abundance and
// the database of a call are no part of the key. While any lookup enumerates, the process-wide
// multiplicity limit of molecules (Molecule::maximumMultiplicity) is 30; once none runs it is 20.
// Safe from any thread; several lookups may run at once.

#include <map>
#include <optional>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace chemistryui {

/// The process-wide cache of database isotopologues by line type UUID.
class IsotopologueCache {
public:
    /// A copy of the whole cache, taken under its lock.
    static std::map<platform::UUID, std::vector<chemistry::LineType>> snapshot();
    static std::optional<std::vector<chemistry::LineType>> entry(const platform::UUID& uuid);
    /// Adds the entry, replacing one that is there.
    static void insert(const platform::UUID& uuid, std::vector<chemistry::LineType> lineTypes);
    static void remove(const platform::UUID& uuid);
};

/// The isotopologue line types of the line type's sum formula down to the minimum abundance
/// (isotope labels of the line type do not fix its atoms: ¹³C has the isotopologues ¹²C and ¹³C), each
/// with the line type's names, polarity and degree of ionisation and the mass of that charge
/// state; none when the molecule gives none.
std::optional<std::vector<chemistry::LineType>> isotopologueLineTypes(const chemistry::LineType& lineType,
                                                                      double minimumAbundance);

/// The stored line types of the isotopologues of the line type's molecule whose mass differs
/// from the line type's by more than 1e-7 u: for each, the first line type of the molecule query
/// that is not the isotopologue itself, or when that query finds nothing, of the exact mass
/// query; in the enumeration's order, one type possibly more than once. A cached list is given
/// back as it is. A failed query is thrown (ReferenceDatabaseError) and leaves the cache as it
/// was. Blocking: call it off the main thread.
std::vector<chemistry::LineType> databaseIsotopologues(const chemistry::LineType& lineType, double minimumAbundance,
                                                       const referencedatabase::ReferenceDatabase& database);

/// Whether the line type is the main isotopologue of its molecule: never for a type of average
/// mass (no isotope given: it is no isotopologue); else its own abundance above 0.5
/// always, below the minimum never, otherwise when no stored isotopologue is more abundant (an
/// equal abundance counts as main; no stored isotopologue, too). With `refreshingCache` the
/// lookup reads the database afresh. Blocking; throws what the lookup throws.
bool checkMainIsotopologue(const chemistry::LineType& lineType, bool refreshingCache,
                           const referencedatabase::ReferenceDatabase& database, double minimumAbundance);

} // namespace chemistryui
