#pragma once

// What the navigator's context menu needs of the navigator's view model: its spectra by
// identifier and adding an empty spectrum. The navigator's view model implements it.

#include <memory>
#include <optional>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

class Spectrum;

class NavigatorMenuActions {
public:
    virtual ~NavigatorMenuActions() = default;
    /// The spectrum of the navigator's list with this identifier; none for none or when no
    /// spectrum of the list has it.
    virtual std::shared_ptr<const Spectrum> spectrum(const std::optional<platform::UUID>& id) const = 0;
    /// Adds a spectrum "Untitled" without lines to the project and selects it.
    virtual void addEmptySpectrum() = 0;
};

} // namespace velorametrics
