/*
 * Converts spacecraft clock readings to ephemeris time and back through the toolkit's clock texts.
 * On the way out a reading is written as "partition/seconds:ticks", or with a point before the
 * ticks for Cassini, then encoded and converted; on the way back the partition is cut off and the
 * rest parsed into one number. The Julian day functions put jd2et or et2jd at the other end of
 * this chain. Splitting and parsing never leave a value to an undefined integer conversion.
 */
#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "Spice/Spice.hpp"
#include "Spice/Time/EventTime.hpp"
#include "Spice/Time/TimeSupport.hpp"

namespace spice {

namespace {

// Exactly representable as a double, while the largest 64-bit integer is not. The range checks
// therefore refuse values equal to it but admit its negative, which does fit.
constexpr double int64Limit = 9223372036854775808.0; // 2^63


// Cassini's clock value is "seconds.ticks" read as one decimal number, the ticks field three
// digits wide. It is written back with all three digits: a shortest form would turn 80 ticks
// (".080" read as .08) into 8.
std::string cassiniText(double value) { return fmt::format("{:.3f}", value); }

// The whole text as one decimal number, or nothing.
std::optional<double> wholeNumber(std::string_view text) {
    // std::from_chars ignores the locale and accepts neither leading white space nor a plus sign.
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters refuse the text as a whole: "12.5x" gives nothing, not 12.5.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The toolkit converts only encoded ticks to ephemeris time, so the text takes two steps, both for
// the same spacecraft.
double encodeAndConvert(SpiceObject sc, const std::string& text) {
    const double ticks = Spice::scencd(naifID(sc), text);
    return Spice::sct2e(naifID(sc), ticks);
}

} // namespace

std::optional<std::pair<std::int64_t, std::int64_t>> EventTime::splitClock(double value, double unit) {
    const double whole = std::floor(value);
    // Casting a double outside the integer's range is undefined, so both parts are checked before
    // the casts. The second check also catches a unit of 0, which makes the quotient infinite or
    // not a number.
    if (!std::isfinite(whole) || whole < -int64Limit || whole >= int64Limit) return std::nullopt;
    const double fraction = std::round((value - std::trunc(value)) / unit);
    if (!std::isfinite(fraction) || fraction < -int64Limit || fraction >= int64Limit) return std::nullopt;
    return std::pair{static_cast<std::int64_t>(whole), static_cast<std::int64_t>(fraction)};
}

double EventTime::sclk2et(double sclk, SpiceObject sc, std::int64_t partition, bool strip) {
    std::string text;
    if (sc == SpiceObject::cassini) {
        // strip has an effect for Cassini only: 1500000000.08 in partition 1 becomes
        // "1/1500000000.000" with it and "1/1500000000.080" without.
        if (strip) {
            const double truncated = std::trunc(sclk);
            if (!std::isfinite(truncated) || truncated < -int64Limit || truncated >= int64Limit)
                throw detail::conversionError(SpiceError::ErrorKind::timeConversionError,
                                      fmt::format("EventTime.sclk2et: the clock value {} has no whole seconds", sclk));
            text = fmt::format("{}/{}.000", partition, static_cast<std::int64_t>(truncated));
        } else {
            text = fmt::format("{}/{}", partition, cassiniText(sclk));
        }
    } else {
        // For the other spacecraft the part after the point is a fraction of a second, and
        // dividing by subsecondUnit turns it into a tick count.
        const auto split = splitClock(sclk, subsecondUnit);
        if (!split)
            throw detail::conversionError(SpiceError::ErrorKind::timeConversionError,
                                  fmt::format("EventTime.sclk2et: the clock value {} cannot be split into seconds and ticks", sclk));
        text = fmt::format("{}/{}:{}", partition, split->first, split->second);
    }
    return encodeAndConvert(sc, text);
}

double EventTime::sclk2et(std::int64_t seconds, std::int64_t ticks, std::int64_t partition, SpiceObject sc) {
    // The seconds are already whole here, so nothing has to be split: 100 seconds and 7 ticks in
    // partition 1 give "1/100:7" for a spacecraft other than Cassini.
    const std::string text = sc == SpiceObject::cassini ? fmt::format("{}/{}.000", partition, seconds)
                                                        : fmt::format("{}/{}:{}", partition, seconds, ticks);
    return encodeAndConvert(sc, text);
}

double EventTime::et2sclk(double et, SpiceObject sc) {
    auto text = Spice::sce2s(naifID(sc), et);
    if (!text) {
        detail::eventTimeLogger().error("Failed to convert et into sclk string");
        throw detail::conversionError(SpiceError::ErrorKind::timeConversionError, "et2sclk(_:sc:).541");
    }
    // Cuts off the partition and its slash, on the assumption that the partition has one digit:
    // "1/0100:064" leaves "0100:064". A text of two characters or fewer leaves nothing.
    const std::string rest = text->size() > 2 ? text->substr(2) : std::string();
    // A rest that is not one whole number gives 0 for Cassini, where the other spacecraft end in
    // an error.
    if (sc == SpiceObject::cassini) return wholeNumber(rest).value_or(0);
    std::vector<double> numbers;
    std::size_t start = 0;
    // Splits at the colons. Empty fields and fields that are not numbers are dropped, so a damaged
    // text shows up below as a count other than two. The loop ends because start moves past the
    // end of the text after the last field.
    while (start <= rest.size()) {
        const auto end = std::min(rest.find(':', start), rest.size());
        if (end > start)
            if (auto n = wholeNumber(std::string_view(rest).substr(start, end - start))) numbers.push_back(*n);
        start = end + 1;
    }
    // "0100:064" gives 100 + 64 * subsecondUnit, the form that splitClock takes apart.
    if (numbers.size() == 2) return numbers[0] + numbers[1] * subsecondUnit;
    detail::eventTimeLogger().error("Splitting {} at : did not result in two values!", rest);
    throw detail::conversionError(SpiceError::ErrorKind::failedStringConversion,
                          sc == SpiceObject::europa_clipper ? "et2sclk(_:sc:).556" : "et2sclk(_:sc:).567");
}

double EventTime::jd2sclk(double jd, SpiceObject sc) {
    double et;
    return jd2sclk(jd, sc, et);
}

double EventTime::jd2sclk(double jd, SpiceObject sc, double& et) {
    // Set before the clock conversion, so the caller has the ephemeris time even when et2sclk
    // throws.
    et = jd2et(jd);
    return et2sclk(et, sc);
}

double EventTime::sclk2jd(double sclk, SpiceObject sc) {
    double et;
    return sclk2jd(sclk, sc, et);
}

double EventTime::sclk2jd(double sclk, SpiceObject sc, double& et) {
    // Reads the clock value in partition 1 and keeps its ticks.
    et = sclk2et(sclk, sc, 1, false);
    return et2jd(et);
}

} // namespace spice
