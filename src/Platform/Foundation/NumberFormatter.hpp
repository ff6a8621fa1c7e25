#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The number notation of a locale (only what number texts need).
class Locale {
public:
    /// An identifier such as "en_CA", "EN_CA", "de-DE" or "fr_FR.UTF-8".
    explicit Locale(std::string_view identifier = "en_US_POSIX");

    /// The user's locale from LC_ALL, LC_NUMERIC or LANG ("en_US_POSIX" for C and POSIX).
    static Locale current();

    /// Normalised identifier: language in lower case, region in upper case ("en_CA").
    const std::string& identifier() const noexcept { return identifier_; }
    const std::string& decimalSeparator() const noexcept { return decimalSeparator_; }

    bool operator==(const Locale& other) const noexcept { return identifier_ == other.identifier_; }

private:
    std::string identifier_;
    std::string decimalSeparator_;
};

/// Writes and reads plain numbers (no grouping) the way the platform's number formatter does:
/// either rounded to significant digits or to a fixed range of fraction digits, half to even.
class NumberFormatter {
public:
    Locale locale = Locale::current();

    /// Round to significant digits (fraction digits then only cap when set explicitly).
    bool usesSignificantDigits = false;
    int minimumSignificantDigits = 1;
    int maximumSignificantDigits = 6;

    int minimumIntegerDigits = 1;
    int minimumFractionDigits = 0;
    /// Unset: no cap with significant digits, no fraction digits otherwise.
    std::optional<int> maximumFractionDigits;

    /// Scales a value before it is written and after it is read (1e9 shows seconds as ns).
    std::optional<double> multiplier;
    /// Scientific notation: the digits rules apply to the mantissa (1 ≤ |m| < 10), followed by
    /// "E" and the decimal exponent ("1.5E-3"); reading accepts any exponent form.
    bool scientific = false;

    /// False: a whole number that refuses a fraction when reading ("2" reads, "2.5" does not).
    bool allowsFloats = true;

    /// Literal texts written before and after the digits (the sign goes first).
    std::string positivePrefix;
    std::string positiveSuffix;
    /// Sets prefix and suffix from a pattern such as "# ns": the texts around the "#".
    void setPositiveFormat(std::string_view pattern);

    /// The text of a value; "NaN" for not-a-number, "∞"/"-∞" for infinities.
    std::optional<std::string> string(double value) const;

    /// The value of a whole text (sign, digits, the locale's decimal separator, exponent); none otherwise.
    std::optional<double> number(std::string_view text) const;
};

/// The formatter's text of `value`, with as many more significant digits as it takes to read
/// back as `value` (at most 17): 0.5 mm through a formatter of whole millimetres is "0.5 mm", not
/// "0 mm", a text that reads as another value. A value the formatter shows exactly keeps the
/// formatter's own text ("811 mm", "10.0 ns"). A read-back within a few units in the last place
/// counts as the value (a multiplier's rounding is no other value), and so does one that gives
/// the same float for a value that is a float.
std::optional<std::string> exactString(const NumberFormatter& formatter, double value);

} // namespace platform
