/*
 * Creates lines, ties them to a line type and computes their peak shape from mass, area and
 * spectrometer values. Identifying a line stores the type's mass, which `mass()` prefers to the
 * mass at the peak, so a shape computed afterwards rests on the type's mass. The shape parameters
 * begin with the time of flight and end with the amplitude. The peak offset reads them back and
 * therefore needs the stretch parameter they were computed with.
 */
#include "Velorametrics/Core/Lines/Line.hpp"

#include <cmath>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Velorametrics/Core/Model/ModelLogging.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Settings/ReportingLevel.hpp"

namespace velorametrics {

namespace {
const platform::Logger& logger() {
    static const platform::Logger instance(std::string(applicationIdentifier), "Line");
    return instance;
}

// Divides an area to give the height of a Gaussian: height = area / (σ·√(2π)).
constexpr double squareRootOfTwoPi = 2.5066282746310002;

/// The formula a log entry names a line by; "???" when its type cannot be found.
std::string formulaForLog(const std::optional<platform::UUID>& lineTypeUUID) {
    if (!lineTypeUUID) return "???";
    // A failed look-up must not stop the shape computation for the sake of a log entry.
    try {
        if (auto lineType = chemistry::LineType::referenceType(*lineTypeUUID)) return lineType->formula();
    } catch (const std::exception&) {
    }
    return "???";
}
} // namespace

Line::Line() : id(platform::UUID::random()) {}

Line::Line(std::optional<LineParameters> lineParameters)
    : id(platform::UUID::random()), lineParameters_(std::move(lineParameters)) {}

// Without the type mass, `mass()` falls back to `massAtPeak` until `setLineType` is called again.
Line Line::copying(const Line& other) {
    Line copy = other;
    copy.isIgnored = false;
    copy.typeMass.reset();
    return copy;
}

void Line::setLineType(const std::optional<chemistry::LineType>& lineType) {
    if (!lineType) return;
    lineTypeUUID = lineType->uuid;
    typeMass = lineType->mass();
}

void Line::updateShapeParameters(ResolutionType resolutionType, double stretchParameter, double massResolution,
                                 double detectorResponse) {
    using Kind = chemistry::LineShapeModel::Kind;
    const double c = widthFactor();
    const double m = mass();
    // Time of flight, s·√m. A negative mass makes it NaN, which carries through to `w` and is
    // refused by the check there.
    const double t = stretchParameter * std::sqrt(m);
    if (!std::isfinite(massResolution) || massResolution <= 0)
        throw ProjectError(ProjectError::ErrorType::unknownError,
                           "The mass resolution must be a finite number greater than 0.", "Line.updateShapeParameters");
    // Mass grows with the square of time, so Δm/m = 2·Δt/t and Δt = t/(2R): 20 µs at a resolution
    // of 1000 gives 10 ns.
    const double dt = t / (2.0 * massResolution);
    // Independent widths add in quadrature: a `dt` of 3 ns with a detector response of 4 ns gives
    // 5 ns.
    const double w =
        resolutionType == ResolutionType::spectrometerLimited ? dt : std::sqrt(detectorResponse * detectorResponse + dt * dt);
    if (!std::isfinite(w) || w <= 0)
        throw ProjectError(ProjectError::ErrorType::unknownError,
                           "The line width must be a finite number greater than 0.", "Line.updateShapeParameters");
    const double sigma = w / c;
    const double amplitude = area * sensitivity / squareRootOfTwoPi / sigma;

    // Collected in a local so that an unsupported model can throw before the line is touched. The
    // order of the values depends on the model; the fallbacks used here are not written back to
    // the line's optional members.
    std::vector<double> parameters;
    switch (shapeModel.kind()) {
    case Kind::gs: parameters = {t, sigma, amplitude}; break;
    case Kind::emg: parameters = {t, sigma, ionRetentionTime.value_or(8e-9), amplitude}; break;
    case Kind::emg2:
        parameters = {t, sigma, ionRetentionTime.value_or(8e-9), ionDecayTime.value_or(8e-9), mixing.value_or(0.7),
                      amplitude};
        break;
    case Kind::nsemg: parameters = {t, sigma, ionRetentionTimeMinus.value_or(8e-9), amplitude}; break;
    case Kind::hemg11:
        parameters = {t, sigma, ionRetentionTime.value_or(8e-9), ionRetentionTimeMinus.value_or(8e-9),
                      mixing.value_or(0.7), amplitude};
        break;
    default: throw LineError::notImplemented("ShapeModel " + shapeModel.shortName());
    }

    double effectiveResolution = massResolution;
    double widthInTime = dt;
    if (resolutionType == ResolutionType::detectorLimited) {
        widthInTime = w;
        try {
            // The width at half height is measured on the profile itself, since a model with a
            // tail is wider than its Gaussian part `w`.
            if (auto times = shapeModel.halfHeightTimes(parameters, 1e-15)) {
                const double found = (*times)[1] - (*times)[0];
                // A degenerate search result would make the resolution infinite.
                if (std::isfinite(found) && found > 0) widthInTime = found;
            }
        } catch (const std::exception&) {
            // The width of the profile stands in for a failed search.
        }
        // The relation for `dt` turned round: 20 µs with a width of 20 ns gives a resolution of
        // 500.
        effectiveResolution = (t * 0.5) / widthInTime;
    }
    shapeParameter = std::move(parameters);
    deltaTime = widthInTime;
    deltaMass = m / effectiveResolution;

    // Both levels are tested first, so the formula's database look-up is made only for an entry
    // that will be written.
    if (reportsAtLeast(currentReportingLevel(), ReportingLevel::debug) && logger().isEnabled(platform::Logger::Level::debug))
        logger().debug("{} ({}): m={:f}u Δt={:f}ns Δm={:f}u m/Δm={:f} amplitude: {:f}", formulaForLog(lineTypeUUID),
                       shapeModel.shortName(), m, w * 1e9, *deltaMass, effectiveResolution, amplitude);
}

// Turns the peak time back into a mass by m = (t/s)². With s = 2 and mass 100 the time is 20; a
// peak at 20.1 gives 101.0025, an offset of 1.0025.
std::optional<double> Line::peakMassOffset(double stretchParameter, double tolerance) const {
    if (shapeModel.kind() != chemistry::LineShapeModel::Kind::emg) return std::nullopt;
    const auto t0 = shapeModel.peakTime(shapeParameter, tolerance);
    if (!t0) return std::nullopt;
    const double ratio = *t0 / stretchParameter;
    return ratio * ratio - mass();
}

} // namespace velorametrics
