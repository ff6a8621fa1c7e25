// Characteristic points of a fitted impact signal, from the model and its parameter list alone:
// maximum, 10 % and 90 % rise points, time of impact, baseline and image charge.

#include <cmath>

#include "NumericalMethods/SpecialFunctions/RootFinding.hpp"
#include "Waveforms/Models/WaveformModel.hpp"
#include "Waveforms/Models/WaveformModelLog.hpp"

namespace waveforms {

// The function-local static is built on the first call, so code that logs during start-up of other
// units never meets an unconstructed logger.
const platform::Logger& modelLog() {
    static const platform::Logger logger("Waveform", "WaveformModel");
    return logger;
}

namespace {
using Kind = WaveformModel::Kind;
using Point = std::pair<double, double>;

bool isFinite(const Point& p) { return std::isfinite(p.first) && std::isfinite(p.second); }

// A closed form, logged; nothing when tmax or ymax is not a finite number.
std::optional<Point> logged(std::string_view description, Point maximum) {
    // Logged before the check, so a result rejected as not finite still shows in the log.
    modelLog().info(
        fmt::format("{} tmax: {:f}µs ymax: {:f}mV", description, maximum.first * 1e6, maximum.second * 1e3));
    if (!isFinite(maximum)) return std::nullopt;
    return maximum;
}

// Peak of A(1 - exp(-s/r))exp(-s/d) with s = t - t0, where the derivative vanishes at s = r ln((r
// + d)/r). With A = r = d = 1, q is 2, the peak lies 0.693 after t0 and its height is 0.5 * 1/2 =
// 0.25.
Point unshieldedMaximum(double A, double r, double d, double t0) {
    const double q = (r + d) / r;
    return {t0 + r * std::log(q), (d * A / (r + d)) * std::pow(q, -r / d)};
}

// For positive r this needs d > r; otherwise the logarithm gives no finite number and logged()
// returns nothing. With r = 1 and d = 3 the peak lies ln 2 = 0.693 after t0 at 0.529 A. For d
// between r and 2r it lies before t0.
Point shieldedMaximum(double A, double r, double d, double t0) {
    return {t0 - r * std::log(-r / (r - d)), (A * (d - r) / d) * std::pow(r / (d - r), r / d)};
}

// The maximum of a pulse with a diffuse component, by golden-section search.
Point pulseAndDiffuseMaximum(const std::vector<double>& p) {
    // The diffuse part in the slot order of a shielding list: amplitude, rise, the decay p[2] it
    // shares with the pulse, a zero baseline and its own centre p[7].
    const double diffuse[5] = {p[5], p[6], p[2], 0.0, p[7]};
    const double atImpact = shieldedImpactPlasma(p[4], diffuse);
    const auto f = [&](double t) {
        const double s = t - p[4];
        const double pulse = p[0] * (1 - std::exp(-s / p[1])) * std::exp(-s / p[2]);
        const double u = t - p[7];
        return pulse + p[5] * std::exp(-u / p[2]) / (1 + std::exp(-u / p[6])) - atImpact;
    };
    constexpr double phi = 1.618033988749895;
    constexpr double tolerance = 1e-9;
    double a = std::min(p[7], p[4]);
    // Ten of the slower time constants past each centre, so that the peak lies inside the bracket
    // even when one part rises much later than the other.
    double b = std::max(p[4] + 10 * std::max(p[1], p[2]), p[7] + 10 * std::max(p[6], p[2]));
    // Each step shrinks the bracket by 1/phi; the cap only stops brackets of absurd width.
    for (int iteration = 0; std::fabs(b - a) > tolerance && iteration < 5000; ++iteration) {
        // c and e sit at about 38 % and 62 % of the bracket. The search presumes a single peak: if
        // f is lower at c, the peak cannot lie left of c. A bracket of 100 µs needs 24 steps to
        // fall below the tolerance of 1 ns.
        const double c = b - (b - a) / phi;
        const double e = a + (b - a) / phi;
        if (f(c) < f(e)) a = c;
        else b = e;
    }
    const double t = (a + b) / 2;
    return {t, f(t)};
}

// Needs n <= p.size(); both callers have checked for six entries before asking for five.
std::vector<double> front(const std::vector<double>& p, std::size_t n) { return {p.begin(), p.begin() + n}; }

// Kinds whose list holds the baseline at p[3]. timeOfImpact uses the same list and then takes
// shielding out.
bool hasBaseline(Kind kind) {
    switch (kind) {
    case Kind::noShielding:
    case Kind::noShieldingImageCharge:
    case Kind::shielding:
    case Kind::noShieldingImageChargeFlatTarget:
    case Kind::diffuse:
    case Kind::onePulseDiffuse:
    case Kind::twoPulsesDiffuse:
    case Kind::threePulsesDiffuse: return true;
    default: return false;
    }
}
} // namespace

// Each size check covers the highest index its case reads, so a short list gives no maximum
// instead of a read past the end.
std::optional<std::pair<double, double>> WaveformModel::signalMaximum(const Parameters& parameters) const {
    if (!parameters) return std::nullopt;
    const auto& p = *parameters;
    const auto desc = description();
    switch (kind_) {
    case Kind::noShielding:
        if (p.size() < 5) return std::nullopt;
        return logged(desc, unshieldedMaximum(p[0], p[1], p[2], p[4]));
    case Kind::noShieldingImageCharge:
    case Kind::noShieldingImageChargeFlatTarget: {
        if (p.size() < 6) return std::nullopt;
        auto maximum = unshieldedMaximum(p[0], p[1], p[2], p[4]);
        // The pulse sits on top of the image charge p[5], which risePoints in turn uses as the
        // base of its levels.
        maximum.second += p[5];
        return logged(desc, maximum);
    }
    case Kind::shielding:
        if (p.size() < 5) return std::nullopt;
        return logged(desc, shieldedMaximum(p[0], p[1], p[2], p[4]));
    case Kind::twoPulsesDiffuse:
        if (p.size() < 9) return std::nullopt;
        // Only the shielded form made of these four entries is located; the remaining pulse
        // entries do not enter.
        return logged(desc, shieldedMaximum(p[0], p[1], p[7], p[8]));
    case Kind::threePulsesDiffuse:
        if (p.size() < 11) return std::nullopt;
        return logged(desc, shieldedMaximum(p[0], p[1], p[9], p[10]));
    case Kind::diffuse: {
        if (p.size() < 6) return std::nullopt;
        // The first five entries form a shielding list. The nested call has already logged and
        // checked its peak, so the log shows the height before the curve's value at time p[5] is
        // subtracted.
        const auto pulse = WaveformModel(Kind::shielding).signalMaximum(front(p, 5));
        if (!pulse) return std::nullopt;
        return Point{pulse->first, pulse->second - shieldedImpactPlasma(p[5], p.data())};
    }
    case Kind::onePulseDiffuse:
        if (p.size() < 6) return std::nullopt;
        // A diffuse amplitude of zero or below selects the pulse alone, which needs fewer entries.
        if (p[5] > 0) {
            if (p.size() < 8) return std::nullopt;
            return pulseAndDiffuseMaximum(p);
        }
        // Without a diffuse part the pulse alone is the unshielded pulse of the crossing function.
        return WaveformModel(Kind::noShielding).signalMaximum(front(p, 5));
    default: return std::nullopt;
    }
}

std::optional<std::pair<double, double>> WaveformModel::risePoints(const Parameters& parameters) const {
    const auto maximum = signalMaximum(parameters);
    if (!maximum) return std::nullopt;
    const auto& p = *parameters;
    const bool image = kind_ == Kind::noShieldingImageCharge || kind_ == Kind::noShieldingImageChargeFlatTarget;
    // Stricter than signalMaximum: an image-charge list of six entries, or a onePulseDiffuse list
    // without a diffuse part and fewer than eight, has a maximum but no rise points.
    if (image && p.size() < 7) return std::nullopt;
    if (kind_ == Kind::onePulseDiffuse && p.size() < 8) return std::nullopt;
    const auto [tmax, ymax] = *maximum;
    const double base = image ? p[5] : p[3];
    // Kinds that start at the impact are searched from p[4]. The others can rise before it and are
    // searched from -tmax, for instance from -5 µs to 5 µs.
    const double x1 = (image || kind_ == Kind::noShielding) ? p[4] : -tmax;
    const double x2 = tmax;
    const auto desc = description();

    // The model's list with the level as one more, last entry.
    auto extended = p;
    extended.push_back(0);
    // Carrying the level inside the list lets one function serve both crossings; only the last
    // slot changes between them.
    const auto g = [this](double t, numericalmethods::ExternalParameters q) {
        return value(t, *q) - q->back();
    };
    const auto crossing = [&](double fraction, const char* label) -> std::optional<double> {
        // With an image charge of 2 mV and a maximum of 12 mV the levels are 2 + 0.1 * 10 = 3 mV
        // and 11 mV.
        extended.back() = base + fraction * (ymax - base);
        // Brent's method needs g to have opposite signs at x1 and x2, which is why a failure logs
        // the values at both ends.
        const auto root = numericalmethods::zbrent(g, x1, x2, 1e-9, &extended);
        if (!root) {
            modelLog().error(fmt::format("{} failed to identify t({})", desc, label));
            modelLog().error(fmt::format("{} y(x1 = {:f}µs) = {:f}mV  y(x2 = {:f}µs) = {:f}mV", desc, x1 * 1e6,
                                         g(x1, &extended) * 1e3, x2 * 1e6, g(x2, &extended) * 1e3));
        }
        return root;
    };
    const auto t10 = crossing(0.1, "10%");
    if (!t10) return std::nullopt;
    const auto t90 = crossing(0.9, "90%");
    if (!t90) return std::nullopt;
    modelLog().info(fmt::format("{} t10: {:f}µs t90: {:f}µs", desc, *t10 * 1e6, *t90 * 1e6));
    return Point{*t10, *t90};
}

std::optional<double> WaveformModel::timeOfImpact(const Parameters& parameters) const {
    if (!parameters || parameters->size() < 5) return std::nullopt;
    if (!hasBaseline(kind_) || kind_ == Kind::shielding) return std::nullopt;
    const double t = (*parameters)[4];
    modelLog().info(fmt::format("{} time of impact: {:f}µV", description(), t * 1e6));
    return t;
}

std::optional<double> WaveformModel::baseline(const Parameters& parameters) const {
    if (!parameters || parameters->size() < 4 || !hasBaseline(kind_)) return std::nullopt;
    const double b = (*parameters)[3];
    modelLog().info(fmt::format("{} baseline: {:f}mV", description(), b * 1e3));
    return b;
}

// Lists that are too short and kinds without a baseline are left as they are. Call baseline()
// first if the value is still wanted.
void WaveformModel::clearBaseline(Parameters& parameters) const {
    if (parameters && parameters->size() >= 4 && hasBaseline(kind_)) (*parameters)[3] = 0;
}

// Covers shieldingImageCharge too, a kind for which timeOfImpact returns nothing although p[4] is
// handed out here as the time.
std::optional<std::pair<double, double>> WaveformModel::imageCharge(const Parameters& parameters) const {
    if (!parameters || parameters->size() < 6) return std::nullopt;
    if (kind_ != Kind::noShieldingImageCharge && kind_ != Kind::shieldingImageCharge &&
        kind_ != Kind::noShieldingImageChargeFlatTarget)
        return std::nullopt;
    return Point{(*parameters)[4], (*parameters)[5]};
}

} // namespace waveforms
