#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/Connection.hpp"

struct sqlite3_stmt;

namespace referencedatabase {

/// A prepared statement. Every failure of preparing, binding, stepping or reading throws a
/// `SQLiteResultError` that carries this statement's SQL text.
/// Values from outside always go in through `bind`; the SQL text itself is built only from the
/// table types' own constants.
///
/// The compiled statement comes from the connection's statement cache when one of the same SQL
/// text is free there, and goes back to it (reset, bindings cleared) when this object ends; the
/// connection must outlive it.
class Statement {
public:
    Statement(Connection& connection, std::string sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const std::string& sql() const noexcept { return sql_; }

    // Parameter indices start at 1, as in SQLite.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    Statement& bind(int index, const std::string& value);
    Statement& bind(int index, std::string_view value) { return bind(index, std::string(value)); }
    Statement& bind(int index, const char* value) { return bind(index, std::string(value)); }
    /// A UUID goes in as its upper-case text form.
    Statement& bind(int index, const platform::UUID& value) { return bind(index, value.uuidString()); }
    Statement& bind(int index, const platform::Data& value);
    Statement& bindNull(int index);
    template <typename T>
    Statement& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bindNull(index);
    }

    /// Binds the values to parameters 1, 2, ... in order.
    template <typename... Values>
    Statement& bindAll(const Values&... values) {
        int index = 0;
        (bind(++index, values), ...);
        return *this;
    }

    /// Fetches the next row; false when there is none.
    bool step();
    /// Runs a statement that gives no rows; answers the number of changed rows.
    int run();
    /// Clears the bindings and rewinds for another run.
    void reset();

    int columnCount() const noexcept;
    bool isNull(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    platform::Data blob(int column) const;
    std::optional<platform::UUID> uuid(int column) const;

    /// The first column of the first row when it holds an integer; none otherwise.
    std::optional<std::int64_t> scalarInt64();

private:
    /// Throws the connection's last error for the result code `code`.
    [[noreturn]] void fail(int code) const;
    void check(int code) const;
    /// Fails unless a row is at hand and the column is one of its columns.
    void checkColumn(int column) const;

    Connection* connection_;
    std::string sql_;
    ::sqlite3_stmt* statement_ = nullptr;
    bool hasRow_ = false;
    bool done_ = false;
};

/// Runs SQL text without parameters (schema statements built from constants).
void execute(Connection& connection, const std::string& sql);

/// An identifier in double quotes, inner quotes doubled.
std::string quoteIdentifier(std::string_view identifier);

} // namespace referencedatabase
