#pragma once

// Line types for the tests of records that name their species by UUID.

#include <memory>
#include <string>

#include "RecordFixtures.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/LineTypes/LineType.hpp"

namespace chemistry::testing {

/// A cation read from formula markup, with the given mass (not recomputed).
inline LineType speciesLineType(const std::string& markup, double mass) {
    LineType type;
    type.molecule = Molecule::fromDescriptiveString(markup, 0.0);
    type.descriptiveString = markup;
    type.unknownStructure = type.molecule.atoms.empty();
    type.setMass(mass);
    return type;
}

/// While it lives, the program's database has no connection: every line-type lookup that misses
/// the cache fails with a database error.
class FailingLineTypeTable {
public:
    FailingLineTypeTable() { setProgramDatabase(std::make_shared<FakeDatabase>()); }
    ~FailingLineTypeTable() {
        setProgramDatabase(nullptr);
    }
    FailingLineTypeTable(const FailingLineTypeTable&) = delete;
    FailingLineTypeTable& operator=(const FailingLineTypeTable&) = delete;
};

} // namespace chemistry::testing
