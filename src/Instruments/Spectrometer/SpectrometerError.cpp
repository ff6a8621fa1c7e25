/*
 * Builds the errors of the spectrometer operations: the constructor takes the fixed text for a
 * kind, and the two factories here replace it with a text made from their own data.
 */
#include "Instruments/Spectrometer/SpectrometerError.hpp"

#include <fmt/format.h>

namespace instruments {

namespace {

std::string describe(SpectrometerError::Kind kind) {
    using K = SpectrometerError::Kind;
    switch (kind) {
    case K::fileDoesNotExist:
        return "File does not exist";
    case K::directoryDoesNotExist:
        return "Catalog directory does mot exist";
    case K::archiveError:
        return "Archive error";
    case K::unarchiveError:
        return "Unarchive error";
    case K::archiveIsUndefined:
        return "Undefined archive";
    case K::failedToReadFile:
        return "Failed to read file";
    case K::noReferenceDatabase:
        return "No reference database has been provided!";
    case K::notUnique:
    case K::referenceDatabaseError:
        // These two kinds have no fixed text; their factories set the description after
        // construction.
        break;
    }
    return {};
}

} // namespace

SpectrometerError::SpectrometerError(Kind kind, std::string message)
    : platform::Error(describe(kind)), kind_(kind), message_(std::move(message)) {}

SpectrometerError SpectrometerError::notUnique(std::string family, std::int64_t version) {
    // The family is copied, not moved, because the description below still needs it.
    SpectrometerError error(Kind::notUnique, family);
    error.version_ = version;
    error.setDescription(fmt::format("Spectromter {}:{} is not unique!", family, version));
    return error;
}

SpectrometerError SpectrometerError::referenceDatabaseError(referencedatabase::ReferenceDatabaseError databaseError) {
    SpectrometerError error(Kind::referenceDatabaseError, {});
    // Must come before the move in the next step, which may leave databaseError without its text.
    error.setDescription(databaseError.description());
    error.databaseError_ = std::move(databaseError);
    return error;
}

} // namespace instruments
