// Start values and limits of the model fits, their adaptation to a waveform, the unit changes of
// the amplitude-valued parameters and the least-squares fit itself.

#include <cmath>

#include "NumericalMethods/Fitting/AsyncMPFit.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/NumberText.hpp"
#include "Waveforms/Models/WaveformModel.hpp"
#include "Waveforms/Models/WaveformModelLog.hpp"

namespace waveforms {

namespace {
using Kind = WaveformModel::Kind;
using numericalmethods::ParameterInfo;
using Infos = WaveformModel::ParameterInfos;

// Shortens the constructor to the four things that differ between parameters: start value, fixed
// flag, enable flags and limits, the last two in the order lower, upper.
std::shared_ptr<ParameterInfo> info(double value, bool fixed, std::array<bool, 2> limited,
                                           std::array<double, 2> limits) {
    return std::make_shared<ParameterInfo>(value, fixed, limited, limits, nullptr, 1.0, std::nullopt, std::nullopt,
                                           std::nullopt, ParameterInfo::Side::oneSidedAutomatic, std::nullopt,
                                           nullptr);
}

constexpr std::array<bool, 2> both{true, true};
constexpr std::array<bool, 2> neither{false, false};

// Gives null both for a position past the end and for an empty entry, which is how the helpers
// below tolerate short lists. The pointer does not own the parameter; the list must outlive it.
ParameterInfo* at(const Infos& infos, std::size_t position) {
    return position < infos.size() ? infos[position].get() : nullptr;
}

// Writes the value even when the parameter is fixed and leaves the limits alone.
void setValue(const Infos& infos, std::size_t position, double value) {
    if (auto* info = at(infos, position)) info->setValue(value);
}

void setValueAndLimits(const Infos& infos, std::size_t position, double value, std::array<double, 2> limits) {
    if (auto* info = at(infos, position)) {
        info->setValue(value);
        info->setLimits(limits);
    }
}

// Limits that were left at (0, 0) with an enabled upper limit are derived from the data.
void amplitudeRule(const Infos& infos, std::size_t position, std::array<double, 2> pair) {
    auto* info = at(infos, position);
    // Only the flag of the upper limit is consulted. Limits that differ from (0, 0) count as
    // chosen and are kept.
    if (!info || !info->limited1()) return;
    const auto limits = info->limits();
    if (limits[0] == 0 && limits[1] == 0) info->setLimits(pair);
}

double valueAt(const Infos& infos, std::size_t position) {
    const auto* info = at(infos, position);
    // A missing parameter counts as 0, so it adds nothing to a sum of amplitudes.
    return info ? info->value() : 0.0;
}

bool isImageCharge(Kind kind) {
    return kind == Kind::noShieldingImageCharge || kind == Kind::shieldingImageCharge ||
           kind == Kind::noShieldingImageChargeFlatTarget;
}

bool hasSignal(Kind kind) {
    return kind != Kind::none && kind != Kind::userModel && kind != Kind::triangularGridFeature;
}
} // namespace

bool hasConsistentLimits(const ParameterInfo& info) {
    const auto limited = info.limited();
    if (!limited[0] || !limited[1]) return true;
    const auto limits = info.limits();
    // Equal limits count as inconsistent, so an enabled (0, 0) pair fails the test.
    return limits[0] < limits[1];
}

void setValueAdjustingLimits(ParameterInfo& info, double v) {
    info.setValue(v);
    // Runs first so that the two checks below start from an ordered pair. For a value of 4 and
    // limits (0, 0) this gives (2, 8), and nothing more changes.
    if (!hasConsistentLimits(info)) info.setLimits({v * 0.5, v + v});
    // The value must lie strictly inside; one that sits on a limit also moves that limit. Only the
    // violated side changes: a value of 4 with limits (1, 3) ends with (1, 8).
    if (info.limited0() && !(info.limits0() < v)) info.setLimits({v * 0.5, info.limits1()});
    if (info.limited1() && !(v < info.limits1())) info.setLimits({info.limits0(), v + v});
}

const std::vector<std::size_t>& WaveformModel::amplitudeParameterPositions() const noexcept {
    // Position 5 is an amplitude only for the image charge models and the one-pulse model. For the
    // diffuse model it is a time and for two or three pulses a rise time, so it must not be scaled
    // with the amplitudes there.
    static const std::vector<std::size_t> two{0, 3}, three{0, 3, 5}, none;
    switch (kind_) {
    case Kind::noShielding:
    case Kind::shielding:
    case Kind::diffuse:
    case Kind::twoPulsesDiffuse:
    case Kind::threePulsesDiffuse: return two;
    case Kind::noShieldingImageCharge:
    case Kind::shieldingImageCharge:
    case Kind::noShieldingImageChargeFlatTarget:
    case Kind::onePulseDiffuse: return three;
    default: return none;
    }
}

WaveformModel::ParameterInfos WaveformModel::defaultParameterInfo(bool fixBaseline) const {
    if (!hasSignal(kind_)) return {};
    // This model holds the impact time fixed at 0 and caps the pulse rise time at 1e-5 instead of
    // 5e-5; its diffuse part gets the wider rise time range further down.
    const bool onePulse = kind_ == Kind::onePulseDiffuse;
    // The entries follow the order of parameterNames, and the cases below append until the length
    // equals numberOfParameters. The amplitude limits (0, 0) are a mark that adaptParameterInfo
    // replaces from the data. The rise time of 0 lies below its limit of 1e-7 until that method
    // sets a value, so adaptation belongs before the fit.
    Infos infos{
        info(0, false, both, {0, 0}),
        info(0, false, both, {1e-7, onePulse ? 1e-5 : 5e-5}),
        info(6e-5, false, both, {1e-5, 1e-4}),
        info(0, fixBaseline, neither, {0, 0}),
        onePulse ? info(0, true, neither, {0, 2e-5}) : info(0, false, both, {-2e-5, 2e-5}),
    };
    switch (kind_) {
    case Kind::noShieldingImageCharge:
    case Kind::noShieldingImageChargeFlatTarget:
        infos.push_back(info(0, false, both, {-0.1, 10000}));
        infos.push_back(info(7e-6, false, both, {0, 1.5e-5}));
        break;
    case Kind::shieldingImageCharge:
        infos.push_back(info(0, false, both, {-0.1, 10000}));
        infos.push_back(info(1.5e-5, false, both, {0, 1e-5}));
        break;
    case Kind::diffuse: infos.push_back(info(0, false, both, {-2e-5, 2e-5})); break;
    case Kind::onePulseDiffuse:
        infos.push_back(info(0, false, both, {0, 0}));
        infos.push_back(info(0, false, both, {1e-7, 5e-5}));
        infos.push_back(info(0, false, both, {-2e-5, 2e-5}));
        break;
    case Kind::twoPulsesDiffuse:
    case Kind::threePulsesDiffuse: {
        // Counts the appended pairs of rise time and time, of which the last is the diffuse part:
        // 5 + 2 * 2 = 9 parameters for two pulses, 5 + 3 * 2 = 11 for three.
        const int pulses = kind_ == Kind::twoPulsesDiffuse ? 2 : 3;
        for (int k = 0; k < pulses; ++k) {
            infos.push_back(info(0, false, both, {1e-7, 5e-5}));
            infos.push_back(info(0, false, both, {-2e-5, 2e-5}));
        }
        break;
    }
    default: break;
    }
    return infos;
}

void WaveformModel::adaptParameterInfo(const ParameterInfos& infos, const std::optional<std::vector<double>>& values,
                                       float maximum, double baseline) const {
    if (!hasSignal(kind_)) return;
    // Height of the signal above the baseline, used only when no earlier values are given: a
    // maximum of 3.5 over a baseline of 0.5 gives 3.
    const double delta = static_cast<double>(maximum) - baseline;
    const bool image = isImageCharge(kind_);
    if (values) {
        // The values are matched by position, so they must come from the same parameter layout;
        // surplus entries on either side are ignored.
        const auto n = std::min(values->size(), infos.size());
        for (std::size_t i = 0; i < n; ++i) {
            auto* info = infos[i].get();
            // A fixed parameter keeps its own value rather than taking the one from the previous
            // fit.
            if (!info || info->fixed()) continue;
            // The image charge models keep their limits here, so a (0, 0) mark survives for the
            // rules below. The other models widen their limits at once.
            if (image) info->setValue((*values)[i]);
            else setValueAdjustingLimits(*info, (*values)[i]);
        }
    }
    switch (kind_) {
    case Kind::noShielding:
    case Kind::shielding:
    case Kind::diffuse:
        if (values) {
            // An amplitude that the loop has set to a positive value no longer has (0, 0) limits
            // and is left alone by this rule.
            amplitudeRule(infos, 0, {0, 5 * valueAt(infos, 0)});
        } else {
            // The amplitude starts at the full height with room up to five times that: a height of
            // 3 gives limits (0, 15). These start values are also written to fixed parameters.
            setValueAndLimits(infos, 0, delta, {0, 5 * delta});
            setValue(infos, 1, 1e-6);
            setValue(infos, 2, 5e-5);
            setValue(infos, 3, 0);
            setValue(infos, 4, 0);
            if (kind_ == Kind::diffuse) setValue(infos, 5, 0);
        }
        break;
    case Kind::noShieldingImageCharge:
    case Kind::shieldingImageCharge:
    case Kind::noShieldingImageChargeFlatTarget:
        if (values) {
            amplitudeRule(infos, 0, {0, 5 * valueAt(infos, 0)});
            // A negative image charge needs a lower limit below it; the enable flags are not consulted.
            if (auto* info = at(infos, 5)) {
                // An image charge of -2 with limits (0, 0) gets (-6, 0). The default limits (-0.1,
                // 10000) do not match the test and stay.
                const auto limits = info->limits();
                if (limits[0] == 0 && limits[1] == 0) info->setLimits({3 * info->value(), 0});
            }
        } else {
            setValueAndLimits(infos, 0, delta, {0, 5 * delta});
            setValue(infos, 1, 1e-6);
            setValue(infos, 2, 5e-5);
            for (std::size_t k : {3, 4, 5}) setValue(infos, k, 0);
            setValue(infos, 6, 1e-6);
        }
        break;
    case Kind::onePulseDiffuse:
    case Kind::twoPulsesDiffuse:
    case Kind::threePulsesDiffuse:
        if (values) {
            // For one pulse the signal is split between the amplitudes at 0 and 5, so their sum
            // sets the range of both, and either may take over most of the signal. A sum of 4
            // gives (0.2, 10). The other two models have a single shared amplitude.
            double total = valueAt(infos, 0);
            if (kind_ == Kind::onePulseDiffuse) total += valueAt(infos, 5);
            amplitudeRule(infos, 0, {0.05 * total, 2.5 * total});
            if (kind_ == Kind::onePulseDiffuse) amplitudeRule(infos, 5, {0.05 * total, 2.5 * total});
        } else {
            // Starts at half the height because other components add to the first pulse. For one
            // pulse the diffuse amplitude below gets the other half.
            setValueAndLimits(infos, 0, delta / 2, {0.05 * delta, 2.5 * delta});
            setValue(infos, 1, 1e-6);
            setValue(infos, 2, 5e-5);
            setValue(infos, 3, 0);
            setValue(infos, 4, 0);
            if (kind_ == Kind::onePulseDiffuse) {
                setValueAndLimits(infos, 5, delta / 2, {0.05 * delta, 2.5 * delta});
                setValue(infos, 6, 1e-6);
                setValue(infos, 7, 0);
            } else {
                const std::size_t last = kind_ == Kind::twoPulsesDiffuse ? 8 : 10;
                // Walks the pairs of rise time and time: k = 5, 7 for two pulses and 5, 7, 9 for
                // three, with the time at k + 1.
                for (std::size_t k = 5; k <= last; k += 2) {
                    setValue(infos, k, 1e-6);
                    setValue(infos, k + 1, 0);
                }
            }
        }
        break;
    default: break;
    }
}

void WaveformModel::scaleAmplitudeParameterInfos(const ParameterInfos& infos, double factor) const {
    for (const auto position : amplitudeParameterPositions()) {
        auto* info = at(infos, position);
        if (!info) continue;
        info->setValue(info->value() * factor);
        info->setLimits({info->limits0() * factor, info->limits1()});
        // The lower limit is read back already scaled and must not be multiplied again. Both
        // limits change whether enabled or not, as in scaleTimeParameterInfos.
        info->setLimits({info->limits0(), info->limits1() * factor});
    }
}

void WaveformModel::scaleAmplitudeParameters(std::vector<double>& values, std::vector<double>& uncertainties,
                                             double factor) const {
    for (const auto position : amplitudeParameterPositions()) {
        // Each list is checked on its own, so the uncertainties may be shorter than the values or
        // empty.
        if (position < values.size()) values[position] *= factor;
        if (position < uncertainties.size()) uncertainties[position] *= factor;
    }
}

void WaveformModel::transformAmplitudeParameters(const ParameterInfos& infos,
                                                 const std::function<double(double)>& f) const {
    // Goes through transformParameter, so disabled limits stay unchanged here, in contrast to
    // scaleAmplitudeParameterInfos.
    for (const auto position : amplitudeParameterPositions()) transformParameter(position, infos, f);
}

namespace {
numericalmethods::MPFitResult runFit(const WaveformModel& model, const std::vector<double>& times,
                                     const std::vector<float>& amplitudes, const Infos& infos, bool verbose,
                                     const std::shared_ptr<platform::Progress>& progress, double uncertainty,
                                     std::string_view successText) {
    const std::vector<double> y(amplitudes.begin(), amplitudes.end());
    // One uncertainty for all samples gives them equal weight.
    const std::vector<double> ey(y.size(), uncertainty);
    // The model is captured by value, so the fitter does not depend on the caller's object. The
    // third argument is ignored; the function returns model values only.
    numericalmethods::MPFit fitter([model](const std::vector<double>& x, const std::vector<double>& p,
                                           const std::optional<std::vector<double>>&) { return model.evaluate(x, p); });
    if (progress) {
        auto child = platform::Progress::make();
        // The child is attached before the fit starts, so its advance counts towards the parent
        // for 10 of the parent's units.
        progress->addChild(child, 10);
        fitter.progress = child;
    }
    const auto complete = [&] {
        // Fills the caller's whole progress, not just the 10 units of the child, so a progress
        // shared with further work would show as finished.
        if (progress) progress->setCompletedUnitCount(progress->totalUnitCount());
    };
    try {
        auto result = fitter.fitData(times, y, ey, std::nullopt, infos, std::nullopt, verbose, 1e-10, 1e-10, 1e-10, 1);
        modelLog().info(fmt::format("{}{}", successText, platform::numberListText(result.p)));
        complete();
        return result;
    } catch (...) {
        modelLog().error("MPFit failed");
        // Without this call a failed fit would leave the progress unfinished. The bare throw then
        // passes on the original exception with its type intact.
        complete();
        throw;
    }
}
} // namespace

numericalmethods::MPFitResult WaveformModel::fit(const std::vector<double>& times, const std::vector<float>& amplitudes,
                                                 const ParameterInfos& infos, bool verbose,
                                                 const std::shared_ptr<platform::Progress>& progress,
                                                 double uncertainty) const {
    return runFit(*this, times, amplitudes, infos, verbose, progress, uncertainty, "Successful fit a: ");
}

numericalmethods::MPFitResult WaveformModel::fitAsync(const std::vector<double>& times,
                                                      const std::vector<float>& amplitudes,
                                                      const ParameterInfos& infos, bool verbose,
                                                      const std::shared_ptr<platform::Progress>& progress,
                                                      double uncertainty, std::stop_token stop) const {
    // The token is tested only here and is not handed on, so a later request does not interrupt
    // the fit. The fit runs on the calling thread, and a cancellation leaves the progress
    // untouched.
    if (stop.stop_requested()) throw numericalmethods::AsyncMPFit::CancellationError();
    return runFit(*this, times, amplitudes, infos, verbose, progress, uncertainty, "fit a: ");
}

} // namespace waveforms
