/*
 * Translates between a stored material and the plain values an editor can bind to. load() copies
 * the material, sends its values to the fields and only then observes them. From there on an
 * assignment runs through its observer into the copy, and changed() sends the copy out.
 */
#include "ChemistryUI/Materials/MaterialsEditorViewModel.hpp"


namespace chemistryui {

using chemistry::Material;

namespace {

// Metres per nanometre and nanometres per metre.
constexpr double nanometre = 1e-9;
constexpr double nanometresPerMetre = 1e9;

} // namespace

MaterialsEditorViewModel::MaterialsEditorViewModel() = default;

void MaterialsEditorViewModel::load(const Material& given) {
    // Must come first: with the old observers still in place, the sends below would be written
    // back and announced as edits.
    subscriptions_.clear();
    material = Material::copying(given, true);
    name.send(material.name);
    dustMaterial.send(material.material);
    batch.send(material.batch.value_or(""));
    sample.send(material.sample.value_or(""));
    producer.send(material.producer.value_or(""));
    produced.send(material.produced.value_or(platform::Date::now()));
    // The table keeps densities in kg/m³: their values are taken as stored.
    const auto storedDensity = material.density();
    density.send(storedDensity ? storedDensity->value() : 1000.0);
    isCoated.send(material.isCoated);
    coating.send(material.coating.value_or(""));
    const auto thickness = material.coatingThickness();
    // Stored 2.5e-8 m shows as 2.5e-8 * 1e9 = 25 nm; an edit back to 25 is stored as 25 * 1e-9 m.
    // A missing thickness shows as 10.
    coatingThickness.send(thickness ? thickness->converted(platform::UnitLength::meters()).value() * nanometresPerMetre : 10.0);
    const auto storedCoatingDensity = material.coatingDensity();
    coatingDensity.send(storedCoatingDensity ? storedCoatingDensity->value() : 1000.0);
    note.send(material.note.value_or(""));
    createdAt.send(material.createdAt);
    updatedAt.send(material.updatedAt);
    // Comes after all sends, because each observer skips the first value it receives, and that has
    // to be the loaded one.
    observeFields();
}

void MaterialsEditorViewModel::changed() { materialDidChangeSubject.send(material); }

void MaterialsEditorViewModel::observeFields() {
    // The observers are kept by the model itself, so a strong pointer in them would keep it alive
    // for good. If no shared_ptr holds the model, the weak pointer is empty and no edit is
    // written.
    std::weak_ptr<MaterialsEditorViewModel> weak = weak_from_this();
    // Texts, dates and the flag: only a value other than the previous one (the loaded value
    // counts as the first) is written back.
    const auto distinct = [&](auto& field, auto write) {
        // Duplicates are removed before the first value is dropped. After loading "Pt", the
        // assignments "Pt", "Au", "Au" give one write, "Au"; in the reverse order the repeated
        // "Pt" would be written too.
        field.publisher().removeDuplicates().dropFirst().sink([weak, write](const auto& value) {
            if (const auto self = weak.lock()) {
                write(self->material, value);
                self->changed();
            }
        }).store(subscriptions_);
    };
    // The numbers: every assignment after the loaded value.
    const auto every = [&](platform::Published<double>& field, auto write) {
        // A repeated number counts as well: a material without a density shows 1000, and assigning
        // 1000 stores it.
        field.publisher().dropFirst().sink([weak, write](const double& value) {
            if (const auto self = weak.lock()) {
                write(self->material, value);
                self->changed();
            }
        }).store(subscriptions_);
    };
    distinct(name, [](Material& m, const std::string& v) { m.name = v; });
    distinct(dustMaterial, [](Material& m, const std::string& v) { m.material = v; });
    // An optional text that is edited and then emptied is stored as an empty string, not as
    // absent.
    distinct(batch, [](Material& m, const std::string& v) { m.batch = v; });
    distinct(sample, [](Material& m, const std::string& v) { m.sample = v; });
    distinct(producer, [](Material& m, const std::string& v) { m.producer = v; });
    distinct(produced, [](Material& m, const platform::Date& v) { m.produced = v; });
    every(density, [](Material& m, double v) { m.setDensity(Material::Density(v, customunits::UnitDensity::kilogramsPerCubicMeter())); });
    distinct(isCoated, [](Material& m, bool v) { m.isCoated = v; });
    distinct(coating, [](Material& m, const std::string& v) { m.coating = v; });
    every(coatingThickness, [](Material& m, double v) {
        m.setCoatingThickness(Material::Length(v * nanometre, platform::UnitLength::meters()));
    });
    every(coatingDensity,
          [](Material& m, double v) { m.setCoatingDensity(Material::Density(v, customunits::UnitDensity::kilogramsPerCubicMeter())); });
    distinct(note, [](Material& m, const std::string& v) { m.note = v; });
    distinct(createdAt, [](Material& m, const std::optional<platform::Date>& v) { m.createdAt = v; });
    distinct(updatedAt, [](Material& m, const std::optional<platform::Date>& v) { m.updatedAt = v; });
}

} // namespace chemistryui
