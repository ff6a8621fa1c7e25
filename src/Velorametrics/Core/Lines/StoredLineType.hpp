#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

/// The line type stored under `uuid` in the reference database; none without an id, when none is
/// stored, or when the read fails (a failed read counts as no line type).
std::optional<chemistry::LineType> storedLineType(const std::optional<platform::UUID>& uuid);

/// The stored line types of a list of lines by identifier, read in one query of the reference
/// database (rows of many lines look up each line's type); a failed read counts as none stored.
class StoredLineTypes {
public:
    /// The types of these identifiers (repeats are read once).
    explicit StoredLineTypes(std::vector<platform::UUID> uuids);
    /// The line type stored under `uuid`; none without an id or when none was read.
    const chemistry::LineType* find(const std::optional<platform::UUID>& uuid) const;

private:
    std::unordered_map<platform::UUID, chemistry::LineType> types_;
};

/// The formula of that line type, or "???" without one.
std::string storedFormula(const std::optional<platform::UUID>& uuid);

} // namespace velorametrics
