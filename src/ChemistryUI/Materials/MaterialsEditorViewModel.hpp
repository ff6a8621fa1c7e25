#pragma once

// The editing model of one material: the material's fields as plain editable values (texts
// without an absent state, dates, a flag, densities in kg/m³ and the coating thickness in nm).
// After load(), every later assignment of a field is written back into the model's own copy of
// the material, in the units the material stores, and the whole material is sent on
// `materialDidChangeSubject`. Texts, dates and the flag are taken only when they differ from
// their previous value; the three numbers on every assignment. Loading sends nothing, and a
// model that was never loaded writes nothing back. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "Chemistry/Materials/Material.hpp"
#include "Platform/Foundation/Date.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class MaterialsEditorViewModel : public std::enable_shared_from_this<MaterialsEditorViewModel> {
public:
    MaterialsEditorViewModel();
    MaterialsEditorViewModel(const MaterialsEditorViewModel&) = delete;
    MaterialsEditorViewModel& operator=(const MaterialsEditorViewModel&) = delete;

    /// The edited copy (measurement boxes of its own).
    chemistry::Material material;
    platform::Published<std::string> name{std::string()};
    platform::Published<std::string> dustMaterial{std::string()};
    platform::Published<std::string> batch{std::string()};
    platform::Published<std::string> sample{std::string()};
    platform::Published<std::string> producer{std::string()};
    platform::Published<platform::Date> produced{platform::Date::now()};
    /// kg/m³.
    platform::Published<double> density{1000.0};
    platform::Published<bool> isCoated{false};
    platform::Published<std::string> coating{std::string("Pt")};
    /// nm.
    platform::Published<double> coatingThickness{10.0};
    /// kg/m³.
    platform::Published<double> coatingDensity{21000.0};
    platform::Published<std::string> note{std::string()};
    platform::Published<std::optional<platform::Date>> createdAt{std::nullopt};
    platform::Published<std::optional<platform::Date>> updatedAt{std::nullopt};

    /// The whole edited material after each written-back edit.
    platform::PassthroughSubject<chemistry::Material> materialDidChangeSubject;

    /// Drops the observations, takes a copy of `material` (same identifier) and fills the fields
    /// from it, then observes the fields again. Must be called on a model held by a shared_ptr.
    void load(const chemistry::Material& material);

private:
    void observeFields();
    void changed();

    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace chemistryui
