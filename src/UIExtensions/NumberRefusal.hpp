#pragma once

// What a number field says when it refuses a typed text that is no finite number of its range
// ("NaN", "inf", "1e39" for a float column): the field keeps its value and says so at once, in a
// balloon beneath it, rather than store a value the database refuses or keeps as infinity. The
// words stay on the field (property "numberRefusal") until its next accepted entry. Main thread.
//
//     if (const auto value = formatter.number(text)) { clearNumberRefusal(field); store(*value); }
//     else sayNumberRefused(field, typed);

#include <string>
#include <string_view>

class QLineEdit;
class QString;

namespace uiextensions {

/// "“NaN” is not a finite number in this field's range, so the value was kept."
std::string refusedNumberText(std::string_view typed);
/// Says the refusal at the field.
void sayNumberRefused(QLineEdit* field, const QString& typed);
/// Forgets a refusal said before (an accepted entry).
void clearNumberRefusal(QLineEdit* field);
/// The refusal the field says now; empty when none.
QString numberRefusal(const QLineEdit* field);

} // namespace uiextensions
