#pragma once

// One row of the materials list: the name it shows and the row's own material. The row holds an
// independent copy (its own measurement boxes), so that an edit made elsewhere reaches it only
// through update(), which can then tell what changed. Main thread only.

#include <variant>

#include "Chemistry/Materials/Material.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class MaterialItem {
public:
    /// A row showing the material's name, holding a copy of it with the same identifier.
    explicit MaterialItem(const chemistry::Material& material);

    /// The text of the row.
    std::string name;
    chemistry::Material material;
    /// Sent once update() has changed the row.
    platform::PassthroughSubject<std::monostate> objectWillChange;

    /// The identifier of the row's material.
    const platform::UUID& id() const noexcept { return material.id(); }

    /// Copies every field of `from` that differs, in the row's field order (the identifier is
    /// neither compared nor copied); true when anything changed.
    bool update(const chemistry::Material& from);

    friend bool operator==(const MaterialItem& a, const MaterialItem& b) { return a.id() == b.id(); }
};

} // namespace chemistryui
