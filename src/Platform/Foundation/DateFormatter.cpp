/*
 * Formats and parses dates through an ICU formatter built on demand from stored settings. Setters
 * change a setting and mark the formatter stale; the next string() or date() call rebuilds it,
 * from the pattern if one is set and otherwise from the two styles. One mutex guards the settings
 * and the formatter together, and stays held while ICU formats or parses, since that work changes
 * the formatter's internal state.
 */
#include "Platform/Foundation/DateFormatter.hpp"

#include <mutex>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace platform {

namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
    case DateFormatter::Style::none: return icu::DateFormat::kNone;
    case DateFormatter::Style::shortStyle: return icu::DateFormat::kShort;
    case DateFormatter::Style::mediumStyle: return icu::DateFormat::kMedium;
    case DateFormatter::Style::longStyle: return icu::DateFormat::kLong;
    case DateFormatter::Style::fullStyle: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// ICU counts milliseconds since 1970.
constexpr double millisecondsPerSecond = 1000.0;

} // namespace

struct DateFormatter::State {
    mutable std::mutex mutex;
    std::string pattern;
    Style dateStyle = Style::mediumStyle;
    Style timeStyle = Style::mediumStyle;
    std::unique_ptr<icu::TimeZone> zone{icu::TimeZone::createDefault()};
    icu::Locale locale;
    // Built lazily after a change; null when the settings give no usable formatter.
    mutable std::unique_ptr<icu::DateFormat> format;
    mutable bool stale = true;

    // The caller must hold the mutex, because this const method may replace the formatter. The
    // pointer stays owned by the state and is valid only until the next rebuild.
    icu::DateFormat* formatter() const {
        if (stale) {
            // Cleared before building, so settings that yield no formatter are not tried again on
            // each call, only after another setter has run.
            stale = false;
            format.reset();
            UErrorCode status = U_ZERO_ERROR;
            if (!pattern.empty()) {
                auto made = std::make_unique<icu::SimpleDateFormat>(
                    icu::UnicodeString::fromUTF8(pattern), locale, status);
                if (U_SUCCESS(status)) format = std::move(made);
            } else {
                format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), locale));
            }
            if (format) {
                format->setTimeZone(*zone);
                // Strict parsing refuses impossible fields, such as 30 February, instead of
                // rolling them over into March.
                format->setLenient(false);
            }
        }
        return format.get();
    }
};

DateFormatter::DateFormatter() : state_(std::make_unique<State>()) {}
// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(std::string pattern) {
    std::lock_guard lock(state_->mutex);
    state_->pattern = std::move(pattern);
    state_->stale = true;
}

std::string DateFormatter::dateFormat() const {
    std::lock_guard lock(state_->mutex);
    return state_->pattern;
}

void DateFormatter::setDateStyle(Style style) {
    std::lock_guard lock(state_->mutex);
    state_->dateStyle = style;
    // A non-empty pattern wins over the styles, so it has to go for the new style to take effect;
    // setTimeStyle does the same.
    state_->pattern.clear();
    state_->stale = true;
}

void DateFormatter::setTimeStyle(Style style) {
    std::lock_guard lock(state_->mutex);
    state_->timeStyle = style;
    state_->pattern.clear();
    state_->stale = true;
}

bool DateFormatter::setTimeZone(std::string_view name) {
    // The zone is looked up before the lock is taken, and a refused name returns without touching
    // the state.
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())))));
    // ICU answers an unknown name with the "Etc/Unknown" zone instead of failing.
    if (!zone || *zone == icu::TimeZone::getUnknown()) return false;
    std::lock_guard lock(state_->mutex);
    state_->zone = std::move(zone);
    // The formatter holds its own copy of the zone, so it must be rebuilt to pick up the new one.
    state_->stale = true;
    return true;
}

std::string DateFormatter::timeZone() const {
    std::lock_guard lock(state_->mutex);
    icu::UnicodeString id;
    state_->zone->getID(id);
    std::string text;
    id.toUTF8String(text);
    return text;
}

void DateFormatter::setLocale(std::string_view identifier) {
    std::lock_guard lock(state_->mutex);
    state_->locale = icu::Locale::createCanonical(std::string(identifier).c_str());
    state_->stale = true;
}

std::string DateFormatter::string(const Date& date) const {
    std::lock_guard lock(state_->mutex);
    icu::DateFormat* format = state_->formatter();
    if (!format) return {};
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    format->format(date.timeIntervalSince1970() * millisecondsPerSecond, text, nullptr, status);
    if (U_FAILURE(status)) return {};
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::optional<Date> DateFormatter::date(std::string_view text) const {
    std::lock_guard lock(state_->mutex);
    icu::DateFormat* format = state_->formatter();
    if (!format) return std::nullopt;
    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    // ICU reports the outcome through position: with pattern yyyy-MM-dd, the text 2024-01-01x
    // stops at index 10 of 11 and is refused.
    const UDate parsed = format->parse(input, position);
    // The whole text must be a date, as the desktop formatters require.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return Date::fromTimeIntervalSince1970(parsed / millisecondsPerSecond);
}

} // namespace platform
