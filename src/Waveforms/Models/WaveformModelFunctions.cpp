// The signal functions of the impact models, their parameter layouts and the scaling and
// shifting of their time-valued parameters.

#include <cmath>

#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Waveforms/Models/WaveformModel.hpp"

namespace waveforms {

namespace {
using Kind = WaveformModel::Kind;

// Pulse shape A (1 - e^(-s/r)) e^(-s/d).
inline double pulse(double s, double A, double r, double d) {
    // A zero amplitude gives 0 whatever r and d hold, so an unset rise time cannot turn the result
    // into NaN through 0/0 at s = 0.
    if (A == 0.0) return 0.0;
    // expm1 keeps the digits that 1 - e^(-s/r) would lose by cancellation when s is much smaller
    // than r. With A = 2 and s = r = d the result is 2 * 0.632 * 0.368, about 0.465.
    return -A * std::expm1(-s / r) * std::exp(-s / d);
}

// Shielded shape A e^(-s/d) / (1 + e^(-s/r)).
inline double shieldedShape(double s, double A, double r, double d) {
    // Unlike pulse, this shape has no onset: it is evaluated on both sides of s = 0, where it
    // equals A / 2. With r < d it fades to 0 towards earlier times.
    return A * std::exp(-s / d) / (1.0 + std::exp(-s / r));
}

// Adds to what out already holds, so several components can be summed; out must have at least
// times.size() entries. The baseline q[3] is part of what each call adds.
void addImpactPlasma(const std::vector<double>& times, const double* q, std::vector<double>& out) {
    for (std::size_t i = 0; i < times.size(); ++i) out[i] += impactPlasma(times[i], q);
}

void addShielded(const std::vector<double>& times, const double* q, std::vector<double>& out) {
    for (std::size_t i = 0; i < times.size(); ++i) out[i] += shieldedImpactPlasma(times[i], q);
}

// The multiplier converts the stored unit to the displayed one: a time of 5e-5 times 1e6 is shown
// as 50 µs.
std::shared_ptr<platform::NumberFormatter> formatter(double multiplier, std::string_view pattern) {
    auto result = std::make_shared<platform::NumberFormatter>();
    result->multiplier = multiplier;
    result->setPositiveFormat(pattern);
    return result;
}

// The position getters return references, so models without positions need an empty list that
// outlives the call.
const std::vector<std::size_t> noPositions;
} // namespace

double impactPlasma(double t, const double* q) {
    // Before the impact time the curve is the flat baseline. It stays continuous at s = 0 because
    // pulse is 0 there.
    const double s = t - q[4];
    return s < 0 ? q[3] : q[3] + pulse(s, q[0], q[1], q[2]);
}

// No case split at the impact time: the shielded curve already rises before q[4] and passes q[3] +
// q[0] / 2 exactly there.
double shieldedImpactPlasma(double t, const double* q) { return q[3] + shieldedShape(t - q[4], q[0], q[1], q[2]); }

// This is the minimum list length that evaluate, value and diffuseParameters test before indexing,
// so it must match the layout in parameterNames. Zero also means that there is no function; the
// triangular grid feature has four parameters but no function either, which is why callers test
// for it separately.
std::int64_t WaveformModel::numberOfParameters() const noexcept {
    switch (kind_) {
    case Kind::noShielding:
    case Kind::shielding: return 5;
    case Kind::noShieldingImageCharge:
    case Kind::shieldingImageCharge:
    case Kind::noShieldingImageChargeFlatTarget: return 7;
    case Kind::diffuse: return 6;
    case Kind::onePulseDiffuse: return 8;
    case Kind::twoPulsesDiffuse: return 9;
    case Kind::threePulsesDiffuse: return 11;
    case Kind::triangularGridFeature: return 4;
    case Kind::none:
    case Kind::userModel: return 0;
    }
    return 0;
}

std::vector<std::string> WaveformModel::parameterNames() const {
    // The order of the names is the parameter layout: name k describes p[k]. The first five
    // entries match q = [A, r, d, B, t0], which lets evaluate pass p.data() directly to the basic
    // shapes.
    const std::vector<std::string> plasma{"Amplitude", "Rise Time", "Decay Time", "Baseline", "Impact Time"};
    auto with = [&](std::initializer_list<std::string> extra) {
        auto names = plasma;
        names.insert(names.end(), extra);
        return names;
    };
    // Amplitude, decay time and baseline are shared by all components; each further component adds
    // only a rise time and a time. The last such pair belongs to the diffuse part: positions 7 and
    // 8 for two pulses, 9 and 10 for three.
    const std::vector<std::string> pulses{"Amplitude", "Rise Time", "Decay Time", "Baseline", "Impact Time",
                                          "Rise Time 2", "Time 2",   "Rise Time 3", "Time 3"};
    switch (kind_) {
    case Kind::noShielding:
    case Kind::shielding: return plasma;
    case Kind::noShieldingImageCharge:
    case Kind::shieldingImageCharge: return with({"Dust Ampl.", "Feature Width"});
    case Kind::noShieldingImageChargeFlatTarget: return with({"Dust Ampl.", "Feat. Duration"});
    case Kind::diffuse: return {"Amplitude", "Rise Time", "Decay Time", "Baseline", "Start Time", "Impact Time"};
    case Kind::onePulseDiffuse:
        return {"Pulse Amplitude", "Pulse Rise Time", "Decay Time",     "Baseline",
                "Impact Time",     "Dif. Amplitude",  "Dif. Rise Time", "Dif. Time"};
    case Kind::twoPulsesDiffuse: return pulses;
    case Kind::threePulsesDiffuse: {
        auto names = pulses;
        names.insert(names.end(), {"Rise Time 4", "Time 4"});
        return names;
    }
    case Kind::triangularGridFeature: return {"", "", "Speed", "Charge"};
    case Kind::none:
    case Kind::userModel: return {};
    }
    return {};
}

// One formatter per position, in the order of parameterNames. Positions of the same kind share one
// object within a returned list, so changing a formatter changes each position that uses it. The
// triangular grid feature has names but gets an empty list here.
std::vector<std::shared_ptr<platform::NumberFormatter>> WaveformModel::parameterFormatters() const {
    const auto us = formatter(1e6, "# µs");
    const auto us1 = formatter(1e6, "#0.# µs");
    const auto mV = formatter(1000, "# mV");
    const auto fC = formatter(1e15, "# fC");
    switch (kind_) {
    case Kind::noShielding:
    case Kind::shielding: return {fC, us, us, fC, us1};
    case Kind::noShieldingImageCharge:
    case Kind::shieldingImageCharge:
    case Kind::noShieldingImageChargeFlatTarget: return {fC, us, us, fC, us1, fC, us};
    case Kind::diffuse: return {fC, us, us, fC, us1, us1};
    case Kind::onePulseDiffuse: return {fC, us, us, mV, us1, fC, us, us1};
    case Kind::twoPulsesDiffuse: return {mV, us, us, mV, us1, us, us, us, us};
    case Kind::threePulsesDiffuse: return {mV, us, us, mV, us1, us, us, us, us, us, us};
    case Kind::triangularGridFeature:
    case Kind::none:
    case Kind::userModel: return {};
    }
    return {};
}

std::vector<double> WaveformModel::firstPulseParameters(const std::vector<double>& p) const {
    // Five entries suffice, since the first pulse is simply the head of the list and already in
    // the order of q.
    if (!hasPulses() || p.size() < 5) return {};
    return {p.begin(), p.begin() + 5};
}

std::vector<double> WaveformModel::secondPulseParameters(const std::vector<double>& p) const {
    if ((kind_ != Kind::twoPulsesDiffuse && kind_ != Kind::threePulsesDiffuse) || p.size() < 7) return {};
    // Rearranged into q order: own rise time p[5] and time p[6], with amplitude, decay time and
    // baseline taken from the first pulse.
    return {p[0], p[5], p[2], p[3], p[6]};
}

std::vector<double> WaveformModel::thirdPulseParameters(const std::vector<double>& p) const {
    if (kind_ != Kind::threePulsesDiffuse || p.size() < 9) return {};
    return {p[0], p[7], p[2], p[3], p[8]};
}

std::vector<double> WaveformModel::diffuseParameters(const std::vector<double>& p) const {
    const auto need = static_cast<std::size_t>(numberOfParameters());
    if (!hasPulses() || p.size() < need) return {};
    switch (kind_) {
    // The baseline is 0 here because evaluate adds the pulse, which already carries p[3]. The
    // decay time p[2] is shared with the pulse.
    case Kind::onePulseDiffuse: return {p[5], p[6], p[2], 0.0, p[7]};
    case Kind::twoPulsesDiffuse: return {p[0], p[7], p[2], p[3], p[8]};
    default: return {p[0], p[9], p[2], p[3], p[10]};
    }
}

std::vector<double> WaveformModel::evaluate(const std::vector<double>& times, const std::vector<double>& p) const {
    const auto need = static_cast<std::size_t>(numberOfParameters());
    // An empty result means that nothing could be evaluated, and it differs from a list of zeros.
    // The length test also covers the component lists built below, which would otherwise come back
    // empty and be read through data().
    if (need == 0 || isTriangularGridFeature() || p.size() < need) return {};
    std::vector<double> out(times.size(), 0.0);
    const double* q = p.data();
    switch (kind_) {
    case Kind::noShielding: addImpactPlasma(times, q, out); break;
    case Kind::shielding: addShielded(times, q, out); break;
    case Kind::noShieldingImageCharge: {
        const double Q = p[5], w = p[6];
        for (std::size_t i = 0; i < times.size(); ++i) {
            const double s = times[i] - p[4];
            // The image charge grows as a Gaussian before impact: at s = -w it is Q / e, about
            // 0.37 Q, and it reaches Q at s = 0, where the next branch takes over without a jump.
            // The test on w avoids a division by zero.
            if (s < 0) out[i] = p[3] + ((Q != 0 && w != 0) ? Q * std::exp(-(s / w) * (s / w)) : 0.0);
            else out[i] = p[3] + Q + pulse(s, p[0], p[1], p[2]);
        }
        break;
    }
    case Kind::noShieldingImageChargeFlatTarget: {
        const double Q = p[5], w = p[6];
        for (std::size_t i = 0; i < times.size(); ++i) {
            const double s = times[i] - p[4];
            // The image charge is a linear ramp here, from 0 at s = -w to Q at impact; s = -w / 2
            // gives Q / 2. The order of the branches matters: with w = 0 this one takes every s <
            // 0, so Q / w is not reached.
            if (s < -w) out[i] = p[3];
            else if (s < 0) out[i] = p[3] + (Q / w) * (w + s);
            else out[i] = p[3] + Q + pulse(s, p[0], p[1], p[2]);
        }
        break;
    }
    case Kind::shieldingImageCharge: {
        const double Q = p[5], w = p[6];
        for (std::size_t i = 0; i < times.size(); ++i) {
            const double s = times[i] - p[4];
            // The Gaussian equals Q at s = 0 and is held there afterwards. The shielded shape is
            // added on both sides of the impact, so it contributes to the early samples too.
            const double image = s > 0 ? Q : Q * std::exp(-(s / w) * (s / w));
            out[i] = p[3] + shieldedShape(s, p[0], p[1], p[2]) + image;
        }
        break;
    }
    case Kind::diffuse: {
        // Subtracting the value at p[5] makes the curve start from 0 at that time without a step.
        // The baseline cancels in the difference.
        const double atStart = shieldedImpactPlasma(p[5], q);
        for (std::size_t i = 0; i < times.size(); ++i)
            out[i] = times[i] <= p[5] ? 0.0 : shieldedImpactPlasma(times[i], q) - atStart;
        break;
    }
    case Kind::onePulseDiffuse: {
        const auto c = diffuseParameters(p);
        // The diffuse part is measured from its value at the impact time p[4], so it joins the
        // pulse at 0. Its own time p[7] only places the shape.
        const double atImpact = shieldedImpactPlasma(p[4], c.data());
        for (std::size_t i = 0; i < times.size(); ++i) {
            const double diffusePart = times[i] <= p[4] ? 0.0 : shieldedImpactPlasma(times[i], c.data()) - atImpact;
            out[i] = impactPlasma(times[i], q) + diffusePart;
        }
        break;
    }
    case Kind::twoPulsesDiffuse:
    case Kind::threePulsesDiffuse:
        addImpactPlasma(times, q, out);
        // The temporary list lives until the end of the statement, which covers the call; a
        // pointer from data() kept in a variable would dangle.
        addImpactPlasma(times, secondPulseParameters(p).data(), out);
        if (kind_ == Kind::threePulsesDiffuse) addImpactPlasma(times, thirdPulseParameters(p).data(), out);
        addShielded(times, diffuseParameters(p).data(), out);
        break;
    default: return {};
    }
    return out;
}

std::optional<std::vector<double>> WaveformModel::evaluate(const std::vector<double>& times,
                                                           const std::optional<std::vector<double>>& parameters) const {
    // Absent parameters stay absent, while a list that is too short gives an empty vector.
    if (!parameters) return std::nullopt;
    return evaluate(times, *parameters);
}

double WaveformModel::value(double time, const std::vector<double>& p) const {
    const auto need = static_cast<std::size_t>(numberOfParameters());
    // Must stay the same test as in evaluate: it guarantees that the one-sample call at the end
    // returns one entry, without which front() would be undefined.
    if (need == 0 || isTriangularGridFeature() || p.size() < need) return 0.0;
    if (kind_ == Kind::diffuse)
        return time <= p[5] ? 0.0 : shieldedImpactPlasma(time, p.data()) - shieldedImpactPlasma(p[5], p.data());
    if (kind_ == Kind::onePulseDiffuse) {
        if (time <= p[4]) return 0.0;
        const auto c = diffuseParameters(p);
        return impactPlasma(time, p.data()) + shieldedImpactPlasma(time, c.data()) -
               shieldedImpactPlasma(p[4], c.data());
    }
    return evaluate(std::vector<double>{time}, p).front();
}

// Holds durations (rise, decay, width) as well as instants, since a change of the time unit
// affects both. A new parameter in a layout must be entered here too.
const std::vector<std::size_t>& WaveformModel::timeParameterPositions() const noexcept {
    static const std::vector<std::size_t> plasma{1, 2, 4}, image{1, 2, 4, 6}, diffuse{1, 2, 4, 5},
        onePulse{1, 2, 4, 6, 7}, twoPulses{1, 2, 4, 5, 6, 7, 8}, threePulses{1, 2, 4, 5, 6, 7, 8, 9, 10};
    switch (kind_) {
    case Kind::noShielding:
    case Kind::shielding: return plasma;
    case Kind::noShieldingImageCharge:
    case Kind::shieldingImageCharge:
    case Kind::noShieldingImageChargeFlatTarget: return image;
    case Kind::diffuse: return diffuse;
    case Kind::onePulseDiffuse: return onePulse;
    case Kind::twoPulsesDiffuse: return twoPulses;
    case Kind::threePulsesDiffuse: return threePulses;
    default: return noPositions;
    }
}

// Only the instants, a subset of timeParameterPositions: moving the time origin changes these but
// leaves rise times, decay times and widths as they are.
const std::vector<std::size_t>& WaveformModel::impactTimePositions() const noexcept {
    static const std::vector<std::size_t> one{4}, diffuse{4, 5}, onePulse{4, 7}, twoPulses{4, 6, 8},
        threePulses{4, 6, 8, 10};
    switch (kind_) {
    case Kind::noShielding:
    case Kind::shielding:
    case Kind::noShieldingImageCharge:
    case Kind::shieldingImageCharge:
    case Kind::noShieldingImageChargeFlatTarget: return one;
    case Kind::diffuse: return diffuse;
    case Kind::onePulseDiffuse: return onePulse;
    case Kind::twoPulsesDiffuse: return twoPulses;
    case Kind::threePulsesDiffuse: return threePulses;
    default: return noPositions;
    }
}

void WaveformModel::transformParameter(std::size_t position, const ParameterInfos& infos,
                                       const std::function<double(double)>& f) const {
    if (position >= infos.size() || !infos[position]) return;
    auto& info = *infos[position];
    info.setValue(f(info.value()));
    // Disabled limits keep their old numbers. Each limit is mapped in its own slot, so f must be
    // increasing to keep the lower limit below the upper one.
    if (info.limited0()) info.setLimits0(f(info.limits0()));
    if (info.limited1()) info.setLimits1(f(info.limits1()));
}

void WaveformModel::transformTimeParameters(const ParameterInfos& infos, const std::function<double(double)>& f) const {
    for (const auto position : timeParameterPositions()) transformParameter(position, infos, f);
}

void WaveformModel::scaleTimeParameterInfos(const ParameterInfos& infos, double factor) const {
    // In contrast to transformParameter, both limits are scaled whether enabled or not, so a limit
    // enabled later is already in the new unit.
    for (const auto position : timeParameterPositions()) {
        if (position >= infos.size() || !infos[position]) continue;
        auto& info = *infos[position];
        info.setValue(info.value() * factor);
        auto limits = info.limits();
        limits[0] *= factor;
        info.setLimits(limits);
        // Read again so that the second write builds on the stored result of the first. With
        // factor 2, (1e-7, 5e-5) becomes (2e-7, 5e-5) and then (2e-7, 1e-4).
        limits = info.limits();
        limits[1] *= factor;
        info.setLimits(limits);
    }
}

void WaveformModel::scaleTimeParameters(std::vector<double>& values, std::vector<double>& uncertainties,
                                        double factor) const {
    for (const auto position : timeParameterPositions()) {
        // The two lists are checked separately, so an empty uncertainty list is accepted. An
        // uncertainty scales by the same factor as its value.
        if (position < values.size()) values[position] *= factor;
        if (position < uncertainties.size()) uncertainties[position] *= factor;
    }
}

void WaveformModel::shiftImpactTimes(const ParameterInfos& infos, std::vector<double>& values, double offset) const {
    for (const auto position : impactTimePositions()) {
        // Only values move; the limits stay in place, and uncertainties need no change under a
        // constant offset.
        if (position < infos.size() && infos[position]) infos[position]->setValue(infos[position]->value() + offset);
        if (position < values.size()) values[position] += offset;
    }
}

} // namespace waveforms
