// The parameter vectors of the built-in models: slot tables, start descriptions of fits and
// the small helpers the profiles share.
#include <cmath>

#include "Chemistry/LineShapes/LineShapeModel.hpp"
#include "Platform/Foundation/Error.hpp"

namespace chemistry {

namespace {

using Kind = LineShapeModel::Kind;

// Selects the display unit only: parameterFormatters turns this tag into a scaling formatter,
// while start values and limits stay in unscaled units. A start of 1e-8 tagged ns is still stored
// as 1e-8.
enum class Format { plain, ns, mV, MHz };
// Where a start value or limit comes from: a constant, or the caller's tof, limits or amplitude.
enum class Source { constant, tof, amplitude };

// One entry of a model's parameter vector. The tables fill it positionally, so the field order
// here has to match the initialisers in the helpers below. The string views point at literals and
// therefore stay valid for the whole run.
struct Slot {
    std::string_view name;
    std::string_view symbol;
    std::string_view label;
    Source start;
    // Used as the start value only when start is Source::constant; for tof and amplitude
    // getParameterInfoForInternalModels replaces it, which is why those helpers put 0 here.
    double startValue;
    bool fixed;
    double lower;
    // The active flags travel next to the limits, not in place of them: an inactive limit still
    // has its number handed over in the ShapeInfo.
    bool lowerActive;
    double upper;
    bool upperActive;
    Format format;
};

// Slot 0 takes its limits from the caller, the amplitude slot has [0, |10·amplitude|].
constexpr Slot position(std::string_view label) {
    // The two zeros are placeholders for limits. Both flags are active, so the caller's limits,
    // copied in later, apply on both sides.
    return {"Time of Flight", "TOF", label, Source::tof, 0, false, 0, true, 0, true, Format::ns};
}
constexpr Slot mean() { return {"Time @ Mean", "μ", "μ", Source::tof, 0, false, 0, true, 0, true, Format::ns}; }
constexpr Slot amplitude() {
    // The upper limit is computed from the caller's amplitude but stays flagged inactive; only the
    // lower limit of 0 is flagged active.
    return {"Peak Amplitude", "Peak", "y", Source::amplitude, 0, false, 0, true, 0, false, Format::mV};
}
constexpr Slot width() { return {"Width", "σ", "σ", Source::constant, 1e-8, false, 0, true, 5e-7, false, Format::ns}; }
constexpr Slot decay(std::string_view name, std::string_view symbol, double start) {
    // The lower limit is 1e-9 and not 0, which keeps the time constant positive as long as a fit
    // respects its active limits.
    return {name, symbol, symbol, Source::constant, start, false, 1e-9, true, 5e-7, false, Format::ns};
}
constexpr Slot weight(std::string_view name, std::string_view symbol, double start) {
    return {name, symbol, symbol, Source::constant, start, false, 0, true, 1, true, Format::plain};
}

// The position of a slot is a contract: the profile code reads p[0], p[1] and so on by number, and
// parameterCount is the table's length. Reordering or adding a slot means changing
// componentProfile and componentValue too. The declared array size must equal the number of
// entries, since a larger size would compile and leave blank slots at the end.
constexpr std::array<Slot, 3> gsSlots{{position("TOF"), width(), amplitude()}};
constexpr std::array<Slot, 4> fsSlots{{position("t"), width(),
                                       {"Factor", "α", "α", Source::constant, 0.1, false, 0, true, 10, false,
                                        Format::plain},
                                       amplitude()}};
constexpr std::array<Slot, 4> poissonSlots{
    {position("t"),
     {"Offset", "μ", "μ", Source::constant, 2e-8, false, 0, true, 1e-7, false, Format::ns},
     {"Factor", "a", "a", Source::constant, 2, false, 1, true, 10, false, Format::plain},
     amplitude()}};
constexpr std::array<Slot, 3> lteSlots{
    {position("t"), {"Mach Number", "M", "M", Source::constant, 100, false, 100, true, 1000, true, Format::plain},
     amplitude()}};
constexpr std::array<Slot, 4> emgSlots{{mean(), width(), decay("Decay", "τ₊", 1e-9), amplitude()}};
constexpr std::array<Slot, 4> nsemgSlots{{mean(), width(), decay("Decay", "τ₋", 1e-9), amplitude()}};
// A single weight serves two decays: the evaluation uses η for the first and 1 − η for the second,
// so the start of 0.7 gives shares of 0.7 and 0.3. hemg22 does the same for each of its sides.
constexpr std::array<Slot, 6> emg2Slots{{mean(), width(), decay("Decay1", "τ₁", 1e-9), decay("Decay2", "τ₂", 1e-9),
                                         weight("Weight", "η", 0.7), amplitude()}};
// Here all three weights are free slots. They are normalised by their sum on evaluation, so only
// their ratio matters and a fit need not keep the sum at 1.
constexpr std::array<Slot, 9> emg3Slots{{mean(), width(), decay("Decay1", "τ₁", 1e-9), decay("Decay2", "τ₂", 1e-8),
                                         decay("Decay3", "τ₃", 2e-8), weight("Weight1", "η₁", 0.4),
                                         weight("Weight2", "η₂", 0.3), weight("Weight3", "η₃", 0.3), amplitude()}};
constexpr std::array<Slot, 6> hemg11Slots{{mean(), width(), decay("Decay+", "τ₊", 1e-8), decay("Decay-", "τ₋", 1e-8),
                                           weight("Mixing Weight", "Θ", 0.3), amplitude()}};
constexpr std::array<Slot, 10> hemg22Slots{{mean(), width(), decay("Decay+1", "τ₊₁", 1e-8),
                                            decay("Decay+2", "τ₊₂", 5e-8), weight("Weight+", "η₊", 0.7),
                                            decay("Decay-1", "τ₋₁", 1e-8), decay("Decay-2", "τ₋₂", 5e-8),
                                            weight("Weight-", "η₋", 0.7), weight("Mixing Weight", "Θ", 0.3),
                                            amplitude()}};
// Slots 2 to 4 are the plus decays and 5 to 7 their weights, 8 to 10 the minus decays and 11 to 13
// their weights, 14 is the mixing weight and 15 the amplitude. The loops over p[2 + i] and p[8 +
// i] rely on these runs being contiguous.
constexpr std::array<Slot, 16> hemg33Slots{
    {mean(), width(), decay("Decay+1", "τ₊₁", 1e-8), decay("Decay+2", "τ₊₂", 2e-8), decay("Decay+3", "τ₊₃", 5e-8),
     weight("Weight+1", "η₊₁", 0.4), weight("Weight+2", "η₊₂", 0.3), weight("Weight+3", "η₊₃", 0.3),
     decay("Decay-1", "τ₋₁", 1e-8), decay("Decay-2", "τ₋₂", 2e-8), decay("Decay-3", "τ₋₃", 5e-8),
     weight("Weight-1", "η₋₁", 0.4), weight("Weight-2", "η₋₂", 0.3), weight("Weight-3", "η₋₃", 0.3),
     weight("Mixing Weight", "Θ", 0.3), amplitude()}};
// The one table whose amplitude is not last: it keeps the three gs slots in front, so the Gaussian
// part can be evaluated from the same vector, and adds the ringing slots behind them.
// amplitudeIndex has a case of its own for this. The oscillation starts at 1.5625e7, a period of
// 64 ns, and is marked as fixed.
constexpr std::array<Slot, 5> gsRingingSlots{
    {position("TOF"), width(), amplitude(),
     {"Oscillation", "f", "f", Source::constant, 1.5625e7, true, 1.5e7, true, 1.6e7, true, Format::MHz},
     {"Damping", "τ", "τ", Source::constant, 5e-8, false, 1e-8, true, 1e-7, true, Format::ns}}};

// Returns a view of static tables, so the span never dangles. There is no default case, which lets
// a compiler warn when a new kind has no table.
std::span<const Slot> slots(Kind kind) {
    switch (kind) {
    case Kind::gs: return gsSlots;
    case Kind::fs: return fsSlots;
    case Kind::poisson: return poissonSlots;
    case Kind::lte: return lteSlots;
    case Kind::emg: return emgSlots;
    case Kind::emg2: return emg2Slots;
    case Kind::emg3: return emg3Slots;
    case Kind::nsemg: return nsemgSlots;
    case Kind::hemg11: return hemg11Slots;
    case Kind::hemg22: return hemg22Slots;
    case Kind::hemg33: return hemg33Slots;
    case Kind::gsRinging: return gsRingingSlots;
    case Kind::none:
    case Kind::user: break;
    }
    // none and user have no table; the empty span gives them a parameterCount of 0 and empty name,
    // symbol, label and formatter lists.
    return {};
}

template <typename F>
std::vector<std::string> slotTexts(Kind kind, F text) {
    std::vector<std::string> result;
    // The string constructor taking a string_view is explicit, so emplace_back is needed where
    // push_back would not compile.
    for (const auto& slot : slots(kind)) result.emplace_back(text(slot));
    return result;
}

} // namespace

std::int64_t LineShapeModel::parameterCount() const noexcept {
    return static_cast<std::int64_t>(slots(kind_).size());
}

std::int64_t LineShapeModel::tofIndex() const {
    // Every other kind, user included, keeps its time in slot 0.
    if (kind_ == Kind::none) platform::fatalError("LineShapeModel.tofIndex: undefined for model .none");
    return 0;
}

std::int64_t LineShapeModel::amplitudeIndex() const {
    switch (kind_) {
    case Kind::none: platform::fatalError("LineShapeModel.amplitudeIndex: undefined for model .none");
    // A user model has no table, so the default branch would give 0 − 1 = −1; its index is set
    // here instead.
    case Kind::user: return 1;
    case Kind::gsRinging: return 2;
    // Holds for tables that end with amplitude(): emg has 4 slots and yields 3, hemg33 has 16 and
    // yields 15. A new model with slots behind the amplitude needs its own case, as gsRinging has.
    default: return parameterCount() - 1;
    }
}

// Lists the slots that are neither time nor amplitude, in ascending order: 1 and 2 for emg, but 1,
// 3 and 4 for gsRinging, where the amplitude sits in between.
std::vector<std::int64_t> LineShapeModel::shapeParameterIndices() const {
    std::vector<std::int64_t> result;
    // none has to leave before amplitudeIndex is called, because that call is a fatal error for
    // it.
    if (kind_ == Kind::none || kind_ == Kind::user) return result;
    const auto amplitudeSlot = amplitudeIndex();
    for (std::int64_t i = 1; i < parameterCount(); ++i)
        if (i != amplitudeSlot) result.push_back(i);
    return result;
}

std::vector<std::string> LineShapeModel::parameterNames() const {
    return slotTexts(kind_, [](const Slot& s) { return s.name; });
}
std::vector<std::string> LineShapeModel::parameterSymbols() const {
    return slotTexts(kind_, [](const Slot& s) { return s.symbol; });
}
std::vector<std::string> LineShapeModel::parameterLabels() const {
    return slotTexts(kind_, [](const Slot& s) { return s.label; });
}

// Gives one formatter per slot in table order. Slots with the same format share one object within
// a result, so changing a formatter through one entry changes it for the others; each call creates
// new objects.
std::vector<std::shared_ptr<platform::NumberFormatter>> LineShapeModel::parameterFormatters() const {
    auto plain = std::make_shared<platform::NumberFormatter>();
    plain->minimumIntegerDigits = 1;
    plain->maximumFractionDigits = 3;
    auto scaled = [](double multiplier, std::string_view pattern) {
        auto formatter = std::make_shared<platform::NumberFormatter>();
        formatter->multiplier = multiplier;
        formatter->setPositiveFormat(pattern);
        return formatter;
    };
    // The multipliers lead from the stored unit to the shown one: 1e-8 becomes 10 ns, 0.05 becomes
    // 50 mV and 1.5625e7 becomes 15.625 MHz before rounding by the pattern.
    const auto ns = scaled(1e9, "# ns");
    const auto mV = scaled(1000, "# mV");
    const auto MHz = scaled(1e-6, "# MHz");
    std::vector<std::shared_ptr<platform::NumberFormatter>> result;
    for (const auto& slot : slots(kind_)) {
        switch (slot.format) {
        case Format::plain: result.push_back(plain); break;
        case Format::ns: result.push_back(ns); break;
        case Format::mV: result.push_back(mV); break;
        case Format::MHz: result.push_back(MHz); break;
        }
    }
    return result;
}

std::optional<std::vector<std::shared_ptr<ShapeInfo>>>
LineShapeModel::getParameterInfoForInternalModels(std::optional<double> tof,
                                                  std::optional<std::array<double, 2>> limits,
                                                  std::optional<double> amplitude) const {
    // Any missing input gives nullopt, and this test comes before the kind is looked at. An empty
    // list, by contrast, means that the inputs were there and the model is none.
    if (!tof || !limits || !amplitude) return std::nullopt;
    if (kind_ == Kind::none) return std::vector<std::shared_ptr<ShapeInfo>>{};
    if (kind_ == Kind::user)
        platform::fatalError("getParameterInfoForInternalModels must only be called for internal models");
    std::vector<std::shared_ptr<ShapeInfo>> result;
    for (const auto& slot : slots(kind_)) {
        double value = slot.startValue;
        std::array<double, 2> slotLimits{slot.lower, slot.upper};
        if (slot.start == Source::tof) {
            value = *tof;
            // All slots with Source::tof take the caller's value and limits unchanged; the value
            // is not checked against the limits.
            slotLimits = *limits;
        } else if (slot.start == Source::amplitude) {
            value = *amplitude;
            // The absolute value keeps the upper limit at or above the lower one for a negative
            // amplitude too. An amplitude of 0.05 gives [0, 0.5].
            slotLimits = {0.0, std::abs(10 * *amplitude)};
        }
        result.push_back(std::make_shared<ShapeInfo>(value, slot.fixed,
                                                     std::array<bool, 2>{slot.lowerActive, slot.upperActive},
                                                     slotLimits, nullptr, 1.0, std::nullopt, std::nullopt,
                                                     std::nullopt, numericalmethods::ParameterInfo::Side::oneSidedAutomatic,
                                                     std::nullopt, nullptr));
    }
    return result;
}

// Splits scale in the ratio of the weights, so the results add up to scale apart from rounding.
// Weights 0.4, 0.3, 0.3 with a scale of 0.05 give 0.02, 0.015, 0.015. The sum is a divisor and
// must not be zero.
std::array<double, 3> LineShapeModel::weightNormalisation(double w1, double w2, double w3, double scale) {
    const double sum = w1 + w2 + w3;
    return {w1 * scale / sum, w2 * scale / sum, w3 * scale / sum};
}

// Function whose root is a half-height time. The full height is expected as the last element of
// parameters, behind the model's own slots; halfHeights appends it there before searching. The
// profile receives the whole vector, so it must address its slots from the front.
double LineShapeModel::halfHeightObjective(const std::optional<std::vector<double>>& parameters,
                                           const std::function<double(double, const std::vector<double>&)>& profile,
                                           double t) {
    if (!parameters || parameters->empty()) return 0;
    try {
        return profile(t, *parameters) - 0.5 * parameters->back();
    } catch (const std::exception&) {
        return 0; // a failing profile has no root to offer here
    }
}

} // namespace chemistry
