/*
 * Turns a time text into a calendar day plus seconds of that day, or into a plain count of seconds
 * from J2000. The text is first cut into number, word and separator tokens; a cursor then walks
 * them once, left to right, and the kind of the leading tokens decides which date form is tried.
 * The date is read and checked before the time of day, and any token left over makes the reading
 * fail. Every accepted reading has also passed the range check against maximumSecondsFromJ2000.
 * Failures travel as an empty optional with an explanation in the caller's error string.
 */
#include "Spice/Toolkit/TimeParsing.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "Platform/Foundation/Date.hpp"

namespace spice::toolkit {

namespace {

// One piece of the text. The last three members matter for numbers only: digits counts the
// characters without the dot, leading zeros included, so "001" has value 1 but 3 digits. That
// count later tells a year or a day of the year from a day of the month.
struct Token {
    enum Kind { number, word, separator } kind;
    std::string text;
    double value = 0;
    bool integral = true;
    int digits = 0;
};

bool isSeparatorChar(char c) { return c == '-' || c == '/' || c == ':' || c == ',' || c == 'T' || c == 't'; }

// The length of "B.C.", "A.D." (each dot optional) starting at `i`, or 0; the mark must end
// the word.
std::size_t eraMarkLength(std::string_view text, std::size_t i) {
    // Gives the upper-case character at k, or a null character past the end, so the checks below
    // can look ahead without testing the length each time.
    const auto at = [&](std::size_t k) {
        return k < text.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[k]))) : '\0';
    };
    const char first = at(i);
    if (first != 'B' && first != 'A') return 0;
    std::size_t j = i + 1;
    if (at(j) == '.') ++j;
    if (at(j) != (first == 'B' ? 'C' : 'D')) return 0;
    ++j;
    if (at(j) == '.') ++j;
    // A letter directly after the mark means a longer word: "BC" gives 2 and "B.C." gives 4, but
    // "BCE" gives 0.
    if (std::isalpha(static_cast<unsigned char>(at(j)))) return 0;
    return j - i;
}

// Splits the text without judging its meaning. Blanks only separate tokens and leave no trace. An
// empty optional means a character or number that cannot be read, while an empty vector means a
// blank text; parseUTC reports the two differently. The order of the tests matters, since the
// later ones accept characters that the earlier ones must claim first.
std::optional<std::vector<Token>> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            std::size_t j = i;
            bool dot = false;
            int digits = 0;
            // Takes at most one dot, so "1.2.3" becomes the two numbers "1.2" and ".3". Signs are
            // never part of a number; a minus becomes a separator.
            while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || (text[j] == '.' && !dot))) {
                if (text[j] == '.') dot = true;
                else ++digits;
                ++j;
            }
            // A dot without any digit is no number.
            if (digits == 0) return std::nullopt;
            Token t{Token::number, std::string(text.substr(i, j - i))};
            const auto first = t.text.data();
            auto [ptr, ec] = std::from_chars(first, first + t.text.size(), t.value);
            // A value too large for a double is refused here, and so is a number that is not
            // consumed to its last character.
            if (ec != std::errc() || ptr != first + t.text.size()) return std::nullopt;
            // The dot decides, not the value: "5.0" is not integral and cannot serve as a year,
            // month or day.
            t.integral = !dot;
            t.digits = digits;
            tokens.push_back(std::move(t));
            i = j;
            continue;
        }
        // The double slash must be tested before the single one, or it would come out as two date
        // separators and the time of day after it would not be found.
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            tokens.push_back({Token::separator, "//"});
            i += 2;
            continue;
        }
        // A "T" between digits is the ISO separator; other letters form words.
        if ((c == 'T' || c == 't') && i > 0 && i + 1 < text.size() &&
            std::isdigit(static_cast<unsigned char>(text[i - 1])) && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            // With blanks around it, as in "01 T 12", the letter becomes a word instead and the
            // text is refused later.
            tokens.push_back({Token::separator, "T"});
            ++i;
            continue;
        }
        // The era marks that et2utc_c writes after a year ("1351 B.C.") and their undotted forms.
        if (const std::size_t length = eraMarkLength(text, i)) {
            const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Both spellings become one token text, so the parser compares with "BC" and "AD"
            // only. This has to come before the general word case, which would stop at the first
            // dot of "B.C." and leave that dot to fail as a number.
            tokens.push_back({Token::word, first == 'B' ? "BC" : "AD"});
            i += length;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c))) {
            std::size_t j = i;
            while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
            std::string w(text.substr(i, j - i));
            for (char& ch : w) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            tokens.push_back({Token::word, std::move(w)});
            i = j;
            continue;
        }
        if (isSeparatorChar(c)) {
            tokens.push_back({Token::separator, std::string(1, c)});
            ++i;
            continue;
        }
        return std::nullopt;
    }
    return tokens;
}

// Month number of an upper-case word, or 0 if it names none, so callers can use the result as a
// condition. Any beginning of a name with at least three letters counts: "SEP", "SEPT" and
// "SEPTEMBER" all give 9. Three letters are enough to tell all twelve apart.
int monthOfWord(const std::string& w) {
    static const std::array<const char*, 12> full{"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE",
                                                  "JULY", "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    if (w.size() < 3) return 0;
    for (int m = 0; m < 12; ++m) {
        const std::string_view f(full[static_cast<std::size_t>(m)]);
        if (w.size() <= f.size() && f.substr(0, w.size()) == w) return m + 1;
    }
    return 0;
}

// A position in the token list, which it refers to but does not own, so the list must outlive it.
// Looking past the end gives null or false instead of failing; peek must therefore be tested
// before it is dereferenced.
struct Cursor {
    const std::vector<Token>& t;
    std::size_t i = 0;
    bool atEnd() const { return i >= t.size(); }
    const Token* peek(std::size_t ahead = 0) const { return i + ahead < t.size() ? &t[i + ahead] : nullptr; }
    bool isSep(std::string_view s, std::size_t ahead = 0) const {
        auto p = peek(ahead);
        return p && p->kind == Token::separator && p->text == s;
    }
    bool isNumber(std::size_t ahead = 0) const {
        auto p = peek(ahead);
        return p && p->kind == Token::number;
    }
    bool isWord(std::size_t ahead = 0) const {
        auto p = peek(ahead);
        return p && p->kind == Token::word;
    }
};

bool wholeInRange(const Token& t, double low, double high) { return t.integral && t.value >= low && t.value <= high; }

// Years beyond this are refused before they are cast; the range of times refuses most of them.
constexpr double maximumYear = 1e9;

// Whether the reading lies within the times that can be read and printed.
bool withinRange(const UTCReading& r, std::string& error) {
    // J2000 is noon of 2000-01-01 while days start at midnight, hence the 43200 seconds taken off:
    // that day with 43200 seconds gives 0.
    const double seconds = static_cast<double>(daysFromJ2000(r.year, r.month, r.day)) * 86400.0 - 43200.0 + r.secondsOfDay;
    if (std::fabs(seconds) <= maximumSecondsFromJ2000) return true;
    error = fmt::format("the time lies more than {:g} seconds from J2000", maximumSecondsFromJ2000);
    return false;
}

// A day of the month as read; one too large for any month is read as 0, which no month has (the
// value is cast only once it is known to fit).
int dayOfMonth(const Token& t) { return t.value <= 31 ? static_cast<int>(t.value) : 0; }

bool isEraMark(const Token* t) { return t && t->kind == Token::word && (t->text == "BC" || t->text == "AD"); }

// The year at the cursor into `year` (astronomically counted: 1 B.C. is year 0), when a
// calendar can count it; the value is cast only then. An era mark after the year is read with
// it; such a year counts from 1.
bool readYear(Cursor& c, std::int64_t& year, std::string& error) {
    // The caller must have checked that the cursor stands on a number.
    const Token& t = *c.peek();
    if (!wholeInRange(t, 0, maximumYear)) {
        error = "the year is out of range";
        return false;
    }
    year = static_cast<std::int64_t>(t.value);
    ++c.i;
    if (!isEraMark(c.peek())) return true;
    const bool beforeChrist = c.peek()->text == "BC";
    ++c.i;
    if (year < 1) {
        error = "a year with an era counts from 1";
        return false;
    }
    // There is no year 0 between the eras, so 1 B.C. becomes 0 and 1351 B.C. becomes -1350. This
    // keeps the leap-year rule and the day arithmetic free of special cases.
    if (beforeChrist) year = 1 - year;
    return true;
}

// Time of day after the date: H[:M[:S]] with a fraction allowed on the last field only.
bool readTimeOfDay(Cursor& c, double& seconds, std::string& error) {
    seconds = 0;
    // A date alone is a complete text and means midnight.
    if (c.atEnd()) return true;
    if (c.isSep("T") || c.isSep("//")) ++c.i;
    if (c.atEnd()) return true;
    std::array<double, 3> fields{0, 0, 0};
    int n = 0;
    while (n < 3 && c.isNumber()) {
        const Token& t = *c.peek();
        fields[static_cast<std::size_t>(n++)] = t.value;
        ++c.i;
        // A fraction ends the time. In "12.5:30" the colon stays unread, and parseUTC then refuses
        // it as unexpected.
        if (!t.integral) break;
        if (c.isSep(":")) ++c.i;
        else break;
    }
    if (n == 0) {
        error = "the time of day is missing or malformed";
        return false;
    }
    for (int k = 0; k + 1 < n; ++k)
        if (fields[static_cast<std::size_t>(k)] != std::floor(fields[static_cast<std::size_t>(k)])) {
            error = "only the last field of the time of day may have a fraction";
            return false;
        }
    // The limit of 61 lets a leap second with its fraction through; the next check confines it to
    // 23:59.
    if (fields[0] >= 24 || (n > 1 && fields[1] >= 60) || (n > 2 && fields[2] >= 61)) {
        error = "a field of the time of day is out of range";
        return false;
    }
    // A leap second ends a day: only 23:59 can have a 60th second (whether the day has one is for
    // the leap-second kernel to say).
    if (n > 2 && fields[2] >= 60 && (fields[0] != 23 || fields[1] != 59)) {
        error = "only the last minute of a day (23:59) can have a 60th second";
        return false;
    }
    // Within a leap second the sum passes the length of a normal day: 23:59:60.5 gives 86400.5.
    seconds = fields[0] * 3600 + fields[1] * 60 + fields[2];
    // "UTC" may close the text.
    if (c.isWord() && c.peek()->text == "UTC") ++c.i;
    return true;
}

} // namespace

// Also holds for years of 0 and below in astronomical counting: year 0 (1 B.C.) and year -4 (5
// B.C.) are leap years.
bool isGregorianLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table unchecked. parseUTC tests the month first
// in its condition for that reason.
int daysInMonth(std::int64_t year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isGregorianLeapYear(year)) return 29;
    return lengths[month - 1];
}

// 2000-01-01 is day 10957 after 1970-01-01.
std::int64_t daysFromJ2000(std::int64_t y, int m, int d) {
    return platform::daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - 10957;
}

void calendarFromDaysSinceJ2000(std::int64_t days, std::int64_t& year, int& month, int& day) {
    const auto date = platform::civilFromDays(days + 10957);
    year = date.year;
    month = static_cast<int>(date.month);
    day = static_cast<int>(date.day);
}

std::optional<UTCReading> parseUTC(std::string_view text, std::string& error) {
    auto tokens = tokenize(text);
    if (!tokens || tokens->empty()) {
        error = tokens ? "the text is empty" : "the text holds characters that belong to no time form";
        return std::nullopt;
    }
    Cursor c{*tokens};
    UTCReading r;

    // Julian date.
    if (c.isWord() && c.peek()->text == "JD") {
        ++c.i;
        // et2utc_c writes the Julian dates before 4713 B.C. with a minus sign.
        const bool negative = c.isSep("-");
        if (negative) ++c.i;
        if (!c.isNumber() || c.peek(1) != nullptr) {
            error = "a Julian date must be \"JD\" followed by one number";
            return std::nullopt;
        }
        const double jd = negative ? -c.peek()->value : c.peek()->value;
        const double fromJ2000 = jd - 2451545.0;
        // Julian days begin at noon and calendar days at midnight, so half a day is added before
        // rounding down. JD 2451545.0 gives day 0 and 43200 seconds, JD 2451544.5 gives day 0 and
        // 0 seconds.
        const double wholeDays = std::floor(fromJ2000 + 0.5);
        // Must come before the cast to an integer below, which is undefined for a value that does
        // not fit. The real limit on the time is the tighter one in withinRange.
        if (!std::isfinite(jd) || std::fabs(wholeDays) > 1e12) {
            error = "the Julian date is out of range";
            return std::nullopt;
        }
        calendarFromDaysSinceJ2000(static_cast<std::int64_t>(wholeDays), r.year, r.month, r.day);
        r.secondsOfDay = (fromJ2000 + 0.5 - wholeDays) * 86400.0;
        r.julianDate = true;
        if (!withinRange(r, error)) return std::nullopt;
        return r;
    }

    bool dayOfYear = false;
    int doy = 0;
    // Three digits or an era mark make the first number a year; otherwise it can only be the day
    // in "1 JAN 2000".
    if (c.isNumber() && c.peek()->integral && (c.peek()->digits >= 3 || isEraMark(c.peek(1)))) {
        // Year first: Y-M-D, Y-DOY, Y MON D; a year with an era mark may be short ("1 B.C.").
        if (!readYear(c, r.year, error)) return std::nullopt;
        const bool dash = c.isSep("-") || c.isSep("/");
        if (dash) ++c.i;
        if (c.isWord() && monthOfWord(c.peek()->text)) {
            r.month = monthOfWord(c.peek()->text);
            ++c.i;
            if (c.isSep("-") || c.isSep("/")) ++c.i;
            if (!c.isNumber() || !c.peek()->integral) {
                error = "the day of the month is missing";
                return std::nullopt;
            }
            r.day = dayOfMonth(*c.peek());
            ++c.i;
        } else if (dash && c.isNumber() && c.peek()->integral && c.peek()->digits == 3 && !c.isSep("-", 1)) {
            // Exactly three digits after the year, with no dash behind them, mean a day of the
            // year: "1986-102" is read here, "1986-10-2" in the branch below.
            dayOfYear = true;
            doy = static_cast<int>(c.peek()->value);
            ++c.i;
        } else if (dash && c.isNumber() && c.peek()->integral && (c.isSep("-", 1) || c.isSep("/", 1))) {
            if (!wholeInRange(*c.peek(), 1, 12)) {
                error = "the month is out of range";
                return std::nullopt;
            }
            r.month = static_cast<int>(c.peek()->value);
            // Skips the month and the separator behind it, which the condition of this branch has
            // already seen.
            c.i += 2;
            if (!c.isNumber() || !c.peek()->integral) {
                error = "the day of the month is missing";
                return std::nullopt;
            }
            r.day = dayOfMonth(*c.peek());
            ++c.i;
        } else {
            error = "the date after the year is not understood";
            return std::nullopt;
        }
    } else if (c.isNumber() && c.peek()->integral && c.isWord(1) && monthOfWord(c.peek(1)->text)) {
        // D MON Y
        r.day = dayOfMonth(*c.peek());
        r.month = monthOfWord(c.peek(1)->text);
        c.i += 2;
        if (c.isSep("-") || c.isSep(",") || c.isSep("/")) ++c.i;
        if (!c.isNumber() || !c.peek()->integral) {
            error = "the year is missing";
            return std::nullopt;
        }
        if (!readYear(c, r.year, error)) return std::nullopt;
    } else if (c.isWord() && monthOfWord(c.peek()->text)) {
        // MON D[,] Y
        r.month = monthOfWord(c.peek()->text);
        ++c.i;
        if (!c.isNumber() || !c.peek()->integral) {
            error = "the day of the month is missing";
            return std::nullopt;
        }
        r.day = dayOfMonth(*c.peek());
        ++c.i;
        if (c.isSep(",")) ++c.i;
        if (!c.isNumber() || !c.peek()->integral) {
            error = "the year is missing";
            return std::nullopt;
        }
        if (!readYear(c, r.year, error)) return std::nullopt;
    } else {
        error = "no date form matches the text";
        return std::nullopt;
    }

    if (dayOfYear) {
        const int length = isGregorianLeapYear(r.year) ? 366 : 365;
        if (doy < 1 || doy > length) {
            error = "the day of the year is out of range";
            return std::nullopt;
        }
        std::int64_t y;
        // Day 1 is January 1, hence the minus one. Day 102 of 1986 gives April 12, since January
        // to March have 90 days. The year that comes back equals r.year, because doy was checked
        // against the length of the year.
        calendarFromDaysSinceJ2000(daysFromJ2000(r.year, 1, 1) + doy - 1, y, r.month, r.day);
    } else if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > daysInMonth(r.year, r.month)) {
        error = "the day is not a day of that month";
        return std::nullopt;
    }
    // The cursor now stands just behind the date, whichever form was read.
    if (!readTimeOfDay(c, r.secondsOfDay, error)) return std::nullopt;
    if (!c.atEnd()) {
        error = fmt::format("unexpected \"{}\" after the time", c.peek()->text);
        return std::nullopt;
    }
    if (!withinRange(r, error)) return std::nullopt;
    return r;
}

// Every day counts 86400 seconds, so 2000-01-01T12:00:00 gives 0, and 23:59:60 gives the same
// number as the midnight that follows it.
std::optional<double> tparse(std::string_view text, std::string& error) {
    auto reading = parseUTC(text, error);
    if (!reading) return std::nullopt;
    return static_cast<double>(daysFromJ2000(reading->year, reading->month, reading->day)) * 86400.0 - 43200.0 +
           reading->secondsOfDay;
}

} // namespace spice::toolkit
