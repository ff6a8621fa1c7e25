/*
 * Builds each catalog error from its case: the constructor hands the fixed text to the base error,
 * and a database failure then extends that text with the database's own description and keeps the
 * error for the alert.
 */
#include "Chemistry/Catalogs/TypeCatalogError.hpp"

namespace chemistry {

namespace {
std::string caseDescription(TypeCatalogError::Kind kind) {
    switch (kind) {
    case TypeCatalogError::Kind::fileDoesNotExist: return "File does not exist";
    case TypeCatalogError::Kind::directoryDoesNotExist: return "Catalog directory does mot exist";
    case TypeCatalogError::Kind::archiveError: return "Archive error";
    case TypeCatalogError::Kind::unarchiveError: return "Unarchive error";
    case TypeCatalogError::Kind::archiveIsUndefined: return "Undefined archive";
    case TypeCatalogError::Kind::uuidAccessNotSupported: return "UUID identification of catalog is not supported";
    // Ends in a colon and a space because the database error's text is appended directly.
    case TypeCatalogError::Kind::referenceDatabaseError: return "Reference database error: ";
    }
    return {};
}
} // namespace

TypeCatalogError::TypeCatalogError(Kind kind, std::string text)
    : platform::Error(caseDescription(kind)), kind_(kind), text_(std::move(text)) {}

TypeCatalogError TypeCatalogError::referenceDatabaseError(referencedatabase::ReferenceDatabaseError error) {
    TypeCatalogError result(Kind::referenceDatabaseError, {});
    // The description must be read before the next statement moves the error away.
    result.setDescription(caseDescription(Kind::referenceDatabaseError) + error.description());
    result.databaseError_ = std::move(error);
    return result;
}

std::string TypeCatalogError::alertText() const {
    // `text_` does not appear in the alert.
    return databaseError_ ? caseDescription(kind_) + databaseError_->alertText() : description();
}

} // namespace chemistry
