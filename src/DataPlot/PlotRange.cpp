/*
 * Does the arithmetic and text handling for plot points and axis intervals: widening, merging,
 * tick spacing, unit prefixes, evenly spaced grids and parsing. Operations on a range return new
 * values and leave the range as it was, so they can be chained. Text that does not parse gives a
 * zero range, while a negative count, an index past 1 or an empty list for the unit choice stops
 * the program.
 */
#include "DataPlot/PlotRange.hpp"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include <fmt/format.h>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/NumberText.hpp"

namespace dataplot {

namespace detail {

double scaleAmplitudeForOptimumUnit(const std::vector<double>& values, std::string& unit) {
    if (values.empty()) platform::fatalError("scaleAmplitudeForOptimumUnit needs at least one value");
    double m = values.front();
    for (double v : values)
        if (v > m) m = v;
    // Rounding up and taking 1 off puts an exact power of ten in the lower step: 1500 gives
    // ceil(3.18) - 1 = 3, so "k" and a factor of 0.001, while 100 gives 1 and no prefix. A maximum
    // of 0 gives minus infinity and ends at "f".
    const double k = std::ceil(std::log10(std::abs(m))) - 1;
    int exponent;
    if (k >= 5) unit = "M", exponent = 6;
    else if (k >= 2) unit = "k", exponent = 3;
    else if (k >= 0) unit = "", exponent = 0;
    else if (k >= -3) unit = "m", exponent = -3;
    else if (k >= -6) unit = "\u00b5", exponent = -6;
    else if (k >= -9) unit = "n", exponent = -9;
    else if (k >= -12) unit = "p", exponent = -12;
    else unit = "f", exponent = -15;
    return std::pow(10.0, -exponent);
}

} // namespace detail

namespace {

std::string pairText(double a, double b) {
    return "(" + platform::numberText(a) + ", " + platform::numberText(b) + ")";
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A double by the C library's rules in the C locale; the whole text must be read.
std::optional<double> readDouble(std::string_view piece) {
    // Created once and kept for the life of the program. With a fixed locale "1.5" reads the same
    // even where the user's decimal sign is a comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // The copy supplies the terminating null that strtod_l needs. Trimming matters at the back,
    // since strtod_l skips leading white space only and the end check would reject "3 ".
    const std::string text(trimmed(piece));
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::optional<PlotPoint> PlotPoint::from(const std::vector<double>& a) {
    if (a.size() < 2) return std::nullopt;
    return PlotPoint(a[0], a[1]);
}

std::string PlotPoint::description() const { return pairText(x, y); }

void PlotPoint::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // The keys must stay the same as in decode, or encoded points can no longer be read.
    c.encode("x", x);
    c.encode("y", y);
}

PlotPoint PlotPoint::decode(platform::Decoder& decoder) {
    auto c = decoder.container();
    const double x = c.decode<double>("x");
    const double y = c.decode<double>("y");
    return {x, y};
}

PlotRange::PlotRange(const std::vector<double>& a) {
    if (a.size() >= 2) x0 = a[0], x1 = a[1];
}

PlotRange::PlotRange(const std::vector<float>& a) {
    if (a.size() >= 2) x0 = static_cast<double>(a[0]), x1 = static_cast<double>(a[1]);
}

PlotRange::PlotRange(const PlotRange& r, double upper, double lower) {
    // Equal bounds have no length to take a margin from, so upper and lower are not used here.
    if (r.x0 == r.x1) {
        x0 = 0.9 * r.x0;
        x1 = 1.4 * r.x0;
    } else {
        // A twentieth of the signed length: (0, 10) with both factors 1 becomes (-0.5, 10.5). A
        // descending (10, 0) has m = -0.5 and becomes (10.5, -0.5), so it also widens outward.
        const double m = (r.x1 - r.x0) / 20;
        x0 = r.x0 - lower * m;
        x1 = r.x1 + upper * m;
    }
}

PlotRange PlotRange::fromStringLiteral(std::string_view literal) {
    std::string_view text = trimmed(literal);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    // Split once at the first comma after a non-empty piece; empty pieces are dropped.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // ",3,4" skips the empty first piece and gives "3" and "4". In "3,4,5" the second piece is
    // "4,5", which readDouble rejects, so the result is (0, 0).
    while (start < text.size() && pieces.empty()) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) break;
        if (comma > start) pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    if (pieces.size() != 2) return {};
    const auto a = readDouble(pieces[0]);
    const auto b = readDouble(pieces[1]);
    if (!a || !b) return {};
    return {*a, *b};
}

PlotRange PlotRange::getRange(const std::vector<double>& values, bool isLog) {
    if (values.size() < 2) {
        // Data values on both scales; the logarithmic range of one value v spans v/2 to 2v.
        if (!isLog) return {0.0, 1.0};
        const double v = values.empty() ? 1.0 : values.front();
        return {v / 2, 2 * v};
    }
    double smallest = values.front(), largest = values.front();
    for (double v : values) {
        if (v < smallest) smallest = v;
        if (largest < v) largest = v;
    }
    if (!isLog) return {0.9 * smallest, 1.1 * largest};
    // Needs values above 0. For 1 and 100 the logarithms are 0 and 2, so d = 0.1 and the range is
    // about (0.79, 126).
    const double l0 = std::log10(smallest), l1 = std::log10(largest);
    const double d = 0.05 * (l1 - l0);
    return {std::pow(10.0, l0 - d), std::pow(10.0, l1 + d)};
}

bool PlotRange::isFinite() const { return std::isfinite(x0) && std::isfinite(x1); }

PlotRange PlotRange::sorted() const {
    // Both comparisons are false when a bound is NaN, and the result is then x0 twice.
    return {x1 < x0 ? x1 : x0, x0 <= x1 ? x1 : x0};
}

PlotRange PlotRange::merge(const PlotRange& o) const {
    // Treats x0 as the lower and x1 as the upper bound of both ranges: (1, 5) with (0, 3) gives
    // (0, 5). A NaN bound in o leaves the own bound in place.
    return {o.x0 < x0 ? o.x0 : x0, x1 <= o.x1 ? o.x1 : x1};
}

PlotRange PlotRange::log() const { return {std::log(x0), std::log(x1)}; }
PlotRange PlotRange::log10() const { return {std::log10(x0), std::log10(x1)}; }

PlotRange::FloatTriple PlotRange::float_() const {
    // The length is taken in double and then narrowed, so it can differ from the difference of the
    // two floats.
    return {static_cast<float>(x0), static_cast<float>(x1), static_cast<float>(length())};
}

double PlotRange::value(std::uint64_t index) const {
    if (index == 0) return x0;
    if (index == 1) return x1;
    platform::fatalError("Index out of bounds");
}

double PlotRange::optimumIntervalLength(double scale) const {
    // The width, and so the interval returned, is in scaled units. It must be positive, as the
    // logarithm of a negative width is NaN.
    const double w = (x1 - x0) * scale;
    const double e = std::log10(w);
    double p = std::pow(10.0, e > 0 ? std::floor(e) : std::ceil(e));
    // Below 1 the power rounds up, so that a width of 0.1 to 0.4 of it (0.14, or areas of
    // 1.4e-9 V·s) would get one interval longer than half the axis and a single tick: such a
    // width takes the next lower power.
    if (w / p < 0.4) p /= 10;
    // A width of 50 has p = 10 and r = 5, giving 10; 30 has r = 3, giving 5; 10 has r = 1, giving
    // 2. A width of 0.14 starts with p = 1, drops to 0.1 and gives 0.02.
    const double r = w / p;
    if (r > 4) return p;
    if (r > 1.5) return 0.5 * p;
    return 0.2 * p;
}

float PlotRange::optimumIntervalLength(float scale) const {
    return static_cast<float>(optimumIntervalLength(static_cast<double>(scale)));
}

double PlotRange::optimumScale(std::string& unit) const {
    return detail::scaleAmplitudeForOptimumUnit({x0, x1}, unit);
}

std::vector<double> PlotRange::grid(std::int64_t count) const {
    // Must come before the reserve, where a negative count would turn into a huge unsigned size.
    if (count < 0) platform::fatalError("grid(count:) needs a count of at least 0");
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(count));
    if (count == 1) values.push_back(x0);
    if (count < 2) return values;
    const double step = (x1 - x0) / static_cast<double>(count - 1);
    // Each value is computed from its index, so rounding errors do not add up along the grid.
    // Counts below 2 have already returned, which keeps the divisor count - 1 above 0.
    for (std::int64_t i = 0; i < count; ++i) values.push_back(step * static_cast<double>(i) + x0);
    return values;
}

std::vector<double> PlotRange::logGrid(std::int64_t count) const {
    if (count < 0) platform::fatalError("logGrid(count:) needs a count of at least 0");
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(count));
    // Both bounds must be above 0 for finite logarithms. From 1 to 100 with a count of 3, the
    // equal steps in logarithm give 1, 10 and 100, up to rounding.
    const double l0 = std::log(x0), l1 = std::log(x1);
    if (count == 1) values.push_back(std::exp(l0));
    if (count < 2) return values;
    const double step = (l1 - l0) / static_cast<double>(count - 1);
    for (std::int64_t i = 0; i < count; ++i) values.push_back(std::exp(l0 + step * static_cast<double>(i)));
    return values;
}

std::string PlotRange::description() const { return pairText(x0, x1); }

} // namespace dataplot
