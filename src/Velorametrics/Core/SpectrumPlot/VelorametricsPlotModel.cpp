/*
 * Computes the curve, markers and axis ranges of a spectrum plot from fitted lines, with plotData
 * as the entry. It turns the mass range into evenly spaced times, lets lineProfiles or
 * modelSpectrum build the curve on them, adds the ticks from massScale and packs the result. Both
 * builders start from the baseline and add line profiles in order of rising peak height. Times are
 * in seconds while computing and become microseconds in the markers and the packed data. The
 * spectrum must be set first, because timeOf and massScale read its stretch parameter without a
 * check, while lineLabel can do without it.
 */
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotModel.hpp"

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdio>

#include "Platform/Concurrency/Task.hpp"
#include "Velorametrics/Core/Lines/LineArray.hpp"

namespace velorametrics {

using dataplot::PlotMarker;
using dataplot::PlotRange;
using dataplot::PlotTheme;

namespace {

bool isLight(PlotTheme theme) { return theme == PlotTheme::white || theme == PlotTheme::print; }

platform::PlatformColor textColor(PlotTheme theme) {
    return (isLight(theme) ? support::Color::macOsBlack(1.0) : support::Color::macOsWhite(1.0)).nsColor();
}

std::string format(const char* pattern, double value) {
    // Room for 63 characters and the terminator; snprintf cuts longer text off instead of writing
    // past the end.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Returns the given indices from the weakest line to the strongest. A line without a peak height
// counts as 0, and lines of equal height keep their order. lineProfiles depends on this order,
// because its curves are running sums.
std::vector<std::size_t> orderByPeakHeight(const std::vector<Line>& lines, const std::vector<std::size_t>& indices) {
    std::vector<std::pair<double, std::size_t>> keyed;
    keyed.reserve(indices.size());
    for (std::size_t i : indices) keyed.emplace_back(peakHeight(lines[i]).value_or(0.0), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed) order.push_back(entry.second);
    return order;
}

/// Index of the first element satisfying `matches` in a sorted array, or none.
template <class Predicate>
std::optional<std::size_t> firstIndex(const std::vector<double>& x, Predicate matches) {
    const auto it = std::find_if(x.begin(), x.end(), matches);
    if (it == x.end()) return std::nullopt;
    return static_cast<std::size_t>(it - x.begin());
}

} // namespace

// Flight time in seconds, proportional to the square root of the mass; massScale does the inverse.
// A negative mass gives NaN, which the range tests in both builders reject.
double VelorametricsPlotModel::timeOf(const Line& line) const { return spectrum->stretchParameter * std::sqrt(line.mass()); }

// The curve's starting level and the amplitude axis both take the baseline from here, so they
// agree. Within plotData, amplitudeRange therefore gets a positive baseline and uses its
// logarithmic branch.
double VelorametricsPlotModel::effectiveBaseline() const {
    return std::isfinite(baseline) && baseline > 0 ? baseline : fallbackBaseline;
}

std::optional<chemistry::LineType> VelorametricsPlotModel::findLineType(const std::optional<platform::UUID>& uuid) const {
    try {
        return lineTypeLookup ? lineTypeLookup(uuid) : chemistry::LineType::fromReferenceDatabase(uuid);
    } catch (const std::exception&) {
        // A failed look-up counts as an unknown type, so the label falls back to the mass and the
        // plot is still built.
        return std::nullopt;
    }
}

std::optional<SpectrumPlotData> VelorametricsPlotModel::plotData(const PlotRange& massRange, bool pinsPlotRangeToLine,
                                                                 std::stop_token stop) const {
    if (massRange.x0 == massRange.x1) return std::nullopt;
    platform::checkCancellation(stop);
    if (!memoizesLineTypes) {
        // Labels ask for the same few line types again and again: one look-up per type and
        // construction keeps a spectrum of thousands of lines within a frame.
        VelorametricsPlotModel memoized = *this;
        // Stops the nested call from making another copy, which would recurse without end.
        memoized.memoizesLineTypes = true;
        auto cache = std::make_shared<std::map<std::optional<platform::UUID>, std::optional<chemistry::LineType>>>();
        // Calls back into the original model, which outlives the copy because the nested call ends
        // before this one returns. An empty result is stored too, so a type that was not found is
        // not looked up again.
        memoized.lineTypeLookup = [this, cache](const std::optional<platform::UUID>& uuid) {
            if (const auto it = cache->find(uuid); it != cache->end()) return it->second;
            auto type = findLineType(uuid);
            cache->emplace(uuid, type);
            return type;
        };
        return memoized.plotData(massRange, pinsPlotRangeToLine, stop);
    }
    const double s = spectrum->stretchParameter;
    // A range widened below its lightest line can start below 0 u, which has no time of flight:
    // it starts at time 0.
    const double t0 = s * std::sqrt(std::max(massRange.x0, 0.0));
    const double t1 = s * std::sqrt(std::max(massRange.x1, 0.0));
    std::vector<double> x(plotSampleCount);
    // Samples are evenly spaced in time, not in mass, and include both ends, hence the division by
    // one less than the count. With a stretch parameter of 1e-6, a range of 0 to 100 u runs from 0
    // to 10 µs in steps of about 5 ns.
    const double step = (t1 - t0) / static_cast<double>(plotSampleCount - 1);
    for (std::size_t i = 0; i < plotSampleCount; ++i) x[i] = t0 + static_cast<double>(i) * step;
    platform::checkCancellation(stop);

    Curve curve = pinsPlotRangeToLine ? lineProfiles(x, stop) : modelSpectrum(x, stop);
    auto scale = massScale(t0, t1, stop);
    // The curve has plotSampleCount values here, so the iterator can be dereferenced. This has to
    // come before the values are moved into the result below.
    const double largest = *std::max_element(curve.y.begin(), curve.y.end());

    SpectrumPlotData data;
    // A new id for each build, since the plot's host skips a show whose id it already displays.
    data.id = platform::UUID::random();
    data.theme = theme;
    data.x.resize(x.size());
    std::transform(x.begin(), x.end(), data.x.begin(), [](double t) { return t * 1e6; });
    data.y = std::move(curve.y);
    data.setBuiltMarkers(curve.markers);
    data.yMin = minimumAbundance;
    data.xRange = PlotRange(t0 * 1e6, t1 * 1e6);
    data.yRange = amplitudeRange(effectiveBaseline(), largest);
    data.linePlotData = std::move(curve.linePlotData);
    data.massScale = std::move(scale);
    data.fillSpectrum = !pinsPlotRangeToLine;
    return data;
}

// Adds each line only in a window around its time, then places the labels in a second pass, so
// that a marker sits on the finished sum and not on a partial one.
VelorametricsPlotModel::Curve VelorametricsPlotModel::modelSpectrum(const std::vector<double>& x,
                                                                    std::stop_token stop) const {
    Curve curve;
    const std::size_t n = x.size();
    curve.y.assign(n, effectiveBaseline());
    if (n == 0) return curve;
    const double tMin = *std::min_element(x.begin(), x.end());
    const double tMax = *std::max_element(x.begin(), x.end());

    std::vector<std::size_t> all(lines.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    for (std::size_t index : orderByPeakHeight(lines, all)) {
        platform::checkCancellation(stop);
        const Line& line = lines[index];
        const double t = timeOf(line);
        // A line centred outside the samples is left out whole, even if its flank would reach in.
        // The negated test also drops a NaN time.
        if (!(tMin <= t && t <= tMax)) continue;
        const double w = line.deltaTime.value_or(detectorResponse);
        // The window runs from 5 widths before the line to 10 after it, leaving more room for a
        // trailing flank. A line at 10 µs with a width of 5 ns covers 9.975 to 10.05 µs.
        const std::size_t i0 = firstIndex(x, [&](double v) { return v >= t - 5 * w; }).value_or(0);
        // The window's end is exclusive and falls back to the last sample, which a line reaching
        // past the range therefore leaves without its contribution.
        const std::size_t i1 = firstIndex(x, [&](double v) { return v > t + 10 * w; }).value_or(n - 1);
        // A negative width gives a window that ends before it starts: nothing to add.
        if (i1 < i0) continue;
        const auto profile = line.shapeModel.profile(std::span<const double>(x).subspan(i0, i1 - i0), line.shapeParameter);
        // A model that yields another count than the window (none, user) cannot be added.
        if (profile.size() != i1 - i0) continue;
        // The result can be ignored: the window ends within the samples and the profile has its
        // length, so it fits.
        addProfile(curve.y, i0, profile);
    }

    const bool showLabels = labelSettings ? labelSettings->showLineLabels() : true;
    const bool onlyMajor = labelSettings ? labelSettings->onlyLabelMajor() : false;
    if (!showLabels) return curve;
    // Each molecule's strongest line, from the lines drawn now: the flag the lines carry is
    // derived when the table's rows are made, which may come after this plot of an edit.
    std::map<std::string, double> largestArea;
    for (const Line& line : lines) {
        // emplace leaves an existing entry alone, so the maximum is taken separately: areas 3, 7
        // and 5 of one molecule leave 7.
        const auto [entry, added] = largestArea.emplace(line.molecule, line.area);
        if (!added) entry->second = std::max(entry->second, line.area);
    }
    for (const Line& line : lines) {
        // Exact comparison works because the stored maximum is a copy of one of these areas; lines
        // that tie for it are both labelled. The maximum covers lines outside the plotted range
        // too.
        if (onlyMajor && line.area != largestArea[line.molecule]) continue;
        const double t = timeOf(line);
        const auto v = interpolatedAmplitude(x, curve.y, t);
        if (!v) continue;
        curve.markers.emplace_back(lineLabel(line, false), t * 1e6, *v, false, std::nullopt, std::nullopt);
        curve.markers.emplace_back(t * 1e6, *v, std::nullopt);
    }
    return curve;
}

// Builds stacked curves: each line's entry is the baseline plus the weaker lines in range plus
// itself. For two lines with profiles a and b, a being weaker, the entries are baseline + a and
// baseline + a + b, and the last sum is also the total curve.
VelorametricsPlotModel::Curve VelorametricsPlotModel::lineProfiles(const std::vector<double>& x,
                                                                   std::stop_token stop) const {
    Curve curve;
    if (x.empty()) return curve;
    const double tMin = *std::min_element(x.begin(), x.end());
    const double tMax = *std::max_element(x.begin(), x.end());
    curve.y.assign(x.size(), effectiveBaseline());
    std::vector<double> microseconds(x.size());
    std::transform(x.begin(), x.end(), microseconds.begin(), [](double t) { return t * 1e6; });

    std::vector<std::size_t> inRange;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double t = timeOf(lines[i]);
        if (tMin <= t && t <= tMax) inRange.push_back(i);
    }
    std::vector<LinePlotData> curves;
    for (std::size_t index : orderByPeakHeight(lines, inRange)) {
        platform::checkCancellation(stop);
        const Line& line = lines[index];
        const double t = timeOf(line);
        const auto profile = line.shapeModel.profile(x, line.shapeParameter);
        // A model that yields no values for the samples (none, user) has nothing to draw.
        if (profile.size() != x.size() || !addProfile(curve.y, 0, profile)) continue;
        LinePlotData entry;
        entry.id = platform::UUID::random();
        // The line's time lies inside the sampled range, so its mass is finite.
        entry.integerMass = integerMass(line.mass()).value_or(0);
        if (!colors.empty()) {
            if (const auto it = colors.find(line.id); it != colors.end()) entry.color = it->second;
        }
        const double tMicro = t * 1e6;
        // The marker takes the height of the first sample at or after the line's time, without
        // interpolation, from the sum that already includes this line.
        if (const auto k = firstIndex(microseconds, [&](double v) { return v >= tMicro; })) {
            entry.markers.emplace_back(tMicro, curve.y[*k], std::nullopt);
            entry.markers.emplace_back(lineLabel(line, true), tMicro, curve.y[*k], false, std::nullopt, std::nullopt);
        }
        entry.x = microseconds;
        // A copy of the sum as it stands now; lines added later do not change it.
        entry.y = curve.y;
        entry.yMax = curve.y.empty() ? 0.0 : *std::max_element(curve.y.begin(), curve.y.end());
        curves.push_back(std::move(entry));
    }
    platform::checkCancellation(stop);
    // Orders by integer mass, then by the highest curve first, so masses 29, 28, 29 with maxima 2,
    // 0.5, 3 become 28, 29 (3), 29 (2). The markers are gathered afterwards to follow the same
    // order.
    std::stable_sort(curves.begin(), curves.end(), [](const LinePlotData& a, const LinePlotData& b) {
        if (a.integerMass != b.integerMass) return a.integerMass < b.integerMass;
        return a.yMax > b.yMax;
    });
    for (const auto& entry : curves) curve.markers.insert(curve.markers.end(), entry.markers.begin(), entry.markers.end());
    curve.linePlotData = std::move(curves);
    return curve;
}

platform::RichText VelorametricsPlotModel::lineLabel(const Line& line, bool showMassDeviation) const {
    constexpr double fontSize = 11.0;
    const bool light = isLight(theme);
    const auto deviationColor = (light ? support::Color::macOsDarkGray(1.0) : support::Color::macOsLightGray(1.0)).nsColor();
    const auto lineType = findLineType(line.lineTypeUUID);

    platform::PlatformColor color = textColor(theme);
    if (lineType) {
        const auto typeColor = lineType->color();
        // labelColor is the system's text colour, which follows the window's appearance and not
        // the plot theme, so the theme's own text colour stays.
        if (typeColor.colorName != "labelColor") color = typeColor;
    }

    std::string text;
    if (!lineType) {
        text = format("%.1fu", line.massAtPeak);
    } else if (line.isotopologues.empty()) {
        text = line.molecule;
    } else {
        std::optional<double> largest;
        for (const auto& uuid : line.isotopologues) {
            if (const auto isotopologue = findLineType(uuid)) {
                largest = largest ? std::max(*largest, isotopologue->abundance) : isotopologue->abundance;
            }
        }
        // The most abundant isotopologue carries the plain molecule name and the others their
        // formula: with abundances 0.75 and 0.25, the line of 0.25 shows the formula. If none of
        // the isotopologues can be found, the molecule name is used.
        text = !largest || line.abundance == *largest ? line.molecule : lineType->formula();
    }

    platform::RichText label(platform::RichTextRun{text, fontSize, platform::FontWeight::regular, 0.0, color});
    if (showMassDeviation && spectrum) {
        if (const auto deviation = line.peakMassOffset(spectrum->stretchParameter, 1e-15)) {
            // The offset is in u and shown in thousandths of it: 0.0123 u appears as 12mu.
            label.append(platform::RichTextRun{format(" | \xCE\x94 %.0fmu", *deviation * 1000.0), fontSize,
                                               platform::FontWeight::regular, 0.0, deviationColor});
        }
    }
    return label;
}

// Each band includes its upper limit, so a span of exactly 5 u still gets 0.5 u steps. Up to 50 u
// the spacing gives at most ten steps; beyond that the number grows with the span. The decimals of
// each format are just enough to print its spacing exactly.
std::optional<std::pair<double, const char*>> VelorametricsPlotModel::massTickSpacing(double w) {
    if (w >= 0 && w <= 0.05) return std::nullopt;
    if (w > 0.05 && w <= 0.1) return std::pair{0.01, "%.2fu"};
    if (w > 0.1 && w <= 0.5) return std::pair{0.05, "%.2fu"};
    if (w > 0.5 && w <= 1) return std::pair{0.1, "%.1fu"};
    if (w > 1 && w <= 5) return std::pair{0.5, "%.1fu"};
    if (w > 5 && w <= 10) return std::pair{1.0, "%.0fu"};
    if (w > 10 && w <= 50) return std::pair{5.0, "%.0fu"};
    return std::pair{10.0, "%.0fu"};
}

// Moves both ends inwards to multiples of the spacing: 27.3 to 31.8 u at 0.5 u gives 27.5 and
// 31.5.
std::pair<double, double> VelorametricsPlotModel::massTickBounds(double m0, double m1, double d) {
    return {std::ceil(m0 / d) * d, std::floor(m1 / d) * d};
}

std::int64_t VelorametricsPlotModel::massTickCount(double first, double last, double d) {
    // Both ends count, so 27.5 to 31.5 at 0.5 gives 63 - 55 + 1 = 9. Rounding is needed because a
    // quotient can land just below the whole number, as 0.3 / 0.1 does, and truncation would lose
    // a tick.
    return std::llround(last / d) - std::llround(first / d) + 1;
}

std::vector<PlotMarker> VelorametricsPlotModel::massScale(double t0, double t1, std::stop_token stop) const {
    platform::checkCancellation(stop);
    const double s = spectrum->stretchParameter;
    const double m0 = (t0 / s) * (t0 / s);
    const double m1 = (t1 / s) * (t1 / s);
    const auto spacing = massTickSpacing(m1 - m0);
    std::vector<PlotMarker> ticks;
    if (!spacing) return ticks;
    const auto [d, pattern] = *spacing;
    const auto [first, last] = massTickBounds(m0, m1, d);
    // Also ends here for a reversed range and for NaN bounds.
    if (!(first < last)) return ticks;
    const auto color = isLight(theme) ? support::Color::macOsBlack(1.0) : support::Color::macOsWhite(1.0);
    const std::int64_t n = massTickCount(first, last, d);
    for (std::int64_t i = 0; i < n; ++i) {
        // Computed from the first tick each time, so rounding errors do not add up along the
        // scale.
        const double mass = first + static_cast<double>(i) * d;
        ticks.emplace_back(format(pattern, mass), s * std::sqrt(mass) * 1e6, 0.0, false, color, std::nullopt);
    }
    return ticks;
}

PlotRange VelorametricsPlotModel::amplitudeRange(double b, double m) {
    constexpr double lo = 0.05;
    constexpr double hi = 0.8;
    if (b > 0) {
        // Solves two equations for the axis ends l and u in logarithms: log b = l + 0.05 (u - l)
        // and log m = l + 0.8 (u - l). For b = 0.001 and m = 1, in powers of ten, l = -3.2 and u =
        // 0.8, an axis from about 0.00063 to 6.3. m must be positive here.
        const double l = (std::log(b) * hi - std::log(m) * lo) / (hi - lo);
        const double u = std::log(b) / lo + ((lo - 1) / lo) * l;
        return {std::exp(l), std::exp(u)};
    }
    // For b = 0 and m = 4 this gives -1 to 5.
    return {b - 0.25 * (m - b), m + 0.25 * (m - b)};
}

// Expects x in ascending order. With x = 1, 2 and y = 10, 20, a t of 1.25 gives 12.5.
std::optional<double> VelorametricsPlotModel::interpolatedAmplitude(const std::vector<double>& x,
                                                                    const std::vector<double>& y, double t) {
    if (x.empty()) return std::nullopt;
    const auto i = firstIndex(x, [&](double v) { return v >= t; });
    if (!i || *i >= y.size()) return std::nullopt;
    if (*i == 0) return y[0];
    const std::size_t k = *i;
    // x[k] is the first sample not below t, so x[k - 1] is smaller and the divisor is not zero.
    return y[k - 1] + (t - x[k - 1]) * (y[k] - y[k - 1]) / (x[k] - x[k - 1]);
}

bool VelorametricsPlotModel::addProfile(std::vector<double>& y, std::size_t offset, std::span<const double> profile) {
    // The offset is checked first so that the unsigned subtraction cannot wrap around.
    if (offset > y.size() || profile.size() > y.size() - offset) return false;
    double* target = y.data() + offset;
    for (std::size_t i = 0; i < profile.size(); ++i) target[i] += profile[i];
    return true;
}

} // namespace velorametrics
