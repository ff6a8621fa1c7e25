#pragma once

// One row of the composition type list: a composition type, known by its UUID. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Chemistry/Compositions/CompositionType.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class CompositionTypeCatalogTableRow {
public:
    explicit CompositionTypeCatalogTableRow(chemistry::CompositionType compositionType)
        : compositionType(std::move(compositionType)) {}

    chemistry::CompositionType compositionType;
    /// The store's revision at which `compositionType` was read (its edits are written against it).
    std::uint64_t revision = 0;
    /// Fires after update(from:) changed the row.
    platform::PassthroughSubject<bool> objectWillChange;

    const platform::UUID& id() const noexcept { return compositionType.uuid; }

    /// Takes over every field of `c` that differs (name, type numbers, description, density, IDL
    /// colours, colour, private access); never `uuid` or `isDefault`. Tells whether anything
    /// changed.
    bool update(const chemistry::CompositionType& c);
};

using CompositionTypeRows = std::vector<std::shared_ptr<CompositionTypeCatalogTableRow>>;

/// Copies the fields of `from` that differ into `into` (the fields of update()); true when any did.
bool mergeCompositionType(chemistry::CompositionType& into, const chemistry::CompositionType& from);

} // namespace chemistryui
