#pragma once

// The one error of the data-service client. Every failure of the client is one of these cases;
// `what()`/`description()` give the one-line text, `alertContent()` the title and message from
// which the accounts window builds its alert. Values compare equal by case alone.

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace zorvikquery {

class ZorvikQueryError : public platform::Error {
public:
    /// Declaration order: the 22 cases with a payload text, then the 21 without.
    enum class Kind {
        unexpectedTokenContent, failedBase64Encoding, failedJSONEncoding, failedJSONDecoding,
        undefinedRoute, receivedHttpError, internalServerError, serverError, dataDecodingError,
        waveformUncompressionFailed, waveformCompressionFailed, packetDataUncompressionFailed,
        packetDataCompressionFailed, incorrectBlobLength, undefinedRessource, undefinedInstrument,
        undefinedProperty, missingData, internalError, spiceError, processingError, somethingWentWrong,
        undefinedHost, undefinedUser, undefinedPassword, couldNotConnectToHost, invalidAccessTokenRequest,
        undefinedAccessToken, tokenExpired, invalidServerURL, failedToBuildRequest, invalidServerResponse,
        unauthorizedServerAccess, serviceUnavailable, badGateway, notFound, invalidData,
        timeConversionError, incorrectFilter, noDataForExport, noMatchingData, disposed, userCancelled,
    };

    struct AlertContent {
        std::optional<std::string> title;
        std::optional<std::string> message;
        friend bool operator==(const AlertContent&, const AlertContent&) = default;
    };

    /// A case; `text` is the payload of the cases that carry one and ignored by the others.
    explicit ZorvikQueryError(Kind kind, std::string text = {}, std::optional<platform::UUID> instrument = {});

    /// Turns any error into a query error (`subject` names what was being decoded, "data").
    static ZorvikQueryError from(const std::exception& error, std::string_view subject = "data");
    /// The same for a captured exception; a non-standard exception is "Wrong error type: unknown error".
    static ZorvikQueryError from(std::exception_ptr error, std::string_view subject = "data");

    Kind kind() const noexcept { return kind_; }
    /// Whether the case carries a payload text.
    static bool hasPayload(Kind kind) noexcept { return kind <= Kind::somethingWentWrong; }
    /// The payload text (empty for the cases without one).
    const std::string& text() const noexcept { return text_; }
    /// The instrument's identifier of `undefinedInstrument`.
    const std::optional<platform::UUID>& instrument() const noexcept { return instrument_; }

    AlertContent alertContent() const;

    friend bool operator==(const ZorvikQueryError& a, const ZorvikQueryError& b) noexcept {
        return a.kind_ == b.kind_;
    }

private:
    Kind kind_;
    std::string text_;
    std::optional<platform::UUID> instrument_;
};

} // namespace zorvikquery

template <> struct platform::EnumerationTraits<zorvikquery::ZorvikQueryError::Kind> {
    static constexpr std::string_view name = "ZorvikQueryError";
    static std::span<const EnumerationCase<zorvikquery::ZorvikQueryError::Kind>> cases();
};
