// Evaluation of the built-in line shapes: profiles over time axes, values, peaks, widths,
// level times, areas and the lte temperature.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "Chemistry/LineShapes/LineShapeModelChecks.hpp"
#include "NumericalMethods/NumericsError.hpp"
#include "NumericalMethods/PeakShapes/FraserSuzuki.hpp"
#include "NumericalMethods/PeakShapes/Gaussian.hpp"
#include "NumericalMethods/PeakShapes/HyperModifiedGaussians.hpp"
#include "NumericalMethods/PeakShapes/LocalThermalEquilibrium.hpp"
#include "NumericalMethods/PeakShapes/ModifiedGaussian.hpp"
#include "NumericalMethods/PeakShapes/Poisson.hpp"
#include "NumericalMethods/Signal/FFT.hpp"
#include "NumericalMethods/SpecialFunctions/RootFinding.hpp"
#include "Platform/Foundation/Logger.hpp"

namespace chemistry {

namespace MG = numericalmethods::ModifiedGaussian;
namespace HMG = numericalmethods::HyperModifiedGaussians;

namespace detail {

// Reads the number of components from the first external parameter. No external parameters at all
// means one component, whereas an empty list is an error. 3.0 gives 3, 0 is accepted, and 2.5, −1,
// NaN or infinity throw.
std::int64_t componentCount(const std::optional<std::vector<double>>& externalParameters) {
    if (!externalParameters) return 1;
    if (externalParameters->empty())
        throw LineShapeModelError::inproperProfileFitParameters("Component count missing: the external parameters are empty");
    const double n = externalParameters->front();
    // 2⁶³ is the first double past the 64-bit range.
    if (!std::isfinite(n) || n < 0 || n != std::floor(n) || n >= 9223372036854775808.0) {
        throw LineShapeModelError::inproperProfileFitParameters(
            fmt::format("Component count {} is not a whole number from 0 to 2^63 - 1", n));
    }
    // The checks above make this cast exact; converting a double outside the 64-bit range would be
    // undefined behaviour.
    return static_cast<std::int64_t>(n);
}

// Throws unless have covers components × slotsPerComponent. A longer vector passes, so callers may
// hand over surplus values. With slotsPerComponent at 0 nothing is checked.
void requireSlots(std::size_t have, std::int64_t components, std::int64_t slotsPerComponent, std::string_view what) {
    // Dividing instead of multiplying avoids overflow for huge component counts. With 9 values and
    // 4 slots each, 9 / 4 is 2, so 2 components pass and 3 throw with a need of 12. The message
    // below guards its own product in the same way.
    if (slotsPerComponent > 0 && components > static_cast<std::int64_t>(have) / slotsPerComponent) {
        throw LineShapeModelError::inproperProfileFitParameters(
            fmt::format("{} too short: have {}, need {} for {} component(s) of {}", what, have,
                        components <= std::numeric_limits<std::int64_t>::max() / slotsPerComponent
                            ? fmt::format("{}", components * slotsPerComponent)
                            : std::string("more than 2^63 - 1"),
                        components, slotsPerComponent));
    }
}

} // namespace detail

namespace {

using Kind = LineShapeModel::Kind;
constexpr double goldenRatio = 0.6180339887498949;
// This equals 1 − goldenRatio and also goldenRatio squared. Because of that, one inner point of
// the golden-section search lands on an inner point of the shortened interval and its function
// value can be reused.
constexpr double goldenComplement = 0.3819660112501051;
constexpr double lnGoldenRatio = -0.48121182505960336;
constexpr double sqrtTwoLnTwo = 1.1774100225154747;
constexpr double twoPi = 6.283185307179586;

// Demands room for one component only. The functions that go through it read the first component
// and ignore whatever follows.
void requireVector(std::span<const double> p, const LineShapeModel& model) {
    detail::requireSlots(p.size(), 1, model.parameterCount(), "Parameter vector");
}

// Runs over the length of sum, so part must be at least as long; within this code both come from
// the same time axis.
void addInto(std::vector<double>& sum, const std::vector<double>& part, double factor = 1.0) {
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += factor * part[i];
}

// One component over x; p holds the component's slots.
std::vector<double> componentProfile(Kind kind, std::span<const double> x, std::span<const double> p) {
    // The slot numbers must agree with the tables in LineShapeModelParameters and with
    // componentValue, which repeats this switch for a single time. A change to one model belongs
    // in both. For gsRinging both give the Gaussian alone; ringingProfile applies the oscillation.
    switch (kind) {
    case Kind::gs:
    case Kind::gsRinging: {
        auto result = numericalmethods::Gaussian::amplitude(x, p[0], p[1]);
        // The Gaussian is computed without the amplitude slot and scaled afterwards; the test only
        // saves a pass over the data when the factor is 1.
        if (p[2] != 1)
            for (double& value : result) value *= p[2];
        return result;
    }
    case Kind::fs: return numericalmethods::FraserSuzuki::amplitude(x, p[0], p[1], p[2], p[3]);
    case Kind::poisson: {
        std::vector<double> shifted(x.size());
        // Shifts the axis so that x = p[0] maps to p[1]. With p[0] = 2e-5 and p[1] = 2e-8, a
        // sample at 2.001e-5 is evaluated at 3e-8.
        const double offset = p[1] - p[0];
        for (std::size_t i = 0; i < x.size(); ++i) shifted[i] = x[i] + offset;
        auto result = numericalmethods::Poisson::amplitude(shifted, p[1], p[2], 1.0);
        if (p[3] != 1)
            for (double& value : result) value *= p[3];
        return result;
    }
    case Kind::lte: return numericalmethods::lte(x, p[0], p[1], p[2]);
    case Kind::emg: return MG::emg(x, p[0], p[1], p[2], p[3]);
    case Kind::nsemg: return MG::nsemg(x, p[0], p[1], p[2], p[3]);
    case Kind::emg2: {
        const std::array<double, 2> tau{p[2], p[3]}, eta{p[4], 1 - p[4]};
        // With empty minus lists and a mixing weight of 0 only the plus side takes part. The tau
        // and eta arrays are locals that live until the call has returned.
        return HMG::hemg(x, p[0], p[1], tau, eta, {}, {}, 0, p[5]);
    }
    case Kind::emg3: {
        // The amplitude enters through the normalisation, so c already holds the scaled share of
        // each term. The first term passes c[0] as its amplitude, the others are evaluated with
        // 1.0 and scaled while being added.
        const auto c = LineShapeModel::weightNormalisation(p[5], p[6], p[7], p[8]);
        auto result = MG::emg(x, p[0], p[1], p[2], c[0]);
        for (int i = 1; i < 3; ++i) addInto(result, MG::emg(x, p[0], p[1], p[2 + i], 1.0), c[i]);
        return result;
    }
    case Kind::hemg11: {
        const std::array<double, 1> tauPlus{p[2]}, tauMinus{p[3]}, one{1.0};
        return HMG::hemg(x, p[0], p[1], tauPlus, one, tauMinus, one, p[4], p[5]);
    }
    case Kind::hemg22: {
        const std::array<double, 2> tauPlus{p[2], p[3]}, etaPlus{p[4], 1 - p[4]};
        const std::array<double, 2> tauMinus{p[5], p[6]}, etaMinus{p[7], 1 - p[7]};
        return HMG::hemg(x, p[0], p[1], tauPlus, etaPlus, tauMinus, etaMinus, p[8], p[9]);
    }
    case Kind::hemg33: {
        const double theta = p[14], amplitude = p[15];
        // The mixing weight divides the amplitude between the sides before the weights divide it
        // further. With theta 0.3, amplitude 1 and weights 0.4, 0.3, 0.3 the plus terms get 0.28,
        // 0.21, 0.21 and the minus terms 0.12, 0.09, 0.09.
        const auto plus = LineShapeModel::weightNormalisation(p[5], p[6], p[7], (1 - theta) * amplitude);
        const auto minus = LineShapeModel::weightNormalisation(p[11], p[12], p[13], theta * amplitude);
        std::vector<double> result(x.size(), 0.0);
        for (int i = 0; i < 3; ++i) {
            addInto(result, MG::emg(x, p[0], p[1], p[2 + i], 1.0), plus[i]);
            addInto(result, MG::nsemg(x, p[0], p[1], p[8 + i], 1.0), minus[i]);
        }
        return result;
    }
    case Kind::none:
    case Kind::user: break;
    }
    return std::vector<double>(x.size(), 0.0);
}

// The scalar counterpart of componentProfile, used by value(), the golden-section search and the
// half-height search. p may be longer than the model needs, since slots are addressed from the
// front.
double componentValue(Kind kind, double t, std::span<const double> p) {
    switch (kind) {
    case Kind::gs:
    case Kind::gsRinging: return p[2] * numericalmethods::Gaussian::amplitude(t, p[0], p[1]);
    case Kind::fs: return numericalmethods::FraserSuzuki::amplitude(t, p[0], p[1], p[2], p[3]);
    // The same shift as in componentProfile: at t = p[0] the argument is p[1].
    case Kind::poisson: return numericalmethods::Poisson::amplitude(t - p[0] + p[1], p[1], p[2], p[3]);
    case Kind::lte: return numericalmethods::lte(t, p[0], p[1], p[2]);
    case Kind::emg: return MG::emg(t, p[0], p[1], p[2], p[3]);
    case Kind::nsemg: return MG::nsemg(t, p[0], p[1], p[2], p[3]);
    case Kind::emg2: {
        const std::array<double, 2> tau{p[2], p[3]}, eta{p[4], 1 - p[4]};
        return HMG::hemg(t, p[0], p[1], tau, eta, {}, {}, 0, p[5]);
    }
    case Kind::emg3: {
        const auto c = LineShapeModel::weightNormalisation(p[5], p[6], p[7], p[8]);
        double sum = 0;
        for (int i = 0; i < 3; ++i) sum += c[i] * MG::emg(t, p[0], p[1], p[2 + i], 1.0);
        return sum;
    }
    case Kind::hemg11: {
        const std::array<double, 1> tauPlus{p[2]}, tauMinus{p[3]}, one{1.0};
        return HMG::hemg(t, p[0], p[1], tauPlus, one, tauMinus, one, p[4], p[5]);
    }
    case Kind::hemg22: {
        const std::array<double, 2> tauPlus{p[2], p[3]}, etaPlus{p[4], 1 - p[4]};
        const std::array<double, 2> tauMinus{p[5], p[6]}, etaMinus{p[7], 1 - p[7]};
        return HMG::hemg(t, p[0], p[1], tauPlus, etaPlus, tauMinus, etaMinus, p[8], p[9]);
    }
    case Kind::hemg33: {
        const double theta = p[14], amplitude = p[15];
        const auto plus = LineShapeModel::weightNormalisation(p[5], p[6], p[7], (1 - theta) * amplitude);
        const auto minus = LineShapeModel::weightNormalisation(p[11], p[12], p[13], theta * amplitude);
        double sum = 0;
        for (int i = 0; i < 3; ++i)
            sum += plus[i] * MG::emg(t, p[0], p[1], p[2 + i], 1.0) + minus[i] * MG::nsemg(t, p[0], p[1], p[8 + i], 1.0);
        return sum;
    }
    case Kind::none:
    case Kind::user: break;
    }
    return 0;
}

// Longer kernels go through the transform: the direct sum costs samples × kernel length.
constexpr std::size_t directKernelLimit = 128;

// r_i = Σ_j g_(i+j)·k_j with g taken as 0 past its end, as the product of the spectrum of g
// with the conjugate spectrum of k (zero-padded, so nothing wraps around).
std::vector<double> correlateByTransform(const std::vector<double>& g, const std::vector<double>& kernel) {
    using numericalmethods::FFT;
    // The padded length is a power of two no smaller than both sizes together, so i + j stays
    // below it and reads zeros past the end of g. Sizes 1000 and 200 give 2048.
    const std::size_t length = std::max<std::size_t>(4, std::bit_ceil(g.size() + kernel.size()));
    numericalmethods::SignalVector<double> a(length, 0.0), b(length, 0.0);
    std::copy(g.begin(), g.end(), a.begin());
    std::copy(kernel.begin(), kernel.end(), b.begin());
    FFT::realft(a, true);
    FFT::realft(b, true);
    // Packed spectra: [F(0), F(n/2), re F(1), im F(1), ...], all of F(0) and F(n/2) real.
    a[0] *= b[0];
    // Slot 1 holds F(n/2) and not an imaginary part, so the first two entries are multiplied as
    // plain reals and the complex loop starts at 2.
    a[1] *= b[1];
    for (std::size_t i = 2; i < length; i += 2) {
        // Product of a with the conjugate of b: re = a.re·b.re + a.im·b.im, im = a.im·b.re −
        // a.re·b.im. Without the conjugate the result would be a convolution, which looks back
        // over earlier samples instead of ahead. Both parts are computed before a is overwritten.
        const double re = a[i] * b[i] + a[i + 1] * b[i + 1];
        const double im = a[i + 1] * b[i] - a[i] * b[i + 1];
        a[i] = re;
        a[i + 1] = im;
    }
    FFT::realft(a, false);
    // The backward transform is not normalised; the factor 2/length undoes the scaling of the
    // forward and backward pass.
    const double scale = 2.0 / static_cast<double>(length);
    std::vector<double> result(g.size());
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = a[i] * scale;
    return result;
}

// The Gaussian convolved with a damped oscillation over the following samples.
std::vector<double> ringingProfile(std::span<const double> x, std::span<const double> p) {
    const std::size_t n = x.size();
    if (n < 2) {
        throw LineShapeModelError::inproperProfileFitParameters(
            fmt::format("Ringing window needs at least 2 samples, have {}", n));
    }
    const double dt = x[1] - x[0];
    // Written as a negation so that a NaN step is rejected along with zero and negative ones.
    if (!(dt > 0) || !std::isfinite(dt)) {
        throw LineShapeModelError::inproperProfileFitParameters(
            fmt::format("Ringing window needs a positive finite sample step, have {}", dt));
    }
    const double tau = p[4], frequency = p[3];
    // The kernel covers four damping times, where the envelope has fallen to exp(−4), about 0.018.
    // With τ = 5e-8 and dt = 3e-9 the quotient is 66.7 and the kernel gets 66 samples.
    const double window = std::floor(4 * tau / dt);
    if (!(window >= 0) || !std::isfinite(window)) {
        throw LineShapeModelError::inproperProfileFitParameters(
            fmt::format("Ringing window 4·τ/dt = {} is not a finite count", 4 * tau / dt));
    }
    // The comparison is made in double before the cast, so a huge window never reaches the integer
    // conversion. Capping at n also keeps x[j] in the kernel loop within the axis. A window of 0
    // leaves the kernel empty and the result all zeros.
    const std::size_t k = window >= static_cast<double>(n) ? n : static_cast<std::size_t>(window);
    const auto g = componentProfile(Kind::gs, x, p);
    std::vector<double> kernel(k);
    for (std::size_t j = 0; j < k; ++j) {
        const double elapsed = x[j] - x[0];
        kernel[j] = std::sin(twoPi * frequency * elapsed) * std::exp(-elapsed / tau);
    }
    // Both ways compute the same sum up to rounding; the choice concerns cost only. A kernel of 66
    // samples takes the direct loop below, one of 200 the transform.
    if (k > directKernelLimit) return correlateByTransform(g, kernel);
    std::vector<double> result(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        // Near the end of the axis fewer than k samples follow. The sum is cut there, which
        // matches the zeros the transform reads past the end.
        const std::size_t terms = std::min(k, n - i);
        const double* gi = g.data() + i;
        double sum = 0;
        for (std::size_t j = 0; j < terms; ++j) sum += gi[j] * kernel[j];
        result[i] = sum;
    }
    return result;
}

// The maximum of the first component by golden-section search over t0 ± 3·p1.
std::optional<double> goldenSectionPeak(const LineShapeModel& model, std::span<const double> p, double tolerance) {
    double a = p[0] - 3 * p[1], b = p[0] + 3 * p[1];
    double h = b - a;
    // A width p[1] that is zero, negative or NaN leaves no interval to search, so there is no peak
    // time.
    if (!(h > 0)) return std::nullopt;
    // Every step shrinks the interval by goldenRatio, so this is the number of steps until it
    // reaches the tolerance. For p[1] = 1e-8 the interval is 6e-8 wide, and a tolerance of 1e-15
    // gives 37.2, cut to 37 steps.
    const double steps = std::log(tolerance / h) / lnGoldenRatio;
    // Fewer than two steps means the tolerance exceeds about 0.38 of the interval, and nullopt is
    // returned. The negated form covers NaN as well.
    if (!(steps >= 2)) return std::nullopt;
    // h underflows long before this many steps; the bound only keeps the count representable.
    const auto count = static_cast<std::int64_t>(std::min(steps, 4096.0));
    auto f = [&](double t) { return componentValue(model.kind(), t, p); };
    double c = a + goldenComplement * h, d = a + goldenRatio * h;
    double yc = f(c), yd = f(d);
    for (std::int64_t i = 0; i < count; ++i) {
        // h has to shrink before the new point is computed, because c and d are placed relative to
        // the new interval length.
        h *= goldenRatio;
        if (yc > yd) {
            // The maximum lies left of d, so the interval becomes [a, d]. The old c becomes the
            // new d with its value, which leaves one evaluation per step. The order matters: b
            // takes d before d is overwritten by c.
            b = d;
            d = c;
            yd = yc;
            c = a + goldenComplement * h;
            yc = f(c);
        } else {
            a = c;
            c = d;
            yc = yd;
            d = a + goldenRatio * h;
            yd = f(d);
        }
    }
    // One last comparison narrows the interval to [a, d] or [c, b], and its middle is returned.
    return yc > yd ? (a + d) / 2 : (c + b) / 2;
}

// Peak time of the first component. The first group peaks at its time slot and needs no search,
// emg has a solver of its own that works with tolerance, and the remaining kinds use the
// golden-section search with goldenTolerance. The two tolerances are separate so that halfHeights
// can tighten only the latter.
std::optional<double> peakTimeOf(const LineShapeModel& model, std::span<const double> p, double tolerance,
                                 double goldenTolerance) {
    switch (model.kind()) {
    case Kind::none:
    case Kind::user: return std::nullopt;
    case Kind::gs:
    case Kind::fs:
    case Kind::poisson:
    case Kind::lte:
    case Kind::gsRinging: return p[0];
    case Kind::emg:
        try {
            // Numerical errors are translated here, so that callers of the peak functions see a
            // LineShapeModelError for emg.
            return MG::t0(p[0], p[1], p[2], tolerance);
        } catch (const numericalmethods::NumericsError& error) {
            throw LineShapeModelError::failedParameterSearch(std::string("Failed to get t0 of EMG profile: ") +
                                                             error.what());
        }
    default: return goldenSectionPeak(model, p, goldenTolerance);
    }
}

std::optional<std::array<double, 2>> widthChecked(std::optional<std::array<double, 2>> times, double reference) {
    // Drops pairs that are not wider than a ten-thousandth of the reference time: at 2e-5 the
    // width must exceed 2e-9. Reversed pairs and NaN fail the negated comparison too.
    if (!times || !((*times)[1] - (*times)[0] > 1e-4 * reference)) return std::nullopt;
    return times;
}

// The half-height times; `relative` divides them by the peak time and uses the fixed
// golden-section tolerance of the relative form.
std::optional<std::array<double, 2>> halfHeights(const LineShapeModel& model,
                                                 const std::optional<std::vector<double>>& parameters,
                                                 double tolerance, bool relative) {
    if (!parameters || model.kind() == Kind::none || model.isUser()) return std::nullopt;
    const auto& p = *parameters;
    requireVector(p, model);
    const double t0 = p[0];
    // Applied last, so the width check sees absolute times. With a peak at 2e-5, the times
    // 1.999e-5 and 2.001e-5 become 0.9995 and 1.0005 in the relative form.
    auto scaled = [&](std::optional<std::array<double, 2>> times,
                      double tp) -> std::optional<std::array<double, 2>> {
        if (!times || !relative) return times;
        return std::array<double, 2>{(*times)[0] / tp, (*times)[1] / tp};
    };
    switch (model.kind()) {
    case Kind::gs:
    case Kind::gsRinging:
        return scaled(widthChecked(numericalmethods::Gaussian::FWHM(t0, p[1]), t0), t0);
    case Kind::fs: return scaled(numericalmethods::FraserSuzuki::FWHM(t0, p[1], p[2]), t0);
    case Kind::poisson: {
        const double mu = p[1];
        const auto offsets = numericalmethods::Poisson::FWHM(mu, p[2], 1e-16);
        if (!offsets) return std::nullopt;
        // The offsets are on the shifted axis where p[1] stands for the peak, so (offset − mu +
        // t0) / t0 simplifies to this expression. The absolute form below undoes the same shift.
        if (relative) return std::array<double, 2>{((*offsets)[0] - mu) / t0 + 1, ((*offsets)[1] - mu) / t0 + 1};
        return std::array<double, 2>{t0 - mu + (*offsets)[0], t0 - mu + (*offsets)[1]};
    }
    case Kind::lte: return scaled(widthChecked(numericalmethods::lteFWHM(t0, p[1], tolerance), t0), t0);
    case Kind::emg:
    case Kind::nsemg: {
        // In these two branches p[0] is the mean of the Gaussian part and not the maximum, so the
        // peak time is determined first and then used for the width and as the divisor.
        const auto tp = peakTimeOf(model, p, tolerance, relative ? 1e-15 : tolerance);
        if (!tp) return std::nullopt;
        const auto times = model.kind() == Kind::emg ? MG::FWHM(*tp, p[0], p[1], p[2], tolerance)
                                                      : MG::nsemgFWHM(*tp, p[0], p[1], p[2], tolerance);
        return scaled(widthChecked(times, relative ? *tp : t0), *tp);
    }
    default: {
        const auto tp = peakTimeOf(model, p, tolerance, relative ? 1e-15 : tolerance);
        if (!tp) return std::nullopt;
        const auto height = componentValue(model.kind(), *tp, p);
        // Copies exactly one component, since the caller's vector may be longer, and puts the
        // height behind it, because halfHeightObjective reads the last element. For hemg11 the
        // slots are 0 to 5 and the height is at 6.
        std::optional<std::vector<double>> extended(std::vector<double>(p.begin(), p.begin() + model.parameterCount()));
        extended->push_back(height);
        const auto kind = model.kind();
        const std::function<double(double, const std::vector<double>&)> shape =
            [kind](double t, const std::vector<double>& q) { return componentValue(kind, t, q); };
        auto objective = [&](double t) { return LineShapeModel::halfHeightObjective(extended, shape, t); };
        // The left crossing is sought from 100 ns to 1 ns before the peak, with the start kept
        // from going below time 0. The right search is relative to the peak: at 2e-5 it runs from
        // 2.00002e-5 to 3e-5. If either search finds nothing, no pair is returned.
        const auto left = numericalmethods::zbrent(objective, std::max(0.0, *tp - 1e-7), *tp - 1e-9, 1e-18);
        if (!left) return std::nullopt;
        const auto right = numericalmethods::zbrent(objective, 1.00001 * *tp, 1.5 * *tp, 1e-18);
        if (!right) return std::nullopt;
        return scaled(widthChecked(std::array<double, 2>{*left, *right}, relative ? *tp : t0), *tp);
    }
    }
}

} // namespace

// Sums all components over x. Their slots lie back to back in parameters, so for emg the second
// component starts at index 4. none and user give an empty vector, not one of zeros.
std::vector<double> LineShapeModel::profile(std::span<const double> x, std::span<const double> parameters,
                                            const std::optional<std::vector<double>>& externalParameters) const {
    if (kind_ == Kind::none || kind_ == Kind::user) return {};
    const auto m = parameterCount();
    if (kind_ == Kind::gsRinging) {
        // The ringing is defined for one line; the external parameters are not read.
        detail::requireSlots(parameters.size(), 1, m, "Parameter vector");
        return ringingProfile(x, parameters);
    }
    const auto n = detail::componentCount(externalParameters);
    // This check has to come before the subspans: it proves that c·m stays within the vector and
    // thus cannot overflow.
    detail::requireSlots(parameters.size(), n, m, "Parameter vector");
    // Zero components are valid and give a flat zero profile; without this exit the first
    // component would still be read below.
    if (n == 0) return std::vector<double>(x.size(), 0.0);
    auto result = componentProfile(kind_, x, parameters.subspan(0, static_cast<std::size_t>(m)));
    for (std::int64_t c = 1; c < n; ++c)
        addInto(result, componentProfile(kind_, x, parameters.subspan(static_cast<std::size_t>(c * m),
                                                                      static_cast<std::size_t>(m))));
    return result;
}

double LineShapeModel::value(double t, std::span<const double> parameters,
                             const std::optional<std::vector<double>>& externalParameters) const {
    if (kind_ == Kind::none || kind_ == Kind::user) return 0;
    const auto m = parameterCount();
    // The ringing model does not read the external parameters, so a malformed component count
    // cannot make it throw here.
    const auto n = kind_ == Kind::gsRinging ? 1 : detail::componentCount(externalParameters);
    detail::requireSlots(parameters.size(), n, m, "Parameter vector");
    double sum = 0;
    for (std::int64_t c = 0; c < n; ++c)
        sum += componentValue(kind_, t, parameters.subspan(static_cast<std::size_t>(c * m), static_cast<std::size_t>(m)));
    return sum;
}

std::optional<double> LineShapeModel::peakTime(const std::optional<std::vector<double>>& parameters,
                                               double tolerance) const {
    if (!parameters || kind_ == Kind::none || isUser()) return std::nullopt;
    requireVector(*parameters, *this);
    // The caller's tolerance serves both the emg solver and the golden-section search, unlike the
    // relative form in halfHeights.
    return peakTimeOf(*this, *parameters, tolerance, tolerance);
}

std::optional<std::pair<double, double>> LineShapeModel::peak(const std::optional<std::vector<double>>& parameters,
                                                              double tolerance) const {
    // A missing parameter vector yields no peak time, so the dereference in the return statement
    // below is reached only with parameters present.
    const auto tp = peakTime(parameters, tolerance);
    if (!tp) return std::nullopt;
    return std::pair<double, double>{*tp, value(*tp, *parameters)};
}

std::optional<double> LineShapeModel::peakHeight(const std::optional<std::vector<double>>& parameters,
                                                 double tolerance) const {
    if (!parameters || kind_ == Kind::none || isUser()) return std::nullopt;
    const auto& p = *parameters;
    requireVector(p, *this);
    switch (kind_) {
    case Kind::gs:
    // For a non-zero width the exponent is 0 and the factor 1, so the height is p[2] itself; a
    // width of 0 gives NaN.
    case Kind::gsRinging: return p[2] * std::exp(-0.5 * std::pow(0 / p[1], 2));
    case Kind::fs:
    case Kind::poisson:
    // These shapes take the amplitude slot as their peak height; the kinds in the default branch
    // do not, so there the profile is evaluated at its peak time.
    case Kind::lte: return p[static_cast<std::size_t>(amplitudeIndex())];
    default: {
        const auto tp = peakTime(parameters, tolerance);
        if (!tp) return std::nullopt;
        return value(*tp, p);
    }
    }
}

std::optional<std::array<double, 2>>
LineShapeModel::halfHeightTimes(const std::optional<std::vector<double>>& parameters, double tolerance) const {
    return halfHeights(*this, parameters, tolerance, false);
}

std::optional<std::array<double, 2>>
LineShapeModel::relativeHalfHeightTimes(const std::optional<std::vector<double>>& parameters, double tolerance) const {
    return halfHeights(*this, parameters, tolerance, true);
}

// Finds the two times at which the first component passes the given level. Only gs, gsRinging and
// emg are handled; other kinds log an error and give nullopt.
std::optional<std::array<double, 2>>
LineShapeModel::computeTime(double level, const std::optional<std::vector<double>>& parameters) const {
    if (!parameters) return std::nullopt;
    const auto& p = *parameters;
    switch (kind_) {
    case Kind::gs:
    case Kind::gsRinging: {
        requireVector(p, *this);
        // Solves level = p[2]·exp(−w²/(2·p[1]²)) for w. With p[1] = 1e-8 and a level of half the
        // amplitude, w is about 1.177e-8. At a level equal to the amplitude both times coincide.
        const double w = p[1] * std::sqrt(2 * (std::log(p[2]) - std::log(level)));
        // A level above a positive amplitude gives the root of a negative number, and a level of 0
        // an infinite distance; both end here.
        if (!std::isfinite(w)) return std::nullopt;
        return std::array<double, 2>{p[0] - w, p[0] + w};
    }
    case Kind::emg: {
        requireVector(p, *this);
        const auto tp = MG::t0(p[0], p[1], p[2], 1e-7);
        if (!tp) return std::nullopt;
        // The level is passed on as a fraction of the amplitude slot, so p[3] does not appear
        // among the shape arguments.
        return MG::positions(level / p[3], *tp, p[0], p[1], p[2], 1e-18);
    }
    default:
        logger().error("computeTime(at:, parameters:) is not yet supporting {}", description());
        return std::nullopt;
    }
}

// Moves the first component so that it peaks at t, changing only slot 0. Without parameters, or
// when no peak time is found, the vector is left as it was.
void LineShapeModel::setPeakTime(double t, std::optional<std::vector<double>>& parameters, double tolerance) const {
    if (!parameters || kind_ == Kind::none) return;
    auto& p = *parameters;
    if (isExponentiallyModified()) {
        const auto tp = peakTime(parameters, tolerance);
        if (!tp) return;
        // Moves slot 0 by the distance between wanted and present peak, since slot 0 is not the
        // peak itself here. With p[0] = 20.000 µs, a peak at 20.004 µs and t = 21 µs it becomes
        // 20.996 µs.
        p[0] -= *tp - t;
        return;
    }
    // A user model has a parameterCount of 0, for which requireSlots would check nothing; the
    // minimum of 1 ensures that p[0] exists before it is written.
    detail::requireSlots(p.size(), 1, std::max<std::int64_t>(parameterCount(), 1), "Parameter vector");
    p[0] = t;
}

// Temperature of the lte model from its Mach number slot, the voltage in volts and the mass in
// atomic mass units; other models give nullopt.
std::optional<double> LineShapeModel::temperature(const std::optional<std::vector<double>>& parameters,
                                                  double voltage, double mass) const {
    if (kind_ != Kind::lte || !parameters) return std::nullopt;
    requireVector(*parameters, *this);
    const double mach = (*parameters)[1];
    // Both tests keep a divisor from being zero, and the negated comparison rejects a NaN mass
    // too.
    if (mach == 0 || std::isnan(mach) || !(mass > 0)) return std::nullopt;
    constexpr double e = 1.602176e-19, u = 1.660538e-27, kB = 1.38065e-23;
    // Speed of a singly charged particle after the voltage, from e·U = m·v²/2. The absolute value
    // makes the polarity irrelevant.
    const double v = std::sqrt(2 * std::abs(voltage) * e / (mass * u));
    // Mass cancels apart from rounding, which leaves 2·|U|·e / (M²·kB). For 20000 V and a Mach
    // number of 100 that is about 46 418 K, and for 1000 about 464 K.
    const double temperature = mass * u * std::pow(v / mach, 2) / kB;
    if (std::isnan(temperature)) {
        logger().error("temperature is NaN");
        return std::nullopt;
    }
    return temperature;
}

// Returns the area and its uncertainty for the first component. fs and poisson need the error list
// and give nullopt without it, while the other kinds accept its absence.
std::optional<std::array<double, 2>> LineShapeModel::area(const std::optional<std::vector<double>>& parameters,
                                                          const std::optional<std::vector<double>>& errors) const {
    if (!parameters || kind_ == Kind::none || isUser()) return std::nullopt;
    const auto& p = *parameters;
    requireVector(p, *this);
    // lte is left out because it handles a list of another length itself, by reporting an
    // uncertainty of 0.
    if (errors && kind_ != Kind::lte) detail::requireSlots(errors->size(), 1, parameterCount(), "Error list");
    // Couples a slot's value with its error, using 0 when there is no list; the check above
    // guarantees that the index fits both vectors.
    auto pair = [&](std::int64_t slot) {
        const auto i = static_cast<std::size_t>(slot);
        return std::array<double, 2>{p[i], errors ? (*errors)[i] : 0.0};
    };
    switch (kind_) {
    case Kind::fs:
        if (!errors) return std::nullopt;
        return numericalmethods::FraserSuzuki::area(pair(0), pair(1), pair(2), pair(3));
    case Kind::poisson:
        if (!errors) return std::nullopt;
        return numericalmethods::Poisson::poissonArea(pair(1), pair(2), pair(3));
    case Kind::lte: {
        const double value = numericalmethods::lteIntegral(p[0], p[1], p[2]);
        double uncertainty = 0;
        if (errors && errors->size() == p.size())
            uncertainty = value * std::hypot((*errors)[1] / p[1], (*errors)[2] / p[2]);
        return std::array<double, 2>{value, uncertainty};
    }
    // Uses only the Gaussian width and the amplitude slot, so decays and weights have no
    // influence. amplitudeIndex is needed because that slot is last in most tables but third for
    // gsRinging.
    default: return numericalmethods::Gaussian::area(pair(1), pair(amplitudeIndex()));
    }
}

} // namespace chemistry
