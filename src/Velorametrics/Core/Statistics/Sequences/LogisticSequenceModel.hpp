#pragma once

// The logistic curve laid through the points of every sequence plot: the model function, its fit,
// the formula shown on the plot and the labels of the members of a molecule sequence, with the
// small helpers (ranges, theme colours) that the sequence plot models share.
//
// Threads: everything here is a pure function of its arguments and runs on any thread; each fit
// makes its own fitter and parameter descriptions.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DataPlot/PlotAnnotation.hpp"
#include "DataPlot/PlotMarker.hpp"
#include "DataPlot/PlotRange.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Foundation/RichText.hpp"
#include "Support/Color.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"

namespace chemistry { class LineType; }

namespace velorametrics {

/// The fitted curve: 100 masses, the model at them, the formula annotation and the fitted
/// parameters p0, p1, p2, p3. A fit that did not converge, or whose curve is degenerate (flat,
/// no closer to the points than their mean), is no result: it has no curve, and its annotation
/// and `failure` say why.
struct LogisticFit {
    std::vector<double> xFit;
    std::vector<double> yFit;
    std::vector<dataplot::PlotAnnotation> annotations;
    std::vector<double> fit;
    std::optional<std::string> failure;
};

/// Why a logistic fit with these fitted values is no result, or none when it is one: `converged`
/// false when the fitter stopped at its iteration limit; a curve of values not all finite, or no
/// closer to the points (x, y, their errors `dy` when `weighted`) than their weighted mean, is
/// degenerate.
std::optional<std::string> logisticFitFailure(const std::vector<double>& x, const std::vector<double>& y,
                                              const std::vector<double>& dy, bool weighted,
                                              const std::vector<double>& parameters, bool converged);

/// y = p0 / (p1 · p2^(−(x − p3)) + 1) at every x, in order. Reads the first four parameters; an
/// empty x list, or fewer than four parameters, give no values.
std::vector<double> logisticModel(const std::vector<double>& x, const std::vector<double>& parameters);

/// Fits the model to the points that `takesPart` selects (x, y and dy as the error; unweighted
/// when a selected point's dy is not finite and positive, an unknown uncertainty), within
/// xMin…xMax of `xRange` for p3. No fit when `showFit` is off or fewer than four points take
/// part. The curve spans xMin…xMax in 100 values, logarithmically spaced, or linearly when
/// xMin ≤ 0 where a logarithm has no meaning. The formula is drawn in `labelColor` at
/// `fontSize`; the annotation's colour follows `theme`. A failed fit (`logisticFitFailure`, or
/// an error of the fitter) has the reason in the formula's place, and no curve; a cancelled one
/// throws the fitter's MPFitError.
std::optional<LogisticFit> logisticFit(const std::vector<DataPoint>& points,
                                       const std::function<bool(const DataPoint&)>& takesPart,
                                       const dataplot::PlotRange& xRange, double fontSize,
                                       const platform::PlatformColor& labelColor, dataplot::PlotTheme theme,
                                       bool showFit);

/// "p0 / (1 + p1 e" + raised "−ln(p2)(m - p3u)" + ")", numbers in the C locale: plain text at
/// `fontSize`, the exponent at round(0.75 · fontSize) in medium weight, raised by half the size.
platform::RichText logisticFitFormula(const std::vector<double>& parameters, double fontSize,
                                      const platform::PlatformColor& color);

/// The name of a sequence's member of `count` molecules: the molecule's name for one, else the
/// name in parentheses with the count as a subscript ("(¹H₂¹⁶O)₂").
std::string sequenceMemberName(const std::string& name, std::int64_t count);

/// One label marker per point, at its x and y, reading the member's name (`sequenceMemberName`
/// of the line type's name and the point's `index`, the number of molecules).
std::vector<dataplot::PlotMarker> sequenceMarkers(const std::vector<DataPoint>& points,
                                                  const chemistry::LineType& lineType, dataplot::PlotTheme theme);
/// The same with the line type's name read already (a study of many spectra reads it once).
std::vector<dataplot::PlotMarker> sequenceMarkers(const std::vector<DataPoint>& points, const std::string& name,
                                                  dataplot::PlotTheme theme);

/// Black on the light themes (`white`, `print`), white on the dark ones: texts and curves.
support::Color sequenceForegroundColor(dataplot::PlotTheme theme);
/// Dark grey on the light themes, light grey on the dark ones: the point labels.
support::Color sequenceLabelColor(dataplot::PlotTheme theme);

/// Appends the three records of a point's error bar: y − dy, y + dy and a gap.
void appendUncertaintyBar(std::vector<std::optional<double>>& entries, double y, double dy);

/// The range of the values widened by 5 % of their span at each end; values all alike (one
/// among them) widened by 5 % of their size (by 0.5 when they are 0); 0…1 for none.
dataplot::PlotRange sequenceRange(const std::vector<double>& values);

} // namespace velorametrics
