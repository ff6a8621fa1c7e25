#pragma once

// Fitting a grid-sensor waveform with its feature model. Inside the fit speeds are in m/s,
// charges and baselines in femtocoulombs, entry points in metres and angles in degrees; the
// triangle fits (speed, charge, baseline), the QP kinds add entry x, y and angles x, y.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Instruments/GridDefinition.hpp"
#include "NumericalMethods/Fitting/MPFit.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Foundation/Progress.hpp"

namespace instruments {

using ParameterInfos = std::vector<std::shared_ptr<numericalmethods::ParameterInfo>>;

/// "Speed", "Charge", "Baseline" (and "Entry x", "Entry y", "Angle x", "Angle y" for QP kinds).
const std::vector<std::string>& parameterNames(GridFeatureType type);
/// Display formatters in parameter order; the baseline shares the charge's.
std::vector<std::shared_ptr<const platform::NumberFormatter>> parameterFormatters(GridFeatureType type);
/// New parameter descriptions with their start values, limits and fixed flags.
ParameterInfos parameterInfos(GridFeatureType type);

/// Sets start values and limits from earlier fitted values, or else from a feature time (seconds,
/// for the triangle's speed estimate), a charge and a baseline half-range (coulombs).
void configureParameters(const GridSensorDefinition& sensor, const ParameterInfos& parameters,
                         const std::optional<std::vector<double>>& previous, std::optional<double> time,
                         std::optional<double> charge, std::optional<double> baselineRange);

/// Multiplies charge and baseline (elements 1 and 2) by `factor`; nothing for `none`.
void scaleChargeAndBaseline(GridFeatureType type, std::vector<double>& values, double factor);

/// Fits the feature model to (times, values), every sample with the error `error`; nothing for
/// `none`. Fitter errors are passed on; the progress object ends complete either way.
std::optional<numericalmethods::MPFitResult> fit(GridFeatureType type, const std::vector<double>& times,
                                                 const std::vector<double>& values, const ParameterInfos& parameters,
                                                 const std::optional<std::vector<double>>& geometry,
                                                 const std::shared_ptr<platform::Progress>& progress, double error);

} // namespace instruments
