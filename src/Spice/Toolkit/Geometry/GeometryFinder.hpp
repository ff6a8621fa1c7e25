#pragma once

// The geometry finder: searches of a confinement window for the times at which the distance
// between two bodies meets a condition, or at which one body hides another from an observer.
//
// Both searches sample the confinement window on a grid of the given step (its start, start +
// k · step, and its end) and refine every change they see to within the convergence tolerance
// of 10⁻⁶ s by bisection. An event shorter than the step (a monotone stretch of the distance, an
// occultation) can be missed: the step must be shorter than the shortest one sought.
//
// Bodies are named by name or by their code in decimal. Results are inserted into the result
// window, which is emptied first; a result that does not fit its cell signals SPICE(WINDOWEXCESS)
// and so does a distance search whose monotone stretches outnumber its workspace. Callers hold
// Spice::cspiceLock and test failed_c() afterwards.

#include <string_view>

#include "Spice/Toolkit/Geometry/Windows.hpp"

namespace spice::toolkit {

/// The convergence tolerance of the searches (s).
constexpr double gfConvergenceTolerance = 1e-6;

/// Distance search. `relate` is one of "=", "<", ">" (against `refval`, km), "LOCMIN",
/// "LOCMAX" (local extrema strictly inside a confinement interval), "ABSMIN", "ABSMAX" (the
/// absolute extremum over the whole window, or with `adjust` > 0 the times within `adjust` of it).
/// "=" and the extrema give intervals of zero length. `nintvls` is the workspace in intervals.
void gfdist_c(std::string_view target, std::string_view abcorr, std::string_view obsrvr, std::string_view relate, double refval,
              double adjust, double step, int nintvls, const SpiceDoubleCell& cnfine, SpiceDoubleCell& result);

/// Occultation search: the intervals in which `front` hides `back` from `obsrvr`. Types "FULL",
/// "ANNULAR", "PARTIAL" and "ANY" for two ellipsoids; a point body allows "ANY" only, and at
/// least one body must be an ellipsoid. Shapes are "ELLIPSOID" (semi-axes BODY<code>_RADII,
/// oriented by the given body-fixed frame) or "POINT" (its frame text is not read); digital shape
/// models are not supported. The orientation of a body is taken at the light-time corrected epoch.
void gfoclt_c(std::string_view occtyp, std::string_view front, std::string_view fshape, std::string_view fframe,
              std::string_view back, std::string_view bshape, std::string_view bframe, std::string_view abcorr,
              std::string_view obsrvr, double step, const SpiceDoubleCell& cnfine, SpiceDoubleCell& result);

} // namespace spice::toolkit
