#pragma once

// What the composition type editor dialog is opened with: the type to edit, whether "Save" is
// enabled before any change, the opener's save action and the sheet's title.

#include <functional>
#include <string>

#include "Chemistry/Compositions/CompositionType.hpp"

namespace chemistryui {

struct CompositionTypeEditorRequest {
    chemistry::CompositionType compositionType;
    bool alwaysAllowSave = false;
    std::function<void(const chemistry::CompositionType&)> saveAction;
    std::string windowTitle;
};

} // namespace chemistryui
