#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Project/Project.hpp"

namespace velorametrics {

/// Calibrates the time-of-flight scale of the project's current spectrometer on one line: the
/// user's mass resolution R gives the stretch parameter a = 2·R·Δt / √m, and with it the drift
/// length that "OK" hands back. Main thread only; never writes to the project.
class MassResolutionViewModel : public std::enable_shared_from_this<MassResolutionViewModel> {
public:
    static std::shared_ptr<MassResolutionViewModel> make(std::shared_ptr<const Project> project);

    platform::Published<double> massResolution{0.0};
    platform::Published<std::string> stretchParameterString{std::string()};

    const Line& line() const noexcept { return line_; }
    std::optional<double> stretchParameter() const noexcept { return stretchParameter_; }

    /// Shows the line's starting values; only later edits derive a stretch parameter.
    void update(const Line& line);
    /// The drift length (m) the derived stretch parameter gives: nothing without one, without
    /// spectrometer settings for the current instrument, for a large-area reflectron, and unless
    /// it is finite and > 0.
    std::optional<double> driftLength() const;
    /// The drift length (m) the mass resolution `resolution` would give, under the same rules.
    std::optional<double> driftLength(double resolution) const;

private:
    explicit MassResolutionViewModel(std::shared_ptr<const Project> project);
    void observeMassResolution();
    void derive(double resolution);
    std::string format(double seconds) const;
    std::optional<double> lengthFor(double stretchParameter) const;

    std::shared_ptr<const Project> project_;
    Line line_;
    std::optional<double> stretchParameter_;
    std::vector<platform::Cancellable> subscriptions_;
    std::shared_ptr<const platform::NumberFormatter> formatter_;
};

} // namespace velorametrics
