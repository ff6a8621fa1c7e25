#include "Platform/Foundation/NumberFormatter.hpp"

#include <cstdio>
#include <cstring>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

namespace platform {

namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    for (auto& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}
std::string upper(std::string_view text) {
    std::string result(text);
    for (auto& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

/// Languages whose decimal separator is a comma.
constexpr std::array<std::string_view, 44> commaLanguages{
    "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi", "fo",
    "fr", "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky", "lt", "lv", "mk", "nb",
    "nl", "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr", "sv", "tr", "uk"};

/// Regions that use a point although their language usually takes a comma.
bool pointRegion(std::string_view language, std::string_view region) {
    if (language == "de" || language == "it") return region == "CH" || region == "LI";
    if (language == "es") return region == "MX" || region == "US" || region == "PR" || region == "GT" ||
                                 region == "DO" || region == "HN" || region == "NI" || region == "PA" ||
                                 region == "SV";
    return false;
}

/// A finite non-negative value as decimal digits and the position of the decimal point
/// (number of digits before it), from the shortest text that reads back as the same double.
struct Decimal {
    std::string digits;  // no leading zeros unless the value is zero
    int point = 0;
};

Decimal decimalOf(double magnitude) {
    const std::string text = fmt::format("{}", magnitude);  // shortest text that reads back the same
    const auto e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    const int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
    const auto dot = mantissa.find('.');
    Decimal d;
    for (char c : mantissa)
        if (c != '.') d.digits += c;
    d.point = static_cast<int>(dot == std::string::npos ? mantissa.size() : dot) + exponent;
    // Leading zeros move the point; trailing zeros carry no precision.
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) return Decimal{"0", 1};
    d.digits.erase(0, first);
    d.point -= static_cast<int>(first);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

/// Keeps `keep` digits (counted from the first digit), rounding half to even.
void roundDigits(Decimal& d, int keep) {
    if (keep < 0) {
        d.digits = "0";
        d.point = 1;
        return;
    }
    if (static_cast<std::size_t>(keep) >= d.digits.size()) return;
    const char next = d.digits[static_cast<std::size_t>(keep)];
    const bool restNonZero = d.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
    const char last = keep > 0 ? d.digits[static_cast<std::size_t>(keep) - 1] : '0';
    const bool up = next > '5' || (next == '5' && (restNonZero || (last - '0') % 2 == 1));
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0)
            ++d.digits[static_cast<std::size_t>(i)];
        else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty() || d.digits.find_first_not_of('0') == std::string::npos) {
        d.digits = "0";
        d.point = 1;
    }
}

/// Rounds to at most `fractionDigits` digits after the point.
void roundFraction(Decimal& d, int fractionDigits) { roundDigits(d, d.point + fractionDigits); }

} // namespace

Locale::Locale(std::string_view identifier) {
    std::string_view id = identifier.substr(0, identifier.find_first_of(".@"));
    const auto separator = id.find_first_of("_-");
    const std::string language = lower(id.substr(0, separator));
    std::string region = separator == std::string_view::npos ? std::string() : upper(id.substr(separator + 1));
    if (language.empty() || language == "c" || language == "posix") {
        identifier_ = "en_US_POSIX";
        decimalSeparator_ = ".";
        return;
    }
    identifier_ = region.empty() ? language : language + "_" + region;
    const bool comma = std::find(commaLanguages.begin(), commaLanguages.end(), language) != commaLanguages.end();
    decimalSeparator_ = comma && !pointRegion(language, region) ? "," : ".";
}

Locale Locale::current() {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return Locale(value);
    }
    return Locale("en_US_POSIX");
}

void NumberFormatter::setPositiveFormat(std::string_view pattern) {
    const auto first = pattern.find_first_of("#0");
    if (first == std::string_view::npos) {
        positivePrefix = std::string(pattern);
        positiveSuffix.clear();
        return;
    }
    // The number part is the run of "#0.," from its first digit placeholder; zeros before the
    // decimal point are required integer digits, placeholders after it fraction digits
    // ("#0.##": at least one integer digit, at most two fraction digits). A bare "#" keeps the
    // digit settings as they are.
    auto last = pattern.find_first_not_of("#0.,", first);
    if (last == std::string_view::npos) last = pattern.size();
    const auto number = pattern.substr(first, last - first);
    positivePrefix = std::string(pattern.substr(0, first));
    positiveSuffix = std::string(pattern.substr(last));
    if (number.find_first_of("0.") == std::string_view::npos) return;
    const auto point = number.find('.');
    const auto integer = number.substr(0, point);
    minimumIntegerDigits = static_cast<int>(std::count(integer.begin(), integer.end(), '0'));
    if (point == std::string_view::npos) {
        minimumFractionDigits = 0;
        maximumFractionDigits = 0;
        return;
    }
    const auto fraction = number.substr(point + 1);
    minimumFractionDigits = static_cast<int>(std::count(fraction.begin(), fraction.end(), '0'));
    maximumFractionDigits = static_cast<int>(fraction.size());
}

std::optional<std::string> NumberFormatter::string(double value) const {
    if (multiplier) value *= *multiplier;
    if (std::isnan(value)) return std::string("NaN");
    if (std::isinf(value)) return std::string(value < 0 ? "-∞" : "∞");
    if (scientific) {
        // The mantissa is taken from the value's decimal digits, not by dividing by a power of
        // ten: that power is no double below about 1e-308, so a subnormal value came out as
        // "10.0198E-321" or, for the smallest ones, "∞".
        Decimal d = decimalOf(std::abs(value));
        int exponent = 0;
        std::string mantissaText = "0";
        if (d.digits != "0") {
            // The exponent after rounding, so 9.9999999 with 6 digits reads "1E1", not "10E0".
            Decimal rounded = d;
            const int precision = usesSignificantDigits ? std::max(1, maximumSignificantDigits) - 1
                                                        : std::max(maximumFractionDigits.value_or(0), minimumFractionDigits);
            roundDigits(rounded, std::min(precision, 30) + 1);
            exponent = rounded.point - 1;
            // The digits with the point moved by the exponent: one before it, or "0." and one
            // zero when rounding carried into a new digit (0.99999999 for 9.9999999).
            const int shift = d.point - exponent;
            mantissaText = shift > 0 ? d.digits.substr(0, 1) + "." + d.digits.substr(1) : "0." + d.digits;
        }
        double mantissaValue = 0;
        std::from_chars(mantissaText.data(), mantissaText.data() + mantissaText.size(), mantissaValue);
        NumberFormatter mantissa = *this;
        mantissa.scientific = false;
        mantissa.multiplier.reset();
        mantissa.positiveSuffix = "E" + std::to_string(exponent) + positiveSuffix;
        return mantissa.string(std::signbit(value) ? -mantissaValue : mantissaValue);
    }

    Decimal d = decimalOf(std::abs(value));
    int minimumFraction = minimumFractionDigits;
    if (usesSignificantDigits) {
        roundDigits(d, std::max(1, maximumSignificantDigits));
        if (maximumFractionDigits) roundFraction(d, std::max(0, *maximumFractionDigits));
        // Trailing zeros up to the minimum count of significant digits.
        if (d.digits != "0") {
            const int shown = std::max<int>(static_cast<int>(d.digits.size()), minimumSignificantDigits);
            minimumFraction = std::max(0, shown - d.point);
        } else {
            minimumFraction = std::max(0, minimumSignificantDigits - 1);
        }
        if (maximumFractionDigits) minimumFraction = std::min(minimumFraction, *maximumFractionDigits);
    } else {
        const int maximum = std::max(maximumFractionDigits.value_or(0), minimumFractionDigits);
        roundFraction(d, maximum);
    }

    std::string integerPart, fractionPart;
    for (int i = 0; i < d.point; ++i)
        integerPart += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
    for (int i = std::max(0, d.point); i < static_cast<int>(d.digits.size()); ++i)
        fractionPart += d.digits[static_cast<std::size_t>(i)];
    if (d.point < 0 && d.digits != "0") fractionPart.insert(0, static_cast<std::size_t>(-d.point), '0');
    if (d.digits == "0") {
        integerPart.clear();
        fractionPart.clear();
    }
    while (static_cast<int>(integerPart.size()) < minimumIntegerDigits) integerPart.insert(0, 1, '0');
    while (static_cast<int>(fractionPart.size()) < minimumFraction) fractionPart += '0';
    // A number shows at least one digit: zero under a pattern without integer digits is "0".
    if (integerPart.empty() && fractionPart.empty()) integerPart = "0";

    std::string text = std::signbit(value) ? "-" : "";
    text += positivePrefix;
    text += integerPart;
    if (!fractionPart.empty()) text += locale.decimalSeparator() + fractionPart;
    text += positiveSuffix;
    return text;
}

std::optional<double> NumberFormatter::number(std::string_view text) const {
    std::string normalised;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') normalised += '-';
        ++i;
    }
    // Prefix and suffix are optional when reading, so a bare number is accepted too.
    if (!positivePrefix.empty() && text.substr(i, positivePrefix.size()) == positivePrefix) i += positivePrefix.size();
    if (!positiveSuffix.empty() && text.size() >= i + positiveSuffix.size() && text.ends_with(positiveSuffix))
        text.remove_suffix(positiveSuffix.size());
    const std::string& separator = locale.decimalSeparator();
    bool digits = false, point = false, exponent = false;
    while (i < text.size()) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            normalised += c;
            digits = true;
            ++i;
        } else if (!point && !exponent && text.substr(i, separator.size()) == separator) {
            normalised += '.';
            point = true;
            i += separator.size();
        } else if (digits && !exponent && (c == 'e' || c == 'E')) {
            normalised += 'e';
            exponent = true;
            digits = false;
            ++i;
            if (i < text.size() && (text[i] == '-' || text[i] == '+')) normalised += text[i++];
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    double result = 0;
    const auto [end, error] = std::from_chars(normalised.data(), normalised.data() + normalised.size(), result);
    if (error != std::errc() || end != normalised.data() + normalised.size()) return std::nullopt;
    // The text as typed must be whole, whatever the multiplier makes of it.
    if (!allowsFloats && !(std::isfinite(result) && std::trunc(result) == result)) return std::nullopt;
    if (multiplier && *multiplier != 0) result /= *multiplier;
    // No field takes a value that is no finite number ("NaN" is what `string` writes for one).
    if (!std::isfinite(result)) return std::nullopt;
    // "-0" is the number 0: kept with its sign it would show as "-0.0 ns" and pass as 0 or more.
    return result == 0 ? 0.0 : result;
}

namespace {
bool readsAs(const NumberFormatter& reader, const std::string& text, double value) {
    const auto read = reader.number(text);
    if (!read) return false;
    const double scale = std::max(std::abs(*read), std::abs(value));
    if (std::abs(*read - value) <= 4 * std::numeric_limits<double>::epsilon() * scale) return true;
    // A value kept in single precision (a float column) reads back as that float: 0.917f is
    // "0.917", not its seventeen digits as a double.
    const bool single = std::abs(value) <= std::numeric_limits<float>::max() &&
                        static_cast<double>(static_cast<float>(value)) == value;
    return single && std::abs(*read) <= std::numeric_limits<float>::max() &&
           static_cast<float>(*read) == static_cast<float>(value);
}
} // namespace

std::optional<std::string> exactString(const NumberFormatter& formatter, double value) {
    auto text = formatter.string(value);
    if (!text || !std::isfinite(value) || value == 0) return text;
    // Read back as a number with a fraction: a whole-number field's value may have one.
    NumberFormatter reader = formatter;
    reader.allowsFloats = true;
    if (readsAs(reader, *text, value)) return text;
    NumberFormatter more = formatter;
    more.usesSignificantDigits = true;
    more.maximumFractionDigits.reset();
    more.minimumSignificantDigits = 1;
    // Never fewer digits than the formatter showed: only as many more as the value needs.
    const int first = formatter.usesSignificantDigits ? formatter.maximumSignificantDigits + 1 : 1;
    for (int digits = std::max(first, 1); digits <= 17; ++digits) {
        more.maximumSignificantDigits = digits;
        text = more.string(value);
        if (text && readsAs(reader, *text, value)) return text;
    }
    return text;
}

} // namespace platform
