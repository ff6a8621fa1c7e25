#pragma once

// The working composition type of the composition type form with its four edited fields (name,
// density, label colour, description). After load() every change of a field (a repeated value
// is no change) is written into the working type and sent on the subject; loading itself
// reports nothing. Main thread only.

#include <string>
#include <type_traits>
#include <vector>

#include "Chemistry/Compositions/CompositionType.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class CompositionTypeEditorViewModel {
public:
    CompositionTypeEditorViewModel();
    CompositionTypeEditorViewModel(const CompositionTypeEditorViewModel&) = delete;
    CompositionTypeEditorViewModel& operator=(const CompositionTypeEditorViewModel&) = delete;

    platform::Published<platform::PlatformColor> color;
    platform::Published<std::string> name{std::string()};
    platform::Published<float> density{1000.0f};
    platform::Published<std::string> typeDescription{std::string()};
    platform::Published<chemistry::CompositionType> compositionType;
    platform::PassthroughSubject<chemistry::CompositionType> compositionTypeDidChangeSubject;
    std::vector<platform::Cancellable> subscriptions;

    void load(const chemistry::CompositionType& type);
    void bindFields();
};

} // namespace chemistryui
