/*
 * Copies a spectrum's name, selection and speed into observable fields and builds an edited copy
 * from them. A subscription on `hasSpeed` fills in the default speed, and `reload` replaces it
 * each time it loads the fields.
 */
#include "Velorametrics/Core/SpectrumPlot/SpectrumEditorViewModel.hpp"

#include "CustomUnits/MeasurementConstructors.hpp"

namespace velorametrics {

SpectrumEditorViewModel::SpectrumEditorViewModel(std::shared_ptr<const Spectrum> spectrum) : spectrum_(std::move(spectrum)) {
    reload();
}

void SpectrumEditorViewModel::setSpectrum(std::shared_ptr<const Spectrum> spectrum) {
    spectrum_ = std::move(spectrum);
    reload();
}

void SpectrumEditorViewModel::reload() {
    // Cancelled before the sends: otherwise loading a spectrum with a speed while the switch is
    // off would trigger the default speed.
    speedSwitch_.cancel();
    if (spectrum_->impactSpeed) {
        hasSpeed.send(true);
        speed.send(spectrum_->impactSpeed->value());
    } else {
        // The `speed` field keeps its earlier number here; `edited` ignores it while the switch is
        // off.
        hasSpeed.send(false);
    }
    name.send(spectrum_->name);
    isSelected.send(spectrum_->isSelected);
    // Switching the speed on offers the default speed; the filled value is not a switch.
    speedSwitch_ = hasSpeed.publisher().dropFirst().removeDuplicates().sink([this](const bool& on) {
        if (on) speed.send(defaultSpeed);
    });
}

std::shared_ptr<const Spectrum> SpectrumEditorViewModel::edited() const {
    auto result = spectrum_->snapshot();
    result->name = name.value();
    result->isSelected = isSelected.value();
    if (hasSpeed.value()) {
        result->impactSpeed = customunits::measurement::kilometersPerSecond(speed.value());
    } else {
        result->impactSpeed.reset();
    }
    return result;
}

} // namespace velorametrics
