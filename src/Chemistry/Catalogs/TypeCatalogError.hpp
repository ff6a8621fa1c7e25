#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/Error.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistry {

/// The one error of the catalog operations. `what()` is the fixed text of the case; the detailed
/// message the raising operation built is `text()`.
class TypeCatalogError : public platform::Error, public platform::AlertText {
public:
    enum class Kind {
        fileDoesNotExist,
        directoryDoesNotExist,
        archiveError,
        unarchiveError,
        archiveIsUndefined,
        uuidAccessNotSupported,
        referenceDatabaseError,
    };

    static TypeCatalogError fileDoesNotExist(std::string text) { return {Kind::fileDoesNotExist, std::move(text)}; }
    static TypeCatalogError directoryDoesNotExist(std::string text) {
        return {Kind::directoryDoesNotExist, std::move(text)};
    }
    static TypeCatalogError archiveError(std::string text) { return {Kind::archiveError, std::move(text)}; }
    static TypeCatalogError unarchiveError(std::string text) { return {Kind::unarchiveError, std::move(text)}; }
    static TypeCatalogError archiveIsUndefined(std::string text) {
        return {Kind::archiveIsUndefined, std::move(text)};
    }
    static TypeCatalogError uuidAccessNotSupported(std::string text) {
        return {Kind::uuidAccessNotSupported, std::move(text)};
    }
    static TypeCatalogError referenceDatabaseError(referencedatabase::ReferenceDatabaseError error);

    Kind kind() const noexcept { return kind_; }
    /// The carried text; empty for `referenceDatabaseError`.
    const std::string& text() const noexcept { return text_; }
    /// The carried database error of `referenceDatabaseError`.
    const std::optional<referencedatabase::ReferenceDatabaseError>& databaseError() const noexcept {
        return databaseError_;
    }
    /// The description, with a database failure told in words (without its statement).
    std::string alertText() const override;

private:
    TypeCatalogError(Kind kind, std::string text);

    Kind kind_;
    std::string text_;
    std::optional<referencedatabase::ReferenceDatabaseError> databaseError_;
};

} // namespace chemistry
