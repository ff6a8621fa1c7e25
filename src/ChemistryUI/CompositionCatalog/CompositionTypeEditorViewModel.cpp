/*
 * Keeps the working type in step with its four fields: load() fills the fields, then bindFields()
 * subscribes to them, and each later change is copied into the working type and announced. A
 * further load replaces the subscriptions.
 */
#include "ChemistryUI/CompositionCatalog/CompositionTypeEditorViewModel.hpp"

namespace chemistryui {

CompositionTypeEditorViewModel::CompositionTypeEditorViewModel()
    : color(platform::PlatformColor::sRGB(0, 0, 0, 0)), compositionType(chemistry::CompositionType()) {}

void CompositionTypeEditorViewModel::load(const chemistry::CompositionType& type) {
    // Dropped before the fields are sent, since the old subscriptions would report each loaded
    // value as an edit.
    subscriptions.clear();
    compositionType.send(type);
    color.send(type.color);
    name.send(type.name);
    density.send(type.density);
    typeDescription.send(type.typeDescription);
    bindFields();
}

void CompositionTypeEditorViewModel::bindFields() {
    // The subscriptions live in this model and end with it, so `this` outlives them.
    const auto field = [this](auto& published, auto write) {
        using Value = std::decay_t<decltype(published.value())>;
        // The loaded value passes removeDuplicates() before dropFirst() discards it, so sending
        // that same value again still counts as no change.
        subscriptions.push_back(published.publisher().removeDuplicates().dropFirst().sink(
            [this, write](const Value& value) {
                auto type = compositionType.value();
                write(type, value);
                compositionType.send(type);
                compositionTypeDidChangeSubject.send(type);
            }));
    };
    field(color, [](chemistry::CompositionType& t, const platform::PlatformColor& v) { t.color = v; });
    field(name, [](chemistry::CompositionType& t, const std::string& v) { t.name = v; });
    field(density, [](chemistry::CompositionType& t, float v) { t.density = v; });
    field(typeDescription, [](chemistry::CompositionType& t, const std::string& v) { t.typeDescription = v; });
}

} // namespace chemistryui
