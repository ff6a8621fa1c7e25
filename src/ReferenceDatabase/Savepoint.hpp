#pragma once

// Savepoints around operations of several statements. Connection functions call each other
// (a spectrometer's save writes its definitions, a grid sensor its grids), so they nest
// savepoints rather than open transactions.

#include <type_traits>

#include "ReferenceDatabase/Statement.hpp"

namespace referencedatabase {

/// A savepoint on the connection: released by release(), rolled back (and released) when it
/// goes out of scope before that.
class Savepoint {
public:
    explicit Savepoint(Connection& connection);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;
    void release();

private:
    Connection& connection_;
    bool open_ = true;
};

/// Runs `body` inside a savepoint: everything it wrote stays when it returns, nothing when it throws.
template <typename F> auto inSavepoint(Connection& connection, F&& body) -> decltype(body()) {
    Savepoint savepoint(connection);
    if constexpr (std::is_void_v<decltype(body())>) {
        body();
        savepoint.release();
    } else {
        auto result = body();
        savepoint.release();
        return result;
    }
}

/// Runs `body` inside a savepoint and keeps what it wrote only when it answers true; a false
/// answer or an exception rolls everything back.
template <typename F> bool inSavepointIfTrue(Connection& connection, F&& body) {
    Savepoint savepoint(connection);
    const bool kept = body();
    if (kept) savepoint.release();
    return kept;
}

} // namespace referencedatabase
