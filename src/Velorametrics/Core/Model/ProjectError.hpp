#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Coding/Enumeration.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

/// The error of project operations. `what()` is the message of its kind; `details` is the text
/// that alerts show, `thrower` names the operation.
class ProjectError : public platform::Error, public platform::AlertText {
public:
    enum class ErrorType : std::int64_t {
        fileDoesNotExist = 0,
        archiveError = 1,
        unarchiveError = 2,
        fileOperationError = 3,
        referenceDatabaseError = 4,
        referenceDatabaseDoesNotExist = 5,
        lineCatalogDoesNotExist = 6,
        lineCatalogArchivingError = 7,
        lineCatalogUnarchivingError = 8,
        lineCatalogUuidAccessNotSupported = 9,
        clusterLibraryDoesNotExist = 10,
        clusterLibraryArchivingError = 11,
        clusterLibraryUnarchivingError = 12,
        spectrometerDoesNotExist = 13,
        fitFailed = 14,
        unknownError = 15,
    };

    /// The domain of the error as a platform error object.
    static constexpr std::string_view errorDomain = "ProjectError";

    ProjectError(ErrorType error, std::string details = {}, std::optional<std::string> thrower = std::nullopt,
                 std::exception_ptr underlyingError = nullptr);

    ErrorType error;
    std::string details;
    std::optional<std::string> thrower;
    std::exception_ptr underlyingError;

    /// The message of a kind ("Spectrometer does not exist", ...).
    static std::string_view message(ErrorType type);
    /// The code of the error as a platform error object: the kind's raw value.
    std::int64_t errorCode() const noexcept { return static_cast<std::int64_t>(error); }
    /// The localized description of the platform error object: the message of the kind.
    std::string localizedDescription() const { return std::string(message(error)); }
    /// Alerts show the details.
    std::string alertText() const override { return details; }
};

/// The errors of line operations.
class LineError : public platform::Error {
public:
    enum class Kind { notImplemented, failedReferenceDbAccess };

    /// "Feature not implemented yet: " + feature.
    static LineError notImplemented(std::string feature);
    /// "Failed to access reference DB."
    static LineError failedReferenceDbAccess();
    /// The same, followed by why the database failed (its refusal in words, such as another
    /// program writing it just now).
    static LineError failedReferenceDbAccess(const std::exception& why);

    Kind kind() const noexcept { return kind_; }
    /// The feature text of `notImplemented`; empty otherwise.
    const std::string& feature() const noexcept { return feature_; }

private:
    LineError(Kind kind, std::string feature);
    Kind kind_;
    std::string feature_;
};

} // namespace velorametrics

template <> struct platform::EnumerationTraits<velorametrics::ProjectError::ErrorType> {
    using E = velorametrics::ProjectError::ErrorType;
    static constexpr std::string_view name = "ErrorType";
    static std::span<const EnumerationCase<E>> cases();
};
