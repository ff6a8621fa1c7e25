#pragma once

// The "Substance" pop-up list of the ice target form: "None Selected", "Not in Catalog" (only
// while the bound id names no built-in substance; it stands for that id, which is kept), a
// divider and the built-in substances by name. Bound two-way to an optional substance id.
// Main thread only.

#include <optional>

#include <QComboBox>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

namespace chemistryui {

class SubstancePicker : public QComboBox {
public:
    explicit SubstancePicker(uiextensions::Binding<std::optional<platform::UUID>> selection,
                             QWidget* parent = nullptr);

    /// Shows the bound id again (the entries follow it).
    void refresh();

private:
    uiextensions::Binding<std::optional<platform::UUID>> selection_;
    platform::Cancellable subscription_;
};

} // namespace chemistryui
