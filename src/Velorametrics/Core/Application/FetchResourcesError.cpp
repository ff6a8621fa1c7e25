/*
 * Builds the download's error values and their texts, and turns the data-service client's verdict
 * on an answer into them. Each text is a fixed phrase for the case, followed where the case allows
 * it by a message or the description of a carried error. checkFetchResponse leaves the judgement
 * to the client and only translates the kind of failure.
 */
#include "Velorametrics/Core/Application/FetchResourcesError.hpp"

#include "Platform/Concurrency/Task.hpp"
#include "ZorvikQuery/URLError.hpp"
#include "ZorvikQuery/ZorvikQueryError.hpp"

namespace velorametrics {

namespace {

using Case = FetchResourcesError::Case;

std::string prefix(Case kind) {
    switch (kind) {
    case Case::somethingWentWrong: return "Something went wrong: ";
    case Case::dataDecodingError: return "Data decoding error: ";
    case Case::decodingError: return "Failed to decode the data: ";
    case Case::failedJSONDecoding: return "JSON decoding failed: ";
    case Case::failedJSONEncoding: return "Failed JSON encoding: ";
    case Case::internalServerError: return "Internal server error: ";
    case Case::receivedHttpError: return "Received HTTP error: ";
    case Case::serverError: return "Server error: ";
    // Empty, so that the description of the carried error stands alone.
    case Case::urlSessionError: return "";
    case Case::failedWrite: return "Failed to write temporary files: ";
    case Case::badDestination: return "The destination is invalid or not writable.";
    case Case::badSource: return "The source is invalid or not readable.";
    case Case::wrongResponseType: return "Received a non-HTTP response.";
    case Case::badResponse: return "Server returned an unsuccessful response.";
    case Case::invalidServerResponse: return "Invalid HTTP server response";
    case Case::couldNotConnectToHost: return "Could not connect to host";
    case Case::invalidData: return "Invalid Data";
    case Case::serviceUnavailable: return "Service unavailable";
    case Case::badGateway: return "Bad gateway";
    case Case::notFound: return "Not found";
    case Case::unauthorizedServerAccess: return "Anauthorized Server Access";
    }
    return {};
}

// Depends on the declaration order of Case: the values from somethingWentWrong (0) to serverError
// (7) take a message, except decodingError (2), which carries an error. A case inserted among them
// would count as carrying a message.
bool carriesMessage(Case kind) { return kind <= Case::serverError && kind != Case::decodingError; }

} // namespace

// The base is initialised before the members, so domain is read for the text before it is moved
// into domain_.
DomainError::DomainError(std::string domain, std::int64_t code)
    : platform::Error("The operation couldn’t be completed. (" + domain + " error " + std::to_string(code) + ".)"),
      domain_(std::move(domain)), code_(code) {}

// A message given to a case that takes none is dropped: notFound with "x" is described as "Not
// found" and message() is empty. The base copies the message before the member moves it.
FetchResourcesError::FetchResourcesError(Case kind, std::string message)
    : platform::Error(prefix(kind) + (carriesMessage(kind) ? message : std::string())), case_(kind),
      message_(carriesMessage(kind) ? std::move(message) : std::string()) {}

// The description is taken from the error before the pointer is moved into underlying_; message_
// stays empty.
FetchResourcesError::FetchResourcesError(Case kind, std::exception_ptr error)
    : platform::Error(prefix(kind) + platform::errorDescription(error)), case_(kind), underlying_(std::move(error)) {}

bool FetchResourcesError::isCancellation() const {
    if (case_ != Case::urlSessionError || !underlying_) return false;
    try {
        // An exception_ptr does not reveal its type, so the error is rethrown and sorted by the
        // handlers. None lets it escape; an error of another type counts as no cancellation.
        std::rethrow_exception(underlying_);
    } catch (const platform::CancellationError&) {
        return true;
    } catch (const zorvikquery::URLError& error) {
        return error.code() == zorvikquery::URLError::cancelled;
    } catch (...) {
        return false;
    }
}

std::variant<platform::Data, FetchResourcesError> checkFetchResponse(
    const std::optional<zorvikquery::HTTPURLResponse>& response, const std::optional<platform::Data>& data) {
    auto checked = zorvikquery::checkResponse(response, data);
    // The body is moved out of the local result instead of being copied.
    if (auto* body = std::get_if<platform::Data>(&checked)) return std::move(*body);
    const auto& error = std::get<zorvikquery::ZorvikQueryError>(checked);
    using K = zorvikquery::ZorvikQueryError::Kind;
    switch (error.kind()) {
    case K::invalidServerResponse: return FetchResourcesError(Case::invalidServerResponse);
    case K::invalidData: return FetchResourcesError(Case::invalidData);
    case K::notFound: return FetchResourcesError(Case::notFound);
    // Only the text is passed on, because the constructor puts the phrase in front: "disk full"
    // becomes "Internal server error: disk full".
    case K::internalServerError: return FetchResourcesError(Case::internalServerError, error.text());
    case K::badGateway: return FetchResourcesError(Case::badGateway);
    case K::serviceUnavailable: return FetchResourcesError(Case::serviceUnavailable);
    case K::receivedHttpError: return FetchResourcesError(Case::receivedHttpError, error.text());
    case K::unauthorizedServerAccess: return FetchResourcesError(Case::unauthorizedServerAccess);
    case K::serverError: return FetchResourcesError(Case::serverError, error.text());
    case K::dataDecodingError: return FetchResourcesError(Case::dataDecodingError, error.text());
    // Kinds without a counterpart here keep their whole description, placed after "Something went
    // wrong: ".
    default: return FetchResourcesError(Case::somethingWentWrong, error.what());
    }
}

} // namespace velorametrics
