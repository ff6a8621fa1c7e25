#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace instruments {

/// The error of the spectrometer operations. The description is the case's fixed text; the
/// message of the text cases is kept in `message()` for callers that want the detail.
class SpectrometerError : public platform::Error {
public:
    enum class Kind {
        fileDoesNotExist,
        directoryDoesNotExist,
        archiveError,
        unarchiveError,
        archiveIsUndefined,
        notUnique,
        failedToReadFile,
        referenceDatabaseError,
        noReferenceDatabase,
    };

    static SpectrometerError fileDoesNotExist(std::string message) { return {Kind::fileDoesNotExist, std::move(message)}; }
    static SpectrometerError directoryDoesNotExist(std::string message) {
        return {Kind::directoryDoesNotExist, std::move(message)};
    }
    static SpectrometerError archiveError(std::string message) { return {Kind::archiveError, std::move(message)}; }
    static SpectrometerError unarchiveError(std::string message) { return {Kind::unarchiveError, std::move(message)}; }
    static SpectrometerError archiveIsUndefined(std::string message) {
        return {Kind::archiveIsUndefined, std::move(message)};
    }
    static SpectrometerError notUnique(std::string family, std::int64_t version);
    static SpectrometerError failedToReadFile(std::string message) { return {Kind::failedToReadFile, std::move(message)}; }
    static SpectrometerError referenceDatabaseError(referencedatabase::ReferenceDatabaseError error);
    static SpectrometerError noReferenceDatabase() { return {Kind::noReferenceDatabase, {}}; }

    Kind kind() const noexcept { return kind_; }
    /// The text payload (the family for notUnique).
    const std::string& message() const noexcept { return message_; }
    /// The version of notUnique.
    std::int64_t version() const noexcept { return version_; }
    /// The database error of referenceDatabaseError.
    const std::optional<referencedatabase::ReferenceDatabaseError>& databaseError() const noexcept {
        return databaseError_;
    }

private:
    SpectrometerError(Kind kind, std::string message);

    Kind kind_;
    std::string message_;
    std::int64_t version_ = 0;
    std::optional<referencedatabase::ReferenceDatabaseError> databaseError_;
};

} // namespace instruments
