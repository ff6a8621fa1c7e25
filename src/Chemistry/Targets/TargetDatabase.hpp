#pragma once

// The target's side of the reference database's target table: a target as the table's record
// and back, and the table functions through which the target catalog reaches the table.

#include <memory>

#include "Chemistry/Database/TargetRecord.hpp"
#include "Chemistry/Targets/Target.hpp"

namespace chemistry {

TargetRecord targetRecord(const Target& target);
/// A target kept in the database: source `dataBase`, no second name.
std::shared_ptr<Target> targetFromRecord(const TargetRecord& record);
/// Installs the target table's functions for the target catalog (Target::setTable).
void installTargetTable();

} // namespace chemistry
