/*
 * Converts dates to and from a fixed 23-character UTC text, guards groups of statements with a
 * savepoint, and supplies the row checks, deletions, revision step, key reading and name order
 * that table code builds on. A Savepoint opens in its constructor and must be released explicitly;
 * otherwise its destructor undoes the work. deleteRows relies on that through inSavepoint to
 * delete its whole list or nothing.
 */
#include "Chemistry/Database/TableSupport.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include <fmt/format.h>

#include "Platform/Foundation/Collation.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistry::detail {

using referencedatabase::ReferenceDatabaseError;

const platform::Logger& tablesLogger() {
    static const platform::Logger logger("Chemistry", "ReferenceDatabaseTables");
    return logger;
}

std::string databaseDateText(const platform::Date& date) {
    // Rounds down rather than toward zero, so times before 1970 also fall into the millisecond
    // they lie in.
    const auto milliseconds = static_cast<std::int64_t>(std::floor(date.timeIntervalSince1970() * 1000.0));
    std::int64_t seconds = milliseconds / 1000;
    std::int64_t fraction = milliseconds % 1000;
    // Division truncates toward zero, so a time before 1970 can leave a negative remainder. For
    // -0.5 s, -500 ms gives 0 s and -500, which becomes -1 s and 500: 1969-12-31T23:59:59.500.
    if (fraction < 0) {
        fraction += 1000;
        seconds -= 1;
    }
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // Splits the time in UTC, whatever the local time zone, and fills the caller's own struct
    // instead of a shared buffer.
    gmtime_r(&time, &parts);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, fraction);
}

std::optional<platform::Date> databaseDate(std::string_view text) {
    // Exactly 23 characters: digits where the pattern has them, the fixed separators elsewhere.
    constexpr std::string_view pattern = "dddd-dd-ddTdd:dd:dd.ddd";
    if (text.size() != pattern.size()) return std::nullopt;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return std::nullopt;
    }
    // Needs no check of its own, since the loop above has proved that these positions hold digits.
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2), millisecond = number(20, 3);
    // The month must be in range before it indexes monthDays below. A leap second written as 60 is
    // refused.
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    static constexpr int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The table gives February 29 days, so the 29th needs the leap test: 2000-02-29 passes,
    // 1900-02-29 does not.
    if (day > monthDays[month - 1] || (month == 2 && day == 29 && !leap)) return std::nullopt;
    // The day count starts at 1970-01-01: 1970-01-02T00:00:01.500 gives 1 day, hence 86400 + 1.5 =
    // 86401.5 seconds.
    const auto days = platform::daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const double seconds = static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second +
                           millisecond / 1000.0;
    return platform::Date::fromTimeIntervalSince1970(seconds);
}

// The name is the same for every savepoint. Nested ones still work, because SQL savepoint commands
// act on the innermost one of that name.
Savepoint::Savepoint(referencedatabase::Connection& connection) : connection_(connection) {
    referencedatabase::execute(connection_, "SAVEPOINT \"chemistry_tables\"");
}

void Savepoint::release() {
    referencedatabase::execute(connection_, "RELEASE \"chemistry_tables\"");
    // Cleared only after RELEASE succeeded; if it throws, the destructor still rolls back.
    open_ = false;
}

Savepoint::~Savepoint() {
    if (!open_) return;
    try {
        // ROLLBACK TO undoes the changes but leaves the savepoint itself open, so RELEASE has to
        // follow to remove it.
        referencedatabase::execute(connection_, "ROLLBACK TO \"chemistry_tables\"");
        referencedatabase::execute(connection_, "RELEASE \"chemistry_tables\"");
    } catch (const std::exception& error) {
        // Logged and not rethrown: an exception leaving a destructor ends the program.
        tablesLogger().error("A savepoint could not be rolled back: {}", error.what());
    }
}

void executeSchema(referencedatabase::Connection& connection, const std::string& sql) {
    referencedatabase::convertingErrors([&] { referencedatabase::execute(connection, sql); });
}

bool countIs1(referencedatabase::Connection& connection, std::string_view table, std::string_view column,
              const std::string& value, std::string_view keyColumn) {
    return referencedatabase::convertingErrors([&] {
        referencedatabase::Statement statement(connection, "SELECT count(" +
                                                               referencedatabase::quoteIdentifier(keyColumn) +
                                                               ") FROM " +
                                                               referencedatabase::quoteIdentifier(table) + " WHERE " +
                                                               referencedatabase::quoteIdentifier(column) + " = ?");
        // The value is bound and never becomes part of the SQL text, so quotes in it need no
        // escaping.
        statement.bind(1, value);
        return statement.scalarInt64() == std::int64_t{1};
    });
}

void deleteRows(referencedatabase::Connection& connection, std::string_view table,
                const std::vector<platform::UUID>& uuids, std::string_view keyColumn) {
    // Returns before a savepoint is opened or a statement prepared, as there is nothing to delete.
    if (uuids.empty()) return;
    referencedatabase::convertingErrors([&] {
        inSavepoint(connection, [&] {
            referencedatabase::Statement statement(
                connection, "DELETE FROM " + referencedatabase::quoteIdentifier(table) + " WHERE " +
                                referencedatabase::quoteIdentifier(keyColumn) + " = ?");
            for (const auto& uuid : uuids) {
                // One prepared statement serves the whole list, so it is reset from its previous
                // run before the next UUID is bound.
                statement.reset();
                statement.bind(1, uuid);
                statement.run();
            }
        });
    });
}

std::int64_t nextRevision(std::int64_t revision) {
    if (revision == std::numeric_limits<std::int64_t>::max())
        throw ReferenceDatabaseError::unknown("The stored revision cannot be raised beyond " +
                                              std::to_string(revision) + ".");
    return revision + 1;
}

// An unreadable text is logged, not thrown, so one bad row need not stop the reading of a table;
// the caller has to skip the row on an empty result.
std::optional<platform::UUID> keyUUID(const std::string& text, std::string_view table, std::string_view column) {
    auto uuid = platform::UUID::fromString(text);
    if (!uuid)
        tablesLogger().warning("A row of \"{}\" is left out: its \"{}\" text \"{}\" is no UUID.", table, column, text);
    return uuid;
}

bool localizedCaseInsensitiveLess(std::string_view a, std::string_view b) {
    return platform::localizedCaseInsensitiveCompare(a, b) < 0;
}

} // namespace chemistry::detail
