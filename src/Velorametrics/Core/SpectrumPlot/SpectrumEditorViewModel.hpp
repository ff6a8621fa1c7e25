#pragma once

#include <memory>
#include <string>

#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics {

/// The edits of the spectrum editor: name, selection and impact speed (km/s). They never reach
/// the spectrum from here: "OK" hands `edited()` to the owner, which applies it as one edit of
/// the document, and "Cancel" leaves the spectrum as it was. Main thread only.
class SpectrumEditorViewModel {
public:
    /// The speed a spectrum gets when "Has Speed assigned" is switched on.
    static constexpr double defaultSpeed = 5.0;

    explicit SpectrumEditorViewModel(std::shared_ptr<const Spectrum> spectrum);
    SpectrumEditorViewModel(const SpectrumEditorViewModel&) = delete;
    SpectrumEditorViewModel& operator=(const SpectrumEditorViewModel&) = delete;

    platform::Published<bool> hasSpeed{false};
    platform::Published<bool> isSelected{false};
    platform::Published<double> speed{0.0};
    platform::Published<std::string> name{std::string()};

    const std::shared_ptr<const Spectrum>& spectrum() const noexcept { return spectrum_; }
    /// Edits another spectrum object (the sheet sets the one it was opened for) and reloads.
    void setSpectrum(std::shared_ptr<const Spectrum> spectrum);
    /// Reads the spectrum into the fields; earlier edits are dropped.
    void reload();
    /// A detached copy of the spectrum (same id) holding the fields: the speed shown while
    /// "Has Speed assigned" is on, no speed when it is off. The spectrum itself is unchanged.
    std::shared_ptr<const Spectrum> edited() const;

private:
    std::shared_ptr<const Spectrum> spectrum_;
    platform::Cancellable speedSwitch_;
};

} // namespace velorametrics
