#pragma once

// The two small values every plot passes around: a point of a plot and the interval of one axis.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/CodingContainers.hpp"

namespace dataplot {

/// A point of a plot, in data units (or normalised units where its user says so).
struct PlotPoint {
    double x = 0;
    double y = 0;

    PlotPoint() = default;
    PlotPoint(double x, double y) : x(x), y(y) {}
    PlotPoint(double x, float y) : x(x), y(static_cast<double>(y)) {}
    /// (a[0], a[1]); nothing for fewer than two elements.
    static std::optional<PlotPoint> from(const std::vector<double>& a);

    PlotPoint setX(double v) const { return {v, y}; }
    PlotPoint setY(double v) const { return {x, v}; }
    /// Moves only the abscissa.
    PlotPoint shift(double d) const { return {x + d, y}; }
    std::vector<double> toArray() const { return {x, y}; }
    float yFloat() const { return static_cast<float>(y); }

    /// "(1.0, 2.5)".
    std::string description() const;
    std::string debugDescription() const { return description(); }

    void encode(platform::Encoder& encoder) const;
    static PlotPoint decode(platform::Decoder& decoder);

    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

/// The interval of one axis. Nothing ties the bounds: x0 may exceed x1, either may be infinite
/// or NaN; `sorted()` gives an ordered range.
struct PlotRange {
    double x0 = 0;
    double x1 = 0;

    PlotRange() = default;
    PlotRange(double x0, double x1) : x0(x0), x1(x1) {}
    PlotRange(float x0, float x1) : x0(static_cast<double>(x0)), x1(static_cast<double>(x1)) {}
    /// (a[0], a[1]); (0, 0) for fewer than two elements.
    explicit PlotRange(const std::vector<double>& a);
    explicit PlotRange(const std::vector<float>& a);
    /// `r` widened by margins of 5 % of its signed length, scaled by `upper` beyond x1 and by
    /// `lower` below x0; equal bounds a give (0.9 a, 1.4 a).
    PlotRange(const PlotRange& r, double upper, double lower);
    /// The parse of a literal such as "[3, 4]" or "3,4"; (0, 0) when it does not parse.
    static PlotRange fromStringLiteral(std::string_view text);
    /// The data range of a list: (0.9 min, 1.1 max), or on a logarithmic scale the extremes
    /// widened by 5 % of their decimal-logarithmic span.
    static PlotRange getRange(const std::vector<double>& values, bool isLog);

    PlotRange setX0(double v) const { return {v, x1}; }
    PlotRange setX1(double v) const { return {x0, v}; }
    double length() const { return x1 - x0; }
    bool isEmpty() const { return x0 == x1; }
    bool isFinite() const;
    bool isInside(double v) const { return x0 <= v && !(v > x1); }
    bool isInside(float v) const { return isInside(static_cast<double>(v)); }
    PlotRange sorted() const;
    PlotRange merge(const PlotRange& o) const;
    PlotRange scale(double f) const { return {f * x0, f * x1}; }
    PlotRange scale(float f) const { return scale(static_cast<double>(f)); }
    PlotRange shift(double d) const { return {x0 + d, x1 + d}; }
    PlotRange shift(float d) const { return shift(static_cast<double>(d)); }
    PlotRange expand(double d) const { return {x0 - d, x1 + d}; }
    PlotRange log() const;
    PlotRange log10() const;
    PlotRange optimum() const { return optimum(1.0, 1.0); }
    PlotRange optimum(double upper, double lower) const { return PlotRange(*this, upper, lower); }
    std::vector<double> toArray() const { return {x0, x1}; }
    std::vector<float> toFloatArray() const { return {static_cast<float>(x0), static_cast<float>(x1)}; }

    struct FloatTriple {
        float x0, x1, length;
    };
    FloatTriple float_() const;

    /// x0 for 0, x1 for 1; any other index stops the program ("Index out of bounds").
    double value(std::uint64_t index) const;
    double value(std::uint64_t index, double scale) const { return value(index) * scale; }
    double value(std::uint64_t index, float scale) const { return value(index, static_cast<double>(scale)); }

    /// A tick interval for the axis: 1, 2 or 5 times a power of ten.
    double optimumIntervalLength(double scale) const;
    float optimumIntervalLength(float scale) const;
    /// The factor that shows the bounds with an SI prefix; the prefix goes into `unit`.
    double optimumScale(std::string& unit) const;

    /// `count` values evenly spaced from x0 to x1; one value is x0.
    std::vector<double> grid(std::int64_t count) const;
    /// `count` values from x0 to x1 evenly spaced in logarithm; one value is x0.
    std::vector<double> logGrid(std::int64_t count) const;

    /// "(0.5, 100.0)".
    std::string description() const;
    std::string debugDescription() const { return description(); }

    friend bool operator==(const PlotRange&, const PlotRange&) = default;
};

namespace detail {
/// Picks an SI prefix for the largest value of a list (not empty) and gives the factor that
/// shows values with it.
double scaleAmplitudeForOptimumUnit(const std::vector<double>& values, std::string& unit);
} // namespace detail

} // namespace dataplot
