/*
 * Derives a stretch parameter from an edited mass resolution and turns it into a drift length.
 * `update` loads a line and sends starting values; later changes of `massResolution` reach
 * `derive` through a subscription, which stores the parameter and publishes its text.
 * `driftLength` then reads the stored parameter, or computes one for a given resolution without
 * storing it.
 */
#include "Velorametrics/Core/SpectrumPlot/MassResolutionViewModel.hpp"

#include <cmath>

#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"

namespace velorametrics {

std::shared_ptr<MassResolutionViewModel> MassResolutionViewModel::make(std::shared_ptr<const Project> project) {
    std::shared_ptr<MassResolutionViewModel> model(new MassResolutionViewModel(std::move(project)));
    // Subscribing has to wait until a shared_ptr owns the model: inside the constructor
    // `weak_from_this` would still be empty.
    model->observeMassResolution();
    return model;
}

MassResolutionViewModel::MassResolutionViewModel(std::shared_ptr<const Project> project)
    : project_(std::move(project)), formatter_(VelorametricsFormatter().nsFormatter) {}

std::string MassResolutionViewModel::format(double seconds) const { return formatter_->string(seconds).value_or("?"); }

void MassResolutionViewModel::update(const Line& line) {
    // The old subscription goes first, so that sending the starting resolution does not count as
    // an edit and derive a parameter.
    subscriptions_.clear();
    line_ = line;
    massResolution.send(line.deltaMass ? std::round(line.mass() / *line.deltaMass) : 0.0);
    stretchParameterString.send(format(project_->stretchParameter().value_or(1e-6)));
    observeMassResolution();
}

void MassResolutionViewModel::observeMassResolution() {
    // The model stores the subscription, so a strong pointer in the closure would form a cycle and
    // keep the model alive forever.
    std::weak_ptr<MassResolutionViewModel> weak = weak_from_this();
    subscriptions_.push_back(massResolution.publisher().dropFirst().removeDuplicates().sink([weak](const double& r) {
        if (const auto model = weak.lock()) model->derive(r);
    }));
}

void MassResolutionViewModel::derive(double resolution) {
    if (!line_.deltaTime) return;
    const double mass = line_.mass();
    // Without a positive mass and resolution there is no stretch parameter to derive.
    if (!(mass > 0) || !(resolution > 0) || !std::isfinite(resolution)) {
        // Clearing the stored value makes `driftLength()` return nothing while the field shows
        // "?".
        stretchParameter_.reset();
        stretchParameterString.send("?");
        return;
    }
    // With a resolution of 1000, a deltaTime of 5e-9 and a mass of 100 this is 2000 · 5e-9 / 10 =
    // 1e-6.
    const double a = (resolution + resolution) * *line_.deltaTime / std::sqrt(mass);
    stretchParameter_ = a;
    stretchParameterString.send(format(a));
}

std::optional<double> MassResolutionViewModel::driftLength() const {
    return stretchParameter_ ? lengthFor(*stretchParameter_) : std::nullopt;
}

std::optional<double> MassResolutionViewModel::driftLength(double resolution) const {
    if (!line_.deltaTime) return std::nullopt;
    const double mass = line_.mass();
    if (!(mass > 0) || !(resolution > 0) || !std::isfinite(resolution)) return std::nullopt;
    return lengthFor((resolution + resolution) * *line_.deltaTime / std::sqrt(mass));
}

std::optional<double> MassResolutionViewModel::lengthFor(double stretchParameter) const {
    const auto settings = project_->spectrometer(project_->instrument);
    if (!settings) return std::nullopt;
    double k = 0;
    switch (settings->type) {
    case InstrumentType::linear: k = 7.2e-5; break;
    case InstrumentType::reflectron: k = 1.44e-4; break;
    case InstrumentType::largeAreaReflectron: return std::nullopt;
    }
    // For a linear instrument, a parameter of 7.2e-7 and a voltage value of 2500 give 0.01 · 50 =
    // 0.5; the reflectron's doubled k halves that to 0.25.
    const double length = (stretchParameter / k) * std::sqrt(project_->accelerationVoltage.value());
    // A negative voltage makes the square root NaN, which the finiteness test turns away.
    if (!std::isfinite(length) || !(length > 0)) return std::nullopt;
    return length;
}

} // namespace velorametrics
