/*
 * Builds the one error type of the database operations and turns caught exceptions into it. A
 * failure enters through `from`, which copies the details of an SQLite failure into fields and
 * keeps anything else as a wrapped exception. `alertText` later chooses its words from what was
 * stored, while the description keeps the technical form.
 */
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

#include <SQLiteCpp/Exception.h>

#include "ReferenceDatabase/Statement.hpp"

namespace referencedatabase {

// The base takes a copy of the message before the member moves it away; bases are initialised
// first.
ReferenceDatabaseError::ReferenceDatabaseError(Kind kind, std::string message)
    : platform::Error(message), kind_(kind), message_(std::move(message)) {}

ReferenceDatabaseError ReferenceDatabaseError::sqliteError(std::string message, std::int32_t code,
                                                           std::optional<std::string> statementSQL, int systemError) {
    ReferenceDatabaseError error(Kind::sqliteError, std::move(message));
    error.code_ = code;
    error.systemError_ = systemError;
    error.statementSQL_ = std::move(statementSQL);
    // Reads `error.message_` because the parameter has been moved from. Code 5 with "database is
    // locked" and no statement gives "SQLite error 5: database is locked, in nil".
    error.setDescription("SQLite error " + std::to_string(code) + ": " + error.message_ + ", in " +
                         (error.statementSQL_ ? "Optional(" + *error.statementSQL_ + ")" : std::string("nil")));
    return error;
}

std::string ReferenceDatabaseError::alertText() const {
    if (kind_ == Kind::sqliteError) return failureInWords(code_, systemError_, message_);
    // The null test must come first, as rethrowing a null pointer is undefined. Rethrowing is how
    // the stored exception's type is reached; one not derived from std::exception falls through to
    // the description.
    if (kind_ == Kind::execute && underlying_) {
        try {
            std::rethrow_exception(underlying_);
        } catch (const std::exception& error) {
            return platform::alertMessage(error);
        } catch (...) {
        }
    }
    return description();
}

ReferenceDatabaseError ReferenceDatabaseError::unknown(std::string message) {
    return ReferenceDatabaseError(Kind::unknown, std::move(message));
}

ReferenceDatabaseError ReferenceDatabaseError::refusal(std::string message) {
    auto error = unknown(std::move(message));
    // The kind stays `unknown`, so this flag alone tells a refusal from other unknown errors.
    error.refusal_ = true;
    return error;
}

ReferenceDatabaseError ReferenceDatabaseError::execute(std::exception_ptr error) {
    ReferenceDatabaseError result(Kind::execute, {});
    result.setDescription("Error in execution block");
    result.underlying_ = std::move(error);
    return result;
}

ReferenceDatabaseError ReferenceDatabaseError::notFound(std::string message) {
    return ReferenceDatabaseError(Kind::notFound, std::move(message));
}
ReferenceDatabaseError ReferenceDatabaseError::deleteFaild(std::string message) {
    return ReferenceDatabaseError(Kind::deleteFaild, std::move(message));
}
ReferenceDatabaseError ReferenceDatabaseError::dropFailed(std::string message) {
    return ReferenceDatabaseError(Kind::dropFailed, std::move(message));
}
ReferenceDatabaseError ReferenceDatabaseError::createFailed(std::string message) {
    return ReferenceDatabaseError(Kind::createFailed, std::move(message));
}

ReferenceDatabaseError ReferenceDatabaseError::noDataBaseConnection() {
    ReferenceDatabaseError error(Kind::noDataBaseConnection, {});
    error.setDescription("No connection to reference data base");
    return error;
}

ReferenceDatabaseError ReferenceDatabaseError::noDefaultReferenceDatabase() {
    ReferenceDatabaseError error(Kind::noDefaultReferenceDatabase, {});
    error.setDescription("No reference data base bundled.");
    return error;
}

ReferenceDatabaseError ReferenceDatabaseError::from(std::exception_ptr error) {
    // A null pointer gives an `execute` with nothing wrapped, whose alert is its description.
    if (!error) return execute(error);
    try {
        std::rethrow_exception(error);
    } catch (const SQLiteResultError& e) {
        return sqliteError(e.message(), e.code(), e.statementSQL(), e.systemError());
    } catch (const SQLite::Exception& e) {
        // A bare library exception brings no statement, and its system error stays 0.
        const auto converted = SQLiteResultError::from(e, std::nullopt);
        return sqliteError(converted.message(), converted.code(), std::nullopt);
    } catch (...) {
        // Keeps the original exception whole, so its own alert text can still be shown.
        // `convertingErrors` rethrows `ReferenceDatabaseError` and `WriteMustWait` before it gets
        // here, so neither is wrapped on that path.
        return execute(error);
    }
}

} // namespace referencedatabase
