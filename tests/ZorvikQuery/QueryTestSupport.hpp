#pragma once

// Helpers shared by the client's tests.

#include <functional>

#include <gtest/gtest.h>

#include "ZorvikQuery/ZorvikQueryError.hpp"
#include "ZorvikQuery/ZorvikURLBuilder.hpp"

namespace querytests {

/// Defaults whose local server is the IPv4 loopback address.
inline zorvikquery::ZorvikQueryDefaults<zorvikquery::QueryRoute> loopbackDefaults() {
    return {zorvikquery::QueryRoute::none, "zorvik.example.org", "127.0.0.1", 8080};
}

/// The case of the query error that `call` throws (a test failure when it throws none).
inline zorvikquery::ZorvikQueryError::Kind failureKind(const std::function<void()>& call) {
    try {
        call();
    } catch (const zorvikquery::ZorvikQueryError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no query error";
    return zorvikquery::ZorvikQueryError::Kind::internalError;
}

} // namespace querytests
