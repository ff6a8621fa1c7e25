#pragma once

// What the target table stores of a target catalog: its identity, names, version, revision,
// provenance, flags, material data, solvent and solutes, references and contaminations. The
// target class converts itself to and from this record, so the table needs nothing else of it.
// A record read from the table stands for a target kept in the database (source dataBase, no
// IDL name).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Contaminations/Contamination.hpp"
#include "Chemistry/Targets/TargetType.hpp"
#include "CustomUnits/CustomUnits.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Units/Measurement.hpp"

namespace chemistry {

struct TargetRecord {
    using Molarity = platform::Measurement<customunits::UnitMolarConcentration>;

    platform::UUID id;
    std::string name;
    std::string identifier;
    float version = 0;
    std::int64_t revision = 0;
    /// Never written from here (a write stamps its own time); read back as the time of reading.
    platform::Date lastSaved;
    std::string lastRevisedBy;
    TargetType type = TargetType::metal;
    std::vector<Contamination> contaminations;
    std::optional<std::string> material;
    std::optional<std::string> serial;
    std::optional<platform::UUID> solventID;
    std::optional<platform::UUID> solute1ID;
    std::optional<platform::UUID> solute2ID;
    std::optional<platform::UUID> solute3ID;
    /// Stored as the number of the measurement, read back in molar (M).
    std::optional<Molarity> solute1Molarity;
    std::optional<Molarity> solute2Molarity;
    std::optional<Molarity> solute3Molarity;
    std::vector<platform::UUID> references;
    std::optional<std::string> info;
    bool privateAccess = false;
    bool isDefault = false;
    /// Written by an insert only.
    std::string createdOn;
};

} // namespace chemistry
