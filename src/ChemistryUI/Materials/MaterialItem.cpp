/*
 * Keeps a list row's private material in step with a newer one. The constructor takes the copy;
 * update() then compares field by field, writes only the differences and sends one signal after
 * the last write, so subscribers read a complete row and hear nothing when nothing differed.
 */
#include "ChemistryUI/Materials/MaterialItem.hpp"

namespace chemistryui {

MaterialItem::MaterialItem(const chemistry::Material& material)
    : name(material.name), material(chemistry::Material::copying(material, true)) {}

bool MaterialItem::update(const chemistry::Material& from) {
    bool changed = false;
    // Compares before assigning, so `changed` turns true only for a real difference and is never
    // reset by a later equal field.
    const auto take = [&changed](auto& field, const auto& value) {
        if (field == value) return;
        field = value;
        changed = true;
    };
    // The name is held twice, as the row's text and in the material; the material's copy decides,
    // and both are written together.
    if (material.name != from.name) {
        material.name = from.name;
        name = from.name;
        changed = true;
    }
    take(material.material, from.material);
    take(material.batch, from.batch);
    take(material.sample, from.sample);
    take(material.producer, from.producer);
    take(material.produced, from.produced);
    // The measurements are written into the row's own boxes, never shared with `from`.
    if (material.density() != from.density()) {
        material.setDensity(from.density());
        changed = true;
    }
    take(material.isCoated, from.isCoated);
    take(material.coating, from.coating);
    if (material.coatingThickness() != from.coatingThickness()) {
        material.setCoatingThickness(from.coatingThickness());
        changed = true;
    }
    if (material.coatingDensity() != from.coatingDensity()) {
        material.setCoatingDensity(from.coatingDensity());
        changed = true;
    }
    take(material.note, from.note);
    take(material.createdAt, from.createdAt);
    take(material.updatedAt, from.updatedAt);
    if (changed) objectWillChange.send({});
    return changed;
}

} // namespace chemistryui
