#pragma once

// The values a spectrometer, a spectrum and a line can physically have, in the units the
// project stores (metres, seconds, volts), and the words that name them when a field refuses a
// value outside. A value just above 0 is no instrument's either: a drift length of 10⁻³⁰⁰ mm or a
// detector response of 10⁻³⁰⁰ ns puts every line at time 0 and collapses the spectrum, a voltage
// that small sends every flight time beyond any detector's record.

#include <cmath>

namespace velorametrics {

struct QuantityRange {
    double low;
    double high;
    /// 0 stands for "none" (a line shape without that tail), besides the range itself.
    bool takesZero;
    /// The words after "is not", naming the range in the unit its field shows.
    const char* words;

    bool holds(double value) const {
        return std::isfinite(value) && ((takesZero && value == 0) || (value >= low && value <= high));
    }
};

namespace quantityranges {

// The shortest flight tube of a miniature time-of-flight spectrometer is some centimetres, the
// longest linear one some tens of metres.
inline constexpr QuantityRange driftLength{0.01, 100, false, "a length from 10 mm to 100 m"};
// Acceleration, reflectron and reference voltages of time-of-flight spectrometers lie between a
// few volts and some tens of kilovolts.
inline constexpr QuantityRange voltage{1, 1e5, false, "a voltage from 1 V to 100 kV"};
// The fastest detectors answer within some picoseconds, the slowest charge amplifiers within
// microseconds.
inline constexpr QuantityRange detectorResponse{1e-11, 1e-5, false, "a time from 0.01 ns to 10 \u00B5s"};
// The flight time of one mass unit: 10 mm at 100 kV take about 2 ns, 100 m at 1 V some
// milliseconds.
inline constexpr QuantityRange stretchParameter{1e-9, 1e-2, false, "a time from 1 ns to 10 ms"};
// Mass over line width: no spectrometer separates less than its own masses, none more than the
// finest (10⁶ to 10⁷).
inline constexpr QuantityRange massResolution{1, 1e7, false, "a resolution from 1 to 10\u2077"};
// An impact plasma is some electronvolts hot: from 0.01 eV (about 100 K) to 10 keV.
inline constexpr QuantityRange plasmaTemperature{0.01, 1e4, false, "a temperature from 0.01 eV to 10 keV"};
// The retention and decay times that widen a line's tails: none, or from a picosecond to a
// millisecond, far beyond the microseconds a flight takes.
inline constexpr QuantityRange tailTime{1e-12, 1e-3, true, "a time of 0 or from 0.001 ns to 1 ms"};
// The weight of one tail of a line against the other.
inline constexpr QuantityRange mixing{0, 1, false, "a mixing weight from 0 to 1"};
// The plot's baseline is 1 / range on a logarithmic axis: at least one decade, at most what
// twelve decades of a detector's amplitudes hold.
inline constexpr QuantityRange dynamicRange{10, 1e12, false, "a dynamic range from 10 to 10\u00B9\u00B2"};
// The least abundance of an isotope shown: none, or a share down to the twelve decades of the
// dynamic range, as it is the plot's baseline when the plot is not held to that range.
inline constexpr QuantityRange minimumAbundance{1e-12, 1, true, "an abundance of 0 or from 10\u207B\u00B9\u00B2 to 1"};
// A line's height is a share of the tallest line of its spectrum: a taller line is the tallest
// itself, of height 1.
inline constexpr QuantityRange lineHeight{0, 1, false, "a height from 0 to 1, the spectrum's tallest line"};
// Impact speeds, km/s: none, or from a water beam's metres per second to far beyond the fastest
// meteoroid's 72 km/s.
inline constexpr QuantityRange impactSpeed{0.001, 1000, true, "a speed of 0 or from 0.001 km/s to 1000 km/s"};

} // namespace quantityranges

} // namespace velorametrics
