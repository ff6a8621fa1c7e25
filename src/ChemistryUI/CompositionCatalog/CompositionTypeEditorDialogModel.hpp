#pragma once

// The composition type editor dialog's copy of the edited type: each report of the form is
// merged into it field by field; the first merge that changes something enables "Save" for
// good. `uuid` and `isDefault` stay those of the input. Main thread only.

#include "Chemistry/Compositions/CompositionType.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace chemistryui {

class CompositionTypeEditorDialogModel {
public:
    platform::Published<bool> didChange{false};
    chemistry::CompositionType compositionType;

    /// The dialog came on screen with `input`.
    void load(const chemistry::CompositionType& input) {
        compositionType = input;
        didChange.send(false);
    }
    void update(const chemistry::CompositionType& edited);
};

} // namespace chemistryui
