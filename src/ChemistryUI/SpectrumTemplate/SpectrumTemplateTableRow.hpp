#pragma once

// One line of the spectrum template window's list: its own copy of a template type, its
// identity (the template type's uuid) and the mass of its line type, and the merge of an edited
// template type into it. Main thread only.

#include <variant>

#include "Chemistry/Templates/TemplateType.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class SpectrumTemplateTableRow {
public:
    explicit SpectrumTemplateTableRow(chemistry::TemplateType templateType) : templateType(std::move(templateType)) {}

    chemistry::TemplateType templateType;
    /// Sent once the row has changed.
    platform::PassthroughSubject<std::monostate> objectWillChange;

    const platform::UUID& id() const noexcept { return templateType.uuid; }
    /// The mass of the line type, in u.
    double mass() const { return templateType.mass(); }

    /// Writes the colour, probability, control parameter, threshold model, thresholds and line
    /// shape of `from` where they differ, and its line type when that is another species; never
    /// the uuid, origin, trigger flag, mass margin or flags. True when anything changed.
    bool update(const chemistry::TemplateType& from);
};

} // namespace chemistryui
