#pragma once

// What the composition type editor dialog is opened with: the type to edit, whether "Save" is
// enabled before any change, the opener's save action (which answers whether the type was
// written: a refusal keeps the editor open with what was typed and shows why) and the title.

#include <functional>
#include <string>

#include "Chemistry/Compositions/CompositionType.hpp"
#include "ChemistryUI/Kit/EditorSaveAction.hpp"

namespace chemistryui {

struct CompositionTypeEditorRequest {
    chemistry::CompositionType compositionType;
    bool alwaysAllowSave = false;
    EditorSaveAction<chemistry::CompositionType> saveAction;
    std::string windowTitle;
};

} // namespace chemistryui
