/*
 * Turns measured values into colour bars for scatter symbols and for bars, and keeps the
 * process-wide colour-table choices of both. For symbols, `getColors` does everything in one pass:
 * it converts the values to doubles, picks a linear or logarithmic scale, rounds the bounds and
 * asks the table for one set of colours. For bars the work is split: `range` finds rounded bounds,
 * `getColorBar` describes the bar for such bounds, and `binDistributions` divides each bar's
 * height among colour bins over them. The two asynchronous bar methods run the same synchronous
 * code on the worker executor. Every colour-table getter and setter goes through `read` or
 * `write`, and so through one lock.
 */
#include "DataPlot/ColorCode.hpp"

#include <cmath>
#include <limits>

#include "DataPlot/ColorConversions.hpp"
#include "NumericalMethods/Signal/VectorOperations.hpp"
#include "NumericalMethods/Statistics/Histogram.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Primitives/Locking/Locked.hpp"

namespace dataplot {

namespace {

using S = SymbolColorCodeValue;
using B = BarColorCodeValue;
using AxisType = ColorBarDefinition::AxisType;
using FormatterType = ColorBarDefinition::FormatterType;

// Every colour-table setting of both codes, behind the one lock they share.
struct ColorTableSettings {
    // These defaults hold until a setter replaces them. Rise time has no field here, so
    // `getColorTable` falls back to `idl12` for it.
    PlotCT symbolImpactCharge = PlotCT::gmt21;
    PlotCT symbolEfficiency = PlotCT::gmt21;
    PlotCT symbolImpactSpeed = PlotCT::gmt12;
    PlotCT symbolGrainSize = PlotCT::brewer30;
    PlotCT symbolImpactEnergy = PlotCT::brewer30;
    PlotCT symbolImpactEnergyDensity = PlotCT::brewer30;
    PlotCT symbolStretchParameter = PlotCT::idl12;
    PlotCT symbolEventTime = PlotCT::gmt21;
    PlotCT symbolGrainMass = PlotCT::brewer30;
    PlotCT symbolDustCharge = PlotCT::brewer30;
    // Bars have their own fields, so changing a symbol table leaves the bar table of the same
    // quantity alone.
    PlotCT barImpactCharge = PlotCT::idl12;
    PlotCT barEfficiency = PlotCT::idl12;
    PlotCT barImpactSpeed = PlotCT::idl12;
    PlotCT barGrainSize = PlotCT::idl12;
    PlotCT barStretchParameter = PlotCT::idl12;
    PlotCT barEventTime = PlotCT::idl12;
    PlotCT barGrainMass = PlotCT::idl12;
    PlotCT barDustCharge = PlotCT::idl12;
};

// The function-local static is built on first use, and the language makes that thread-safe. Code
// that runs during static initialisation elsewhere can therefore already call the getters and
// setters.
primitives::Locked<ColorTableSettings>& settings() {
    static primitives::Locked<ColorTableSettings> box;
    return box;
}

// The member pointer selects the field, so one function serves every getter. The value is copied
// out while the lock is held; no reference to the settings escapes it.
PlotCT read(PlotCT ColorTableSettings::*member) {
    return settings().withLock([&](const ColorTableSettings& s) { return s.*member; });
}

// Takes the lock for this one assignment only. Reading a setting and then writing it back are two
// separate lockings, and another thread may change it in between.
void write(PlotCT ColorTableSettings::*member, PlotCT table) {
    settings().withLock([&](ColorTableSettings& s) { s.*member = table; });
}

// A double that holds the object's number exactly; nothing for texts, no value and integers
// beyond the doubles' exact range.
std::optional<double> exactDouble(const platform::ObjectValue& value) {
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        const double d = static_cast<double>(*i);
        // The bound test must come before the cast back: the largest 64-bit integer rounds up to
        // 2^63 as a double, and casting that to int64 is undefined. The round trip then catches
        // lost digits: 2^53 + 1 becomes 2^53 and is refused, whereas 2^60 survives and is
        // accepted.
        if (d >= 0x1p63 || d < -0x1p63 || static_cast<std::int64_t>(d) != *i) return std::nullopt;
        return d;
    }
    return std::nullopt;
}

// `rangeScale` multiplies only the bounds shown on the axis, not the values that are coloured.
// Efficiencies from 0.25 to 0.8 thus give an axis from 25 to 80.
struct LinearCode {
    std::string_view title;
    double rangeScale;
};

// An empty result is what sends `getColors` on to `logCode`, so a case belongs in one of the two
// functions, not both.
std::optional<LinearCode> linearCode(S value) {
    switch (value) {
    case S::riseTime: return LinearCode{"Rise time (\u00b5s)", 1};
    case S::efficiency: return LinearCode{"Collection Effeciency (%)", 100};
    case S::stretchParameter: return LinearCode{"Stretch Parameter (ns)", 1};
    case S::eventTime: return LinearCode{"Event Time", 1};
    case S::dustCharge: return LinearCode{"Dust Charge", 1};
    default: return std::nullopt;
    }
}

// `threshold` is an exclusive lower limit for the search for the smallest value; being at least 0,
// it keeps zero and negative numbers away from the logarithm. `ruleA` selects the finer rounding
// of the bounds in `getColors`.
struct LogCode {
    std::string_view title;
    bool ruleA;
    double threshold;
};

std::optional<LogCode> logCode(S value) {
    switch (value) {
    case S::impactCharge: return LogCode{"Impact Charge (fC)", true, 0.1};
    case S::impactSpeed: return LogCode{"Impact Speed (km/s)", true, 0};
    case S::grainSize: return LogCode{"Grain Size", true, 0};
    case S::impactEnergy: return LogCode{"Impact Energy", true, 0};
    case S::grainMass: return LogCode{"Grain Mass (kg)", false, 0};
    case S::impactEnergyDensity: return LogCode{"Impact Energy", false, 0};
    default: return std::nullopt;
    }
}

} // namespace

// SymbolColorCode

std::optional<SymbolColorCode> SymbolColorCode::fromRawValue(std::int64_t rawValue) {
    if (auto value = platform::enumFromRawValue<Value>(rawValue)) return SymbolColorCode(*value);
    return std::nullopt;
}

std::vector<SymbolColorCode> SymbolColorCode::allCases() {
    std::vector<SymbolColorCode> cases;
    for (Value v : platform::allCases<Value>()) cases.emplace_back(v);
    return cases;
}

bool SymbolColorCode::hasColorBar() const noexcept {
    return value_ != S::none && value_ != S::compositionType && value_ != S::sigma;
}

// Reads the setting anew on each call, so a changed table takes effect the next time a colour bar
// is made without an explicit table.
PlotCT SymbolColorCode::getColorTable() const {
    switch (value_) {
    case S::impactCharge: return impactChargeCT();
    case S::efficiency: return efficiencyCT();
    case S::impactSpeed: return impactSpeedCT();
    case S::grainSize: return grainSizeCT();
    case S::impactEnergy: return impactImpactEnergyCT();
    case S::impactEnergyDensity: return impactImpactEnergyDensityCT();
    case S::stretchParameter: return stretchParamterCT();
    case S::eventTime: return eventTimeCT();
    case S::grainMass: return grainMassCT();
    case S::dustCharge: return dustChargeCT();
    default: return PlotCT::idl12;
    }
}

// Wraps the doubles as objects and hands them to the general form. The two cases that need a
// handler leave first, as there is none to pass on.
std::optional<ColorBarDefinition> SymbolColorCode::getColors(const std::vector<double>& values,
                                                             std::optional<PlotCT> colorTable) const {
    if (value_ == S::compositionType || value_ == S::sigma) return std::nullopt;
    std::vector<platform::ObjectValue> objects(values.begin(), values.end());
    return getColors(objects, colorTable, nullptr, nullptr);
}

std::optional<ColorBarDefinition> SymbolColorCode::getColors(const std::vector<platform::ObjectValue>& objects,
                                                             std::optional<PlotCT> colorTable,
                                                             const Handler& compositionTypeHandler,
                                                             const Handler& sigmaHandler) const {
    // These cases are settled before the objects are looked at, so texts or missing values among
    // them do no harm here, and the handlers receive the objects unconverted.
    switch (value_) {
    case S::none:
    case S::wfIntegral:
    case S::bulkSize:
    case S::calibrationQuality:
    case S::shiftParameter:
    // A default-constructed definition is still a present result; callers can tell it from the
    // empty optional that means no colour bar could be made.
    case S::bulkMass: return ColorBarDefinition();
    case S::compositionType:
        // Calling an empty `std::function` would throw `std::bad_function_call`, so a missing
        // handler gives no result instead.
        return compositionTypeHandler ? compositionTypeHandler(objects) : std::nullopt;
    case S::sigma: return sigmaHandler ? sigmaHandler(objects) : std::nullopt;
    default: break;
    }
    // The argument of `value_or` is evaluated even when a table was passed, so the settings lock
    // is taken briefly either way.
    const PlotCT t = colorTable.value_or(getColorTable());
    std::vector<double> values;
    values.reserve(objects.size());
    for (const auto& object : objects) {
        const auto v = exactDouble(object);
        // One unusable object voids the whole colour bar; skipping it would leave fewer values
        // than objects and shift the ones after it.
        if (!v) return std::nullopt;
        values.push_back(*v);
    }

    if (const auto code = linearCode(value_)) {
        // With no values the axis runs from 0 to 1 before scaling. Otherwise both bounds start at
        // the first value, so ranges that are entirely negative or entirely above 1 come out
        // right.
        double lo = 0, hi = 1;
        if (!values.empty()) {
            lo = hi = values.front();
            for (double v : values) {
                if (v < lo) lo = v;
                if (v > hi) hi = v;
            }
        }
        // The table gets the unscaled bounds because the values are unscaled too; `rangeScale`
        // comes in only for the axis range below.
        auto colors = table(t).getGraphColorsForLinearyScaledValues(values, {lo, hi});
        return ColorBarDefinition(std::move(colors), t, AxisType::linear,
                                  PlotRange(code->rangeScale * lo, code->rangeScale * hi), FormatterType::empty,
                                  std::string(code->title), std::nullopt);
    }

    const auto code = logCode(value_);
    // The early switch, `linearCode` and `logCode` must together cover the whole enumeration. A
    // new case added to none of them ends here.
    if (!code) platform::fatalError("This cannot happen: " + std::to_string(rawValue()));
    // Finds the smallest value strictly above the threshold. If there is none, 1 stands in for it.
    std::optional<double> smallest;
    for (double v : values)
        if (v > code->threshold && (!smallest || v < *smallest)) smallest = v;
    const double m = smallest.value_or(1.0);
    // The largest value is taken from all values, without the threshold. With no values, 1 and 10
    // remain, and both rounding rules turn them into the exponents 0 and 1.
    double M = values.empty() ? 10.0 : values.front();
    for (double v : values)
        if (v > M) M = v;
    // These exponents, an axis from 1 to 10, stay in force unless the smallest usable value lies
    // below the largest. A single value of 5 gets this decade, and so does a list holding only
    // zeros and negative numbers.
    double a = 0, b = 1;
    if (m < M) {
        // For values from 0.37 to 42, this rule rounds down to a tenth and up to a multiple of
        // ten, giving an axis from 0.3 to 50. The other rule widens to whole decades, giving 0.1
        // to 100.
        if (code->ruleA) {
            // Below 0.1 the tenth would round m down to 0: the bound goes to m's decade instead.
            a = m < 0.1 ? std::floor(std::log10(m)) : std::log10(std::floor(10 * m) / 10);
            b = std::log10(std::ceil(M / 10) * 10);
        } else {
            a = std::floor(std::log10(m));
            b = std::ceil(std::log10(M));
        }
    }
    // The table takes the bounds as exponents but the values as they are, including those at or
    // below the threshold. The axis range is converted back to data units by raising 10 to each
    // exponent.
    auto colors = table(t).getGraphColorsForLogScaledValues(values, {a, b});
    return ColorBarDefinition(std::move(colors), t, AxisType::log, PlotRange(std::pow(10.0, a), std::pow(10.0, b)),
                              FormatterType::none, std::string(code->title), std::nullopt);
}

GraphColor SymbolColorCode::getGraphColor(const platform::PlatformColor& color) {
    // The qualification is needed: the plain name would find this member first and call itself
    // without end.
    return dataplot::getGraphColor(color);
}

// The settings belong to the class, not to an instance, so a change reaches every symbol code in
// the process. Each accessor pair must name the same field in `read` and `write`.
PlotCT SymbolColorCode::impactChargeCT() { return read(&ColorTableSettings::symbolImpactCharge); }
void SymbolColorCode::setImpactChargeCT(PlotCT t) { write(&ColorTableSettings::symbolImpactCharge, t); }
PlotCT SymbolColorCode::efficiencyCT() { return read(&ColorTableSettings::symbolEfficiency); }
void SymbolColorCode::setEfficiencyCT(PlotCT t) { write(&ColorTableSettings::symbolEfficiency, t); }
PlotCT SymbolColorCode::impactSpeedCT() { return read(&ColorTableSettings::symbolImpactSpeed); }
void SymbolColorCode::setImpactSpeedCT(PlotCT t) { write(&ColorTableSettings::symbolImpactSpeed, t); }
PlotCT SymbolColorCode::grainSizeCT() { return read(&ColorTableSettings::symbolGrainSize); }
void SymbolColorCode::setGrainSizeCT(PlotCT t) { write(&ColorTableSettings::symbolGrainSize, t); }
PlotCT SymbolColorCode::impactImpactEnergyCT() { return read(&ColorTableSettings::symbolImpactEnergy); }
void SymbolColorCode::setImpactImpactEnergyCT(PlotCT t) { write(&ColorTableSettings::symbolImpactEnergy, t); }
PlotCT SymbolColorCode::impactImpactEnergyDensityCT() { return read(&ColorTableSettings::symbolImpactEnergyDensity); }
void SymbolColorCode::setImpactImpactEnergyDensityCT(PlotCT t) {
    write(&ColorTableSettings::symbolImpactEnergyDensity, t);
}
PlotCT SymbolColorCode::stretchParamterCT() { return read(&ColorTableSettings::symbolStretchParameter); }
void SymbolColorCode::setStretchParamterCT(PlotCT t) { write(&ColorTableSettings::symbolStretchParameter, t); }
PlotCT SymbolColorCode::eventTimeCT() { return read(&ColorTableSettings::symbolEventTime); }
void SymbolColorCode::setEventTimeCT(PlotCT t) { write(&ColorTableSettings::symbolEventTime, t); }
PlotCT SymbolColorCode::grainMassCT() { return read(&ColorTableSettings::symbolGrainMass); }
void SymbolColorCode::setGrainMassCT(PlotCT t) { write(&ColorTableSettings::symbolGrainMass, t); }
PlotCT SymbolColorCode::dustChargeCT() { return read(&ColorTableSettings::symbolDustCharge); }
void SymbolColorCode::setDustChargeCT(PlotCT t) { write(&ColorTableSettings::symbolDustCharge, t); }

// BarColorCode

std::vector<BarColorCode> BarColorCode::allCases() {
    std::vector<BarColorCode> cases;
    for (Value v : platform::allCases<Value>()) cases.emplace_back(v);
    return cases;
}

bool BarColorCode::hasColorBar() const noexcept { return value_ != B::none && value_ != B::compositionType; }

// Decides both how `range` rounds and whether `binDistributions` spaces its bins by logarithm.
// `getColorBar` states its axis types separately, so a case moved here must be changed there too,
// or segments and axis would no longer match.
bool BarColorCode::usesLogBinning() const noexcept {
    switch (value_) {
    case B::impactCharge:
    case B::wfIntegral:
    case B::impactSpeed:
    case B::grainSize:
    case B::grainMass: return true;
    default: return false;
    }
}

// Cases without a setting, such as rise time, get `idl12`.
PlotCT BarColorCode::getColorTable() const {
    switch (value_) {
    case B::impactCharge: return impactChargeCT();
    case B::efficiency: return efficiencyCT();
    case B::impactSpeed: return impactSpeedCT();
    case B::grainSize: return grainSizeCT();
    case B::stretchParameter: return stretchParamterCT();
    case B::eventTime: return eventTimeCT();
    case B::grainMass: return grainMassCT();
    case B::dustCharge: return dustChargeCT();
    default: return PlotCT::idl12;
    }
}

std::optional<PlotRange> BarColorCode::range(const std::vector<double>& values) const {
    if (value_ == B::none || value_ == B::compositionType) return std::nullopt;
    std::optional<double> lo, hi;
    for (double v : values) {
        // Written as a negated comparison so that NaN is dropped together with zero and negative
        // values; the second test drops infinity. What remains has a finite logarithm.
        if (!(v > 0) || !std::isfinite(v)) continue;
        if (!lo || v < *lo) lo = v;
        if (!hi || v > *hi) hi = v;
    }
    // Two distinct values are needed for a range. This also covers an input with no usable value.
    if (!lo || !(*lo < *hi)) return std::nullopt;
    // The power of ten at or below the smallest value: 10 for 23.4.
    const double p = std::pow(10.0, std::floor(std::log10(*lo)));
    if (usesLogBinning()) {
        // Here the upper power of ten is the one at or above the largest value. For 23.4 to 456
        // the powers are 10 and 1000: the lower bound is cut to two significant digits, 23, and
        // the upper one is raised to the next tenth of 1000, 500.
        const double q = std::pow(10.0, std::ceil(std::log10(*hi)));
        return PlotRange(p * (std::floor(*lo / p * 10) / 10), q * (std::ceil(*hi / q * 10) / 10));
    }
    // The linear rule uses the power of ten at or below the largest value and keeps one
    // significant digit at both ends: 23.4 to 456 becomes 20 to 500.
    const double q = std::pow(10.0, std::floor(std::log10(*hi)));
    return PlotRange(p * std::floor(*lo / p), q * std::ceil(*hi / q));
}

platform::Task<std::optional<PlotRange>> BarColorCode::getRange(std::vector<double> values) const {
    // The task owns a copy of the code and the moved values, so it stays valid when the caller's
    // object is gone before it runs.
    return platform::startTask(platform::workerExecutor(),
                               [code = *this, values = std::move(values)] { return code.range(values); });
}

// Describes the bar without computing colours: the list of colours is left empty and the range is
// taken over as given, without rounding.
std::optional<ColorBarDefinition> BarColorCode::getColorBar(const PlotRange& r, std::optional<PlotCT> colorTable) const {
    struct Bar {
        AxisType type;
        FormatterType formatter;
        std::string_view title;
    };
    std::optional<Bar> bar;
    // There is no default branch: each enumerator either returns or fills `bar`, and the
    // dereference after the switch relies on that. A new enumerator needs a branch of its own.
    switch (value_) {
    case B::compositionType: return std::nullopt;
    case B::none:
    case B::wfIntegral:
    case B::shiftParameter: return ColorBarDefinition();
    case B::impactCharge: bar = Bar{AxisType::log, FormatterType::none, "Impact Charge (fC)"}; break;
    case B::riseTime: bar = Bar{AxisType::linear, FormatterType::none, "Rise time (\u00b5s)"}; break;
    case B::impactSpeed: bar = Bar{AxisType::log, FormatterType::none, "Impact Speed (km/s)"}; break;
    case B::grainSize: bar = Bar{AxisType::log, FormatterType::none, "Grain Size"}; break;
    case B::grainMass: bar = Bar{AxisType::log, FormatterType::none, "Grain Mass (kg)"}; break;
    case B::efficiency: bar = Bar{AxisType::linear, FormatterType::none, "Collection Efficiency (%)"}; break;
    case B::stretchParameter: bar = Bar{AxisType::linear, FormatterType::empty, "Stretch Parameter (ns)"}; break;
    case B::eventTime: bar = Bar{AxisType::linear, FormatterType::empty, "Event Time"}; break;
    case B::dustCharge: bar = Bar{AxisType::linear, FormatterType::empty, "Dust Charge"}; break;
    }
    return ColorBarDefinition({}, colorTable.value_or(getColorTable()), bar->type, r, bar->formatter,
                              std::string(bar->title), std::nullopt);
}

// Each bar lists positions in `values`; those values are counted into colour bins, and the running
// share of the counts is multiplied by the bar's height. Take a linear code, the range 0 to 10,
// two bins and a bar of height 8 with the values 1, 2, 3 and 9: the counts 3 and 1 become the
// shares 0.75 and 0.25, the running sums 0.75 and 1, and the segment tops 6 and 8.
std::vector<std::vector<double>> BarColorCode::binDistributions(const std::vector<double>& from,
                                                                const std::vector<std::vector<std::int64_t>>& binIndices,
                                                                const std::vector<double>& values,
                                                                const std::vector<double>& range,
                                                                std::int64_t numberOfBins) const {
    if (range.size() < 2) platform::fatalError("computeBinDistributions needs a range of two bounds");
    if (numberOfBins < 1) platform::fatalError("computeBinDistributions needs at least one bin");
    // Every height needs its list of positions, since the loop indexes both by the same `k`.
    // Surplus lists are ignored.
    if (from.size() > binIndices.size()) platform::fatalError("computeBinDistributions: more bar heights than bars");
    const bool logarithmic = usesLogBinning();
    // For logarithmic codes bounds and values are both converted, so equally wide bins in log
    // space match a logarithmic axis. This needs positive bounds, which `range` delivers.
    const double lo = logarithmic ? std::log10(range[0]) : range[0];
    const double hi = logarithmic ? std::log10(range[1]) : range[1];

    std::vector<std::vector<double>> result;
    result.reserve(from.size());
    for (std::size_t k = 0; k < from.size(); ++k) {
        std::vector<double> barValues;
        barValues.reserve(binIndices[k].size());
        for (std::int64_t index : binIndices[k]) {
            // The check is made on the signed number, before the cast to `size_t` would turn a
            // negative position into a huge one.
            if (index < 0 || index >= static_cast<std::int64_t>(values.size()))
                platform::fatalError("computeBinDistributions: a position lies outside the values");
            const double v = values[static_cast<std::size_t>(index)];
            barValues.push_back(logarithmic ? std::log10(v) : v);
        }
        // The histogram counts edges: numberOfBins bins need one edge more, and its entry at the
        // last edge is no bin (it stays empty, as nothing lies above the upper bound).
        const auto histogram = numericalmethods::computeHistogram(barValues, std::nullopt, numberOfBins + 1, lo, hi);
        const auto n = histogram.dataContributingToDensity;
        std::vector<double> fractions;
        fractions.reserve(static_cast<std::size_t>(numberOfBins));
        for (std::size_t bin = 0; bin < static_cast<std::size_t>(numberOfBins); ++bin) {
            const auto count = static_cast<double>(histogram.density[bin]);
            // Without the test, a bar with no counted values would divide 0 by 0 and fill its
            // segments with NaN.
            fractions.push_back(n >= 1 ? count / static_cast<double>(n) : count);
        }
        // Summing before scaling gives the upper edge of each segment rather than its thickness,
        // so an empty bin repeats the edge before it.
        auto sums = numericalmethods::cumulativeSum(fractions);
        for (double& s : sums) s *= from[k];
        result.push_back(std::move(sums));
    }
    return result;
}

platform::Task<std::vector<std::vector<double>>> BarColorCode::computeBinDistributions(
    std::vector<double> from, std::vector<std::vector<std::int64_t>> binIndices, std::vector<double> values,
    std::vector<double> range, std::int64_t numberOfBins) const {
    // All inputs are moved or copied into the task, so it refers to nothing of the caller's. The
    // argument checks sit in `binDistributions`, so a bad argument is reported when the task runs,
    // not at this call.
    return platform::startTask(platform::workerExecutor(), [code = *this, from = std::move(from),
                                                            binIndices = std::move(binIndices),
                                                            values = std::move(values), range = std::move(range),
                                                            numberOfBins] {
        return code.binDistributions(from, binIndices, values, range, numberOfBins);
    });
}

// These accessors share their names with those of `SymbolColorCode` but use the bar fields;
// setting one never changes the other.
PlotCT BarColorCode::impactChargeCT() { return read(&ColorTableSettings::barImpactCharge); }
void BarColorCode::setImpactChargeCT(PlotCT t) { write(&ColorTableSettings::barImpactCharge, t); }
PlotCT BarColorCode::efficiencyCT() { return read(&ColorTableSettings::barEfficiency); }
void BarColorCode::setEfficiencyCT(PlotCT t) { write(&ColorTableSettings::barEfficiency, t); }
PlotCT BarColorCode::impactSpeedCT() { return read(&ColorTableSettings::barImpactSpeed); }
void BarColorCode::setImpactSpeedCT(PlotCT t) { write(&ColorTableSettings::barImpactSpeed, t); }
PlotCT BarColorCode::grainSizeCT() { return read(&ColorTableSettings::barGrainSize); }
void BarColorCode::setGrainSizeCT(PlotCT t) { write(&ColorTableSettings::barGrainSize, t); }
PlotCT BarColorCode::stretchParamterCT() { return read(&ColorTableSettings::barStretchParameter); }
void BarColorCode::setStretchParamterCT(PlotCT t) { write(&ColorTableSettings::barStretchParameter, t); }
PlotCT BarColorCode::eventTimeCT() { return read(&ColorTableSettings::barEventTime); }
void BarColorCode::setEventTimeCT(PlotCT t) { write(&ColorTableSettings::barEventTime, t); }
PlotCT BarColorCode::grainMassCT() { return read(&ColorTableSettings::barGrainMass); }
void BarColorCode::setGrainMassCT(PlotCT t) { write(&ColorTableSettings::barGrainMass, t); }
PlotCT BarColorCode::dustChargeCT() { return read(&ColorTableSettings::barDustCharge); }
void BarColorCode::setDustChargeCT(PlotCT t) { write(&ColorTableSettings::barDustCharge, t); }

void BarColorCode::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    // Called for its effect: the empty nested container under the case name is the whole stored
    // form. The key comes from `caseNames`, not from the display texts, so changing a name there
    // makes data stored earlier unreadable under the old key.
    container.nestedContainer(platform::caseName(value_));
}

BarColorCode BarColorCode::decode(platform::Decoder& decoder) {
    const auto container = decoder.container();
    const Value value = platform::decodeCaseKey<Value>(container);
    // The case is already known from the key. Opening the nested container mirrors `encode`, and
    // its content is not used.
    container.nestedContainer(platform::caseName(value));
    return BarColorCode(value);
}

} // namespace dataplot
