#pragma once

#include "Platform/Foundation/Date.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Formats dates as text and reads them back, with a fixed pattern ("yyyy-MM-dd'T'HH:mm:ss") or with
/// date and time styles, in a chosen time zone and locale. Patterns use the Unicode date-field symbols
/// (as ICU and the desktop platforms do), so the same pattern gives the same text everywhere.
/// A formatter is shared between threads by reference: every call is serialised internally.
class DateFormatter {
public:
    enum class Style { none, shortStyle, mediumStyle, longStyle, fullStyle };

    /// Medium date and time styles, the process's default zone and locale, until changed.
    DateFormatter();
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    /// Sets a fixed pattern; it replaces the styles. An invalid pattern makes every later
    /// `string(from:)` return an empty text and every `date(from:)` return nothing.
    void setDateFormat(std::string pattern);
    /// The fixed pattern, or empty while the styles are in use.
    std::string dateFormat() const;
    void setDateStyle(Style style);
    void setTimeStyle(Style style);
    /// A zone identifier ("Europe/Berlin") or abbreviation ("UTC", "GMT"); false, and the zone
    /// unchanged, for a name the zone database does not know.
    bool setTimeZone(std::string_view name);
    std::string timeZone() const;
    /// A locale identifier such as "en_US_POSIX".
    void setLocale(std::string_view identifier);

    /// The text of `date`, empty when the pattern is invalid.
    std::string string(const Date& date) const;
    /// The date a whole text stands for, or nothing when the text does not match.
    std::optional<Date> date(std::string_view text) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform
