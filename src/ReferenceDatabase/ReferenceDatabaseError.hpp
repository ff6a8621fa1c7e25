#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/Error.hpp"

namespace referencedatabase {

/// The one error of every reference-database operation.
class ReferenceDatabaseError : public platform::Error, public platform::AlertText {
public:
    /// The cases, in their fixed order.
    enum class Kind {
        sqliteError,
        unknown,
        execute,
        notFound,
        deleteFaild,
        dropFailed,
        createFailed,
        noDataBaseConnection,
        noDefaultReferenceDatabase,
    };

    /// An SQLite failure: message, result code and the SQL text of the failed statement, if any.
    static ReferenceDatabaseError sqliteError(std::string message, std::int32_t code,
                                              std::optional<std::string> statementSQL, int systemError = 0);
    static ReferenceDatabaseError unknown(std::string message);
    /// A write refused for what the database holds: the message is a whole sentence naming the
    /// item as stored and why (an `unknown`), which the caller shows as it is.
    static ReferenceDatabaseError refusal(std::string message);
    /// Wraps another error whole.
    static ReferenceDatabaseError execute(std::exception_ptr error);
    static ReferenceDatabaseError notFound(std::string message);
    static ReferenceDatabaseError deleteFaild(std::string message);
    static ReferenceDatabaseError dropFailed(std::string message);
    static ReferenceDatabaseError createFailed(std::string message);
    static ReferenceDatabaseError noDataBaseConnection();
    static ReferenceDatabaseError noDefaultReferenceDatabase();

    /// Converts a failure: the SQLite layer's result error (with or without statement) becomes
    /// `sqliteError`; anything else, a `ReferenceDatabaseError` included, becomes `execute` of it.
    static ReferenceDatabaseError from(std::exception_ptr error);

    Kind kind() const noexcept { return kind_; }
    /// Whether this is a `refusal`.
    bool isRefusal() const noexcept { return refusal_; }
    /// The message of the message cases and of `sqliteError`; empty otherwise.
    const std::string& message() const noexcept { return message_; }
    std::int32_t code() const noexcept { return code_; }
    const std::optional<std::string>& statementSQL() const noexcept { return statementSQL_; }
    /// The wrapped error of `execute`.
    const std::exception_ptr& underlyingError() const noexcept { return underlying_; }
    /// The system's error number behind a failed file access of `sqliteError` (0: none known).
    int systemError() const noexcept { return systemError_; }
    /// What alerts show: an SQLite failure in words, without its statement (`failureInWords`);
    /// the wrapped error's alert text for `execute`; the description otherwise.
    std::string alertText() const override;

private:
    ReferenceDatabaseError(Kind kind, std::string message);

    Kind kind_;
    std::string message_;
    std::int32_t code_ = 0;
    std::optional<std::string> statementSQL_;
    std::exception_ptr underlying_;
    int systemError_ = 0;
    bool refusal_ = false;
};

/// A write asked where nothing may wait (the main thread) found the database busy with another
/// connection's write before it began: nothing was written, and whoever asked for the write asks
/// again once the database is free (`waitForWriteTurn`). Deliberately no std::exception: the
/// handlers of a write's failures, which say that it failed, let it pass to the one that asked.
struct WriteMustWait {
    /// The database file whose write lock is taken.
    std::string path;
    /// Until when the write may wait, all its turns together (the connection's busy timeout).
    std::chrono::steady_clock::time_point deadline;
    /// What was to be written, in words, as its refusal would name it ("the material ..."), when known.
    std::string what;
};

/// Runs `body` and converts every failure that is not already a `ReferenceDatabaseError`.
template <typename F>
auto convertingErrors(F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const ReferenceDatabaseError&) {
        throw;
    } catch (const WriteMustWait&) {
        throw;
    } catch (...) {
        throw ReferenceDatabaseError::from(std::current_exception());
    }
}

} // namespace referencedatabase
