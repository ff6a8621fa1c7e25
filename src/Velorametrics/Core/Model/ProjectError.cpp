/*
 * Builds the project and line errors together with their texts. One table pairs project error
 * kinds with messages, and the enumeration traits at the end expose it to platform::description,
 * so what a ProjectError is constructed with and what message returns have the same wording.
 * LineError composes its text from its kind, and other code creates one through the static
 * factories.
 */
#include "Velorametrics/Core/Model/ProjectError.hpp"

#include <array>

namespace velorametrics {
namespace {
using E = ProjectError::ErrorType;
// A new kind needs an entry here and a larger array size; more entries than the size do not
// compile.
constexpr std::array<platform::EnumerationCase<E>, 16> errorTypeTable{{
    {E::fileDoesNotExist, "Project file does not exist"},
    {E::archiveError, "Archive error"},
    {E::unarchiveError, "Unarchive error"},
    {E::fileOperationError, "A file operation failed"},
    {E::referenceDatabaseError, "Reference data base error"},
    {E::referenceDatabaseDoesNotExist, "Reference data base does not exist!"},
    {E::lineCatalogDoesNotExist, "Line Catalog does not exist"},
    {E::lineCatalogArchivingError, "Line Catalog archiving error"},
    {E::lineCatalogUnarchivingError, "Line Catalog unarchiving error"},
    {E::lineCatalogUuidAccessNotSupported, "UUID identification of Line Catalogs is not supported"},
    {E::clusterLibraryDoesNotExist, "Cluster Types Catalog does not exist"},
    {E::clusterLibraryArchivingError, "Cluster Types Catalog archiving error"},
    {E::clusterLibraryUnarchivingError, "Cluster Types Catalog unarchiving error"},
    {E::spectrometerDoesNotExist, "Spectrometer does not exist"},
    {E::fitFailed, "A numerical fit has failed"},
    {E::unknownError, "Unknown error"},
}};
} // namespace

// In message(error) the name means the parameter: the base is initialized before the member of the
// same name has a value.
ProjectError::ProjectError(ErrorType error, std::string details, std::optional<std::string> thrower,
                           std::exception_ptr underlyingError)
    : platform::Error(std::string(message(error))), error(error), details(std::move(details)),
      thrower(std::move(thrower)), underlyingError(std::move(underlyingError)) {}

std::string_view ProjectError::message(ErrorType type) { return platform::description(type); }

// The base copies feature into its text before feature_ takes it by move; bases are initialized
// ahead of members, so the text is complete.
LineError::LineError(Kind kind, std::string feature)
    : platform::Error(kind == Kind::notImplemented ? "Feature not implemented yet: " + feature
                                                   : std::string("Failed to access reference DB.")),
      kind_(kind), feature_(std::move(feature)) {}

LineError LineError::notImplemented(std::string feature) { return LineError(Kind::notImplemented, std::move(feature)); }
LineError LineError::failedReferenceDbAccess() { return LineError(Kind::failedReferenceDbAccess, {}); }

// Starts from the plain error and extends its own text: with "locked" as the reason, the
// description becomes "Failed to access reference DB. locked".
LineError LineError::failedReferenceDbAccess(const std::exception& why) {
    LineError error(Kind::failedReferenceDbAccess, {});
    error.setDescription(std::string(error.what()) + " " + platform::alertMessage(why));
    return error;
}

} // namespace velorametrics

// The span refers to a table with static storage, so it stays valid after the call.
std::span<const platform::EnumerationCase<velorametrics::ProjectError::ErrorType>>
platform::EnumerationTraits<velorametrics::ProjectError::ErrorType>::cases() {
    return velorametrics::errorTypeTable;
}
