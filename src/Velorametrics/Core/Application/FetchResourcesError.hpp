#pragma once

// The failures of the resource download, with the texts the download window's status line
// shows after "Failed to fetch resources: ", and the check of the answers to its JSON requests.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <variant>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "ZorvikQuery/HTTPResponseStatus.hpp"
#include "ZorvikQuery/HTTPTransport.hpp"

namespace velorametrics {

/// A failure known only by a domain and a code, described the platform's generic way:
/// "The operation couldn’t be completed. (<domain> error <code>.)".
class DomainError : public platform::Error {
public:
    DomainError(std::string domain, std::int64_t code);
    const std::string& domain() const noexcept { return domain_; }
    std::int64_t code() const noexcept { return code_; }

private:
    std::string domain_;
    std::int64_t code_;
};

class FetchResourcesError : public platform::Error {
public:
    enum class Case {
        somethingWentWrong, dataDecodingError, decodingError, failedJSONDecoding, failedJSONEncoding,
        internalServerError, receivedHttpError, serverError, urlSessionError, failedWrite, badDestination,
        badSource, wrongResponseType, badResponse, invalidServerResponse, couldNotConnectToHost, invalidData,
        serviceUnavailable, badGateway, notFound, unauthorizedServerAccess,
    };

    /// A case without payload, or one carrying a message (`somethingWentWrong` ... `serverError`).
    explicit FetchResourcesError(Case kind, std::string message = {});
    /// A case carrying an error (`decodingError`, `urlSessionError`, `failedWrite`).
    FetchResourcesError(Case kind, std::exception_ptr error);
    /// The same around an error value.
    template <class E> static FetchResourcesError wrapping(Case kind, const E& error) {
        return FetchResourcesError(kind, std::make_exception_ptr(error));
    }

    Case kind() const noexcept { return case_; }
    const std::string& message() const noexcept { return message_; }
    /// The carried error, or none.
    std::exception_ptr underlying() const noexcept { return underlying_; }
    /// The text of the case, the carried message or error's description after it.
    const std::string& errorDescription() const noexcept { return description(); }
    /// `urlSessionError` carrying a cancellation (the model's own or the transfer's).
    bool isCancellation() const;

private:
    Case case_;
    std::string message_;
    std::exception_ptr underlying_;
};

/// The status table and its phrases are the data-service client's.
using FetchHTTPResponseStatus = zorvikquery::HTTPResponseStatus;

/// The body of a 2xx answer that has one; otherwise the failure, as the data-service client's
/// check judges it (logged under "ZorvikQuery" / "HTTPResponseStatus"). Never throws.
std::variant<platform::Data, FetchResourcesError> checkFetchResponse(
    const std::optional<zorvikquery::HTTPURLResponse>& response, const std::optional<platform::Data>& data);

} // namespace velorametrics
