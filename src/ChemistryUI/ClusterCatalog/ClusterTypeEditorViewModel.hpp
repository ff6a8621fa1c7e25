#pragma once

// The working cluster type of the cluster type form, with its name and label colour as the
// form edits them. After load() every change of the name or the colour (a repeated value is no
// change) is written into the working type and sent on `clusterTypeDidChangeSubject`; loading
// itself reports nothing. Main thread only.

#include <string>
#include <vector>

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class ClusterTypeEditorViewModel {
public:
    ClusterTypeEditorViewModel();
    ClusterTypeEditorViewModel(const ClusterTypeEditorViewModel&) = delete;
    ClusterTypeEditorViewModel& operator=(const ClusterTypeEditorViewModel&) = delete;

    platform::Published<platform::PlatformColor> color;
    platform::Published<std::string> name{std::string()};
    platform::Published<chemistry::ClusterType> clusterType;
    platform::PassthroughSubject<chemistry::ClusterType> clusterTypeDidChangeSubject;
    std::vector<platform::Cancellable> subscriptions;

    /// Makes `type` the working type and starts reporting edits anew.
    void load(const chemistry::ClusterType& type);
    void subscribeToEdits();
    /// The working type's further molecule's name; empty without one.
    std::string moleculeName() const;
};

} // namespace chemistryui
