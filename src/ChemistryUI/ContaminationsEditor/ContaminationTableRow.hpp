#pragma once

// One row of a target's contamination table: the contamination it shows, its identity (the
// contamination's uuid) and its column values, and the merge of an edited contamination into
// it. Main thread only.

#include <string>
#include <variant>

#include "Chemistry/Contaminations/Contamination.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class ContaminationTableRow {
public:
    explicit ContaminationTableRow(chemistry::Contamination contamination) : contamination(std::move(contamination)) {}

    chemistry::Contamination contamination;
    /// Sent once update() has changed the row.
    platform::PassthroughSubject<std::monostate> objectWillChange;

    const platform::UUID& id() const noexcept { return contamination.uuid; }
    /// "Mass": the contamination's mass in u.
    double mass() const noexcept { return contamination.mass; }
    /// "Specie": the species' formula; empty without one.
    std::string specieName() const;
    /// "Reference": the reference's formula; empty without one.
    std::string referenceName() const;
    /// "Model": "None", "Constant" or "Power Law".
    std::string modelName() const;

    /// Writes every field of `from` that differs (never the uuid); true when anything changed.
    bool update(const chemistry::Contamination& from);
};

} // namespace chemistryui
