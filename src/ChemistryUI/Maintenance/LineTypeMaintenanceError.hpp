#pragma once

// The error of line type and cluster type maintenance: the merge rules' refusals and the
// failed writes of the reference database. `what()` (and `description()`) is the sentence the
// user reads; the line type that failed a check and the database's own error travel with it
// for whoever catches it, and never show in the text.

#include <optional>
#include <string>

#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "Platform/Foundation/Error.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistryui {

class LineTypeMaintenanceError : public platform::Error, public platform::AlertText {
public:
    enum class Kind {
        massesTooDifferent,
        incompatibleMoleculeCategories,
        differentDescriptiveNames,
        differentShortNames,
        differentIuapacNames,
        differentPubChem,
        differentClusterIons,
        differentProperties,
        databaseError,
        defaultLineType,
        differentIonTypes,
        differentDegreeOfIonisation,
    };

    /// One of the eight comparison cases (massesTooDifferent ... differentProperties).
    static LineTypeMaintenanceError comparison(Kind kind, std::string message, chemistry::LineType type);
    static LineTypeMaintenanceError massesTooDifferent(std::string message, chemistry::LineType type) {
        return comparison(Kind::massesTooDifferent, std::move(message), std::move(type));
    }
    static LineTypeMaintenanceError incompatibleMoleculeCategories(std::string message, chemistry::LineType type) {
        return comparison(Kind::incompatibleMoleculeCategories, std::move(message), std::move(type));
    }
    static LineTypeMaintenanceError differentDescriptiveNames(std::string message, chemistry::LineType type) {
        return comparison(Kind::differentDescriptiveNames, std::move(message), std::move(type));
    }
    static LineTypeMaintenanceError differentShortNames(std::string message, chemistry::LineType type) {
        return comparison(Kind::differentShortNames, std::move(message), std::move(type));
    }
    static LineTypeMaintenanceError differentIuapacNames(std::string message, chemistry::LineType type) {
        return comparison(Kind::differentIuapacNames, std::move(message), std::move(type));
    }
    static LineTypeMaintenanceError differentPubChem(std::string message, chemistry::LineType type) {
        return comparison(Kind::differentPubChem, std::move(message), std::move(type));
    }
    static LineTypeMaintenanceError differentClusterIons(std::string message, chemistry::LineType type) {
        return comparison(Kind::differentClusterIons, std::move(message), std::move(type));
    }
    static LineTypeMaintenanceError differentProperties(std::string message, chemistry::LineType type) {
        return comparison(Kind::differentProperties, std::move(message), std::move(type));
    }
    static LineTypeMaintenanceError databaseError(std::string message, referencedatabase::ReferenceDatabaseError error);
    static LineTypeMaintenanceError defaultLineType(std::string message);
    static LineTypeMaintenanceError differentIonTypes();
    static LineTypeMaintenanceError differentDegreeOfIonisation();

    Kind kind() const noexcept { return kind_; }
    /// The thrower's text; empty for the two cases without payload.
    const std::string& message() const noexcept { return message_; }
    /// The line type that failed the check (the comparison cases only).
    const std::optional<chemistry::LineType>& type() const noexcept { return type_; }
    /// The database's error (`databaseError` only).
    const std::optional<referencedatabase::ReferenceDatabaseError>& error() const noexcept { return error_; }
    /// The description, with a database failure told in words (without its statement).
    std::string alertText() const override;

private:
    LineTypeMaintenanceError(Kind kind, std::string message);
    /// The message and the cause's text, or the cause's alone when it is a refusal.
    std::string joined(const std::string& cause) const;

    Kind kind_;
    std::string message_;
    std::optional<chemistry::LineType> type_;
    std::optional<referencedatabase::ReferenceDatabaseError> error_;
};

} // namespace chemistryui
