#pragma once

// Turns one spectrum with its identified lines into the plot data of one request. The curve is
// modelled, not recorded: a baseline plus every line's fitted profile, sampled at a fixed number
// of times of flight across the requested mass range.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Chemistry/LineTypes/LineType.hpp"
#include "DataPlot/PlotMarker.hpp"
#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/RichText.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Support/Color.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Lines/ResolutionType.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotData.hpp"

namespace velorametrics {

/// The two label settings the summed mode reads while it builds (the settings store implements
/// it). Read from a background thread: implementations must be safe for that.
class SpectrumPlotLabelSettings {
public:
    virtual ~SpectrumPlotLabelSettings() = default;
    virtual bool showLineLabels() const = 0;
    virtual bool onlyLabelMajor() const = 0;
};

struct VelorametricsPlotModel {
    /// Samples of the amplitude curve, whatever the width of the range.
    static constexpr std::size_t plotSampleCount = 2000;
    /// The baseline used in place of one that is not finite and > 0: the curve goes onto a
    /// logarithmic axis, where 0 or less has no place.
    static constexpr double fallbackBaseline = 1e-6;

    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    std::vector<Line> lines;
    /// The line table's colour of each line, by line id (line-profile mode).
    std::map<platform::UUID, std::optional<support::Color>> colors;
    std::shared_ptr<const Spectrum> spectrum;
    ResolutionType resolutionType = ResolutionType::spectrometerLimited;
    /// Time width (s) of a line without its own `deltaTime`.
    double detectorResponse = 5e-9;
    double minimumAbundance = 1e-6;
    double baseline = 1e-3;
    std::vector<double> relativeAmplitudeRange{0.05, 0.8};
    /// Label settings; none labels every line.
    std::shared_ptr<const SpectrumPlotLabelSettings> labelSettings;
    /// Finds the line type of a line's label; none asks the reference database.
    std::function<std::optional<chemistry::LineType>(const std::optional<platform::UUID>&)> lineTypeLookup;

    /// The plot data for a mass range (u): summed mode, or line-profile mode when
    /// `pinsPlotRangeToLine`. Nothing for an empty range. Throws platform::CancellationError once
    /// `stop` is requested, and the errors of the line shapes and mass deviations.
    std::optional<SpectrumPlotData> plotData(const dataplot::PlotRange& massRange, bool pinsPlotRangeToLine,
                                             std::stop_token stop = {}) const;

    struct Curve {
        std::vector<double> y;
        std::vector<dataplot::PlotMarker> markers;
        std::vector<LinePlotData> linePlotData;
    };
    /// Summed mode over the sampled times x (s).
    Curve modelSpectrum(const std::vector<double>& x, std::stop_token stop = {}) const;
    /// Line-profile mode over the sampled times x (s).
    Curve lineProfiles(const std::vector<double>& x, std::stop_token stop = {}) const;

    /// A line's label: its name (molecule, formula or mass) in its type's colour, with the mass
    /// deviation of an emg line appended in grey when asked for.
    platform::RichText lineLabel(const Line& line, bool showMassDeviation) const;
    /// Labelled ticks of the mass scale over the time range (s); x in µs.
    std::vector<dataplot::PlotMarker> massScale(double t0, double t1, std::stop_token stop = {}) const;

    /// Tick spacing (u) and label format for a mass span; none below 0.05 u.
    static std::optional<std::pair<double, const char*>> massTickSpacing(double span);
    /// (⌈m0/d⌉·d, ⌊m1/d⌋·d).
    static std::pair<double, double> massTickBounds(double m0, double m1, double spacing);
    static std::int64_t massTickCount(double first, double last, double spacing);
    /// The amplitude axis range: logarithmic placement of b at 5 % and M at 80 % for b > 0,
    /// else a linear range with quarter margins.
    static dataplot::PlotRange amplitudeRange(double baseline, double largest);
    /// y linearly interpolated at t; y[0] for t at or before x[0]; none past the last sample.
    static std::optional<double> interpolatedAmplitude(const std::vector<double>& x, const std::vector<double>& y,
                                                       double t);
    /// Adds the profile into y from `offset` on; false (nothing added) when it does not fit.
    static bool addProfile(std::vector<double>& y, std::size_t offset, std::span<const double> profile);

private:
    /// Set on the copy that `plotData` builds with, whose look-up remembers each line type.
    bool memoizesLineTypes = false;

    double timeOf(const Line& line) const;
    std::optional<chemistry::LineType> findLineType(const std::optional<platform::UUID>& uuid) const;
    double effectiveBaseline() const;
};

} // namespace velorametrics
