/*
 * Name and colour edits flow through subscriptions into the working type, and load() rebuilds
 * those subscriptions around each new type.
 */
#include "ChemistryUI/ClusterCatalog/ClusterTypeEditorViewModel.hpp"

namespace chemistryui {

ClusterTypeEditorViewModel::ClusterTypeEditorViewModel()
    : color(platform::PlatformColor::sRGB(0, 0, 0, 0)), clusterType(chemistry::ClusterType()) {}

// The old subscriptions go first; otherwise the values sent here would be reported as edits.
void ClusterTypeEditorViewModel::load(const chemistry::ClusterType& type) {
    subscriptions.clear();
    clusterType.send(type);
    color.send(type.color);
    name.send(type.name);
    subscribeToEdits();
}

// dropFirst() swallows the value delivered on subscribing. It follows removeDuplicates() so that
// the loaded value still counts for comparison: after loading "A", sending "A" and then "B"
// reports only "B".
void ClusterTypeEditorViewModel::subscribeToEdits() {
    // The subscriptions live in this model and end with it, so `this` outlives them.
    subscriptions.push_back(color.publisher().removeDuplicates().dropFirst().sink(
        [this](const platform::PlatformColor& value) {
            auto type = clusterType.value();
            type.color = value;
            clusterType.send(type);
            clusterTypeDidChangeSubject.send(type);
        }));
    subscriptions.push_back(name.publisher().removeDuplicates().dropFirst().sink([this](const std::string& value) {
        auto type = clusterType.value();
        type.name = value;
        clusterType.send(type);
        clusterTypeDidChangeSubject.send(type);
    }));
}

std::string ClusterTypeEditorViewModel::moleculeName() const {
    const auto molecule = clusterType.value().molecule();
    return molecule ? molecule->name() : std::string();
}

} // namespace chemistryui
