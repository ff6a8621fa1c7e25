#pragma once

// What a list of many lines shows of each line's stored line type: its formula and the cluster
// type of its cluster ion. Read from the reference database without the rest of the line type
// (names, properties, provenance), and with the molecules decoded side by side, because a
// spectrum's line table shows thousands of them at once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CustomUnits/IonType.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace referencedatabase {
class ReferenceDatabase;
}

namespace chemistry {

struct LineTypeFormula {
    platform::UUID uuid;
    /// `LineType::formula()` of the stored line type.
    std::string formula;
    /// The cluster type of its cluster ion; none without a cluster ion or type.
    std::optional<platform::UUID> clusterTypeUUID;

    /// `LineType::clusterTypeName()` of the stored line type.
    std::optional<std::string> clusterTypeName() const;
    /// `LineType::clusterColor()` of the stored line type.
    platform::PlatformColor clusterColor() const;
};

/// The formula and cluster type of each stored line type among the identifiers, in list order,
/// exactly for the line types `lineType(database, uuid)` finds (missing ones left out). Throws
/// ReferenceDatabaseError.
std::vector<LineTypeFormula> lineTypeFormulas(const referencedatabase::ReferenceDatabase& database,
                                              const std::vector<platform::UUID>& uuids);

/// The charge suffix of a formula: empty for degree 1 (and below), else the sign ("⁺" for a
/// cation, "⁻" otherwise) degree times.
std::string chargeSuffix(customunits::IonType ionType, std::int64_t degreeOfIonisation);

} // namespace chemistry
