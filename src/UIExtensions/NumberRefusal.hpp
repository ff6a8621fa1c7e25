#pragma once

// What a number field says when it refuses a typed text that is no finite number of its range
// ("NaN", "inf", "1e39" for a float column, "-5 mm" for a length): the field keeps its value and
// says so at once, in words beneath it that stay until its next entry (a tooltip alone would go
// with the next key press or Tab), rather than store a value the database refuses or keeps as
// infinity, or a length no instrument has. The words stay on the field (property
// "numberRefusal") until its next accepted entry. Main thread.
//
//     const auto range = NumberRange::positive();
//     if (const auto value = formatter.number(text); value && range.holds(*value)) {
//         clearNumberRefusal(field); store(*value);
//     } else sayNumberRefused(field, typed, range);

#include <functional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QString;

namespace uiextensions {

/// The values a field's quantity can physically take, and how the refusal names them.
struct NumberRange {
    /// Whether a finite value is in the range; none: every finite value is.
    std::function<bool(double)> contains;
    /// "a positive finite number"; empty: the words for a field of no named range.
    std::string words;

    bool holds(double value) const;
    /// More than 0.
    static NumberRange positive();
    /// More than 0 and at most `maximum`, the largest value the quantity physically takes (a
    /// drift length of 10³⁹ mm is no instrument's); `words` name the range ("a positive length of
    /// at most 1 km").
    static NumberRange positiveUpTo(double maximum, std::string words);
    /// 0 or more.
    static NumberRange notNegative();
    /// From `low` to `high`, both included; `words` name the range, by default "a number from
    /// `low` to `high`".
    static NumberRange between(double low, double high, std::string words = {});
    /// 0, where it stands for a value not known or none, or from `low` to `high`, both included:
    /// a density of 10⁻³⁰⁰ kg/m³ is no substance's, though 0 says the density is not known.
    static NumberRange zeroOrBetween(double low, double high, std::string words);
};

/// "“NaN” is not a finite number in this field's range, so the value was kept."; with a named
/// range "“-5 mm” is not a positive finite number, so the value was kept."
std::string refusedNumberText(std::string_view typed, const NumberRange& range = {});
/// Says the refusal at the field.
void sayNumberRefused(QLineEdit* field, const QString& typed, const NumberRange& range = {});
/// Forgets a refusal said before (an accepted entry).
void clearNumberRefusal(QLineEdit* field);
/// The refusal the field says now; empty when none.
QString numberRefusal(const QLineEdit* field);
/// The words beneath the field while they are shown; none otherwise.
QLabel* numberRefusalLabel(const QLineEdit* field);

} // namespace uiextensions
