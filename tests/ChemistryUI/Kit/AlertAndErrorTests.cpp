/*
 * Pins the texts that the chemistry interface shows for errors and the values it takes from the
 * chemistry module. Errors are built through their factory functions and read back through
 * description(), what() and platform::Alert, so one wording is followed from the error to the
 * message the user sees. The last test replaces the machine identifier, which is state shared
 * through static functions, and goes back to no override at its end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Chemistry/Catalogs/TypeCatalogError.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Foundation/Alert.hpp"
#include "ChemistryUI/Kit/ChemistryUIInfo.hpp"
#include "ChemistryUI/Maintenance/LineTypeMaintenanceError.hpp"

namespace chemistryui {
namespace {

using Error = LineTypeMaintenanceError;
using referencedatabase::ReferenceDatabaseError;

// A description is a fixed sentence start followed by the caller's message. With an empty message
// the start stays whole, including its colon and trailing space, as in "Different names: ". A
// database error is put together the other way round: the message comes first, then a colon and
// the wrapped error's own text, so an empty message leaves a leading colon. The two cases without
// a message are complete sentences.
TEST(LineTypeMaintenanceErrorTest, EveryCaseReadsItsSentenceAlsoWithAnEmptyMessage) {
    const auto type = chemistry::LineType::defaultLineType();
    struct Case {
        Error error;
        std::string description;
    };
    const std::vector<Case> cases{
        {Error::massesTooDifferent("1.0 != 2.0", type), "Line masses are too different: 1.0 != 2.0"},
        {Error::incompatibleMoleculeCategories("a != b", type), "Molecule Categories are incompatible: a != b"},
        {Error::differentDescriptiveNames("", type), "Different names: "},
        {Error::differentShortNames("x != y", type), "Different short names: x != y"},
        {Error::differentIuapacNames("", type), "Different IUAPAC names: "},
        {Error::differentPubChem("1 != 2", type), "Different pubChem IDs: 1 != 2"},
        {Error::differentClusterIons("", type), "Different cluster ions: "},
        {Error::differentProperties("density 1 != 2", type), "Different properties: density 1 != 2"},
        {Error::databaseError("Failed to update compatible types in reference database",
                              ReferenceDatabaseError::noDataBaseConnection()),
         "Failed to update compatible types in reference database: No connection to reference data base"},
        {Error::databaseError("", ReferenceDatabaseError::noDataBaseConnection()), ": No connection to reference data base"},
        {Error::defaultLineType("At least one line type to merge is default"),
         "Default line types cannot be removed: At least one line type to merge is default"},
        {Error::defaultLineType(""), "Default line types cannot be removed: "},
        {Error::differentIonTypes(), "Types must have same polarity"},
        {Error::differentDegreeOfIonisation(), "Types must have same ionisation degree"},
    };
    // what() has to agree with description(), so code that catches the error as a plain
    // std::exception reads the same text.
    for (const auto& [error, description] : cases) {
        EXPECT_EQ(error.description(), description);
        EXPECT_STREQ(error.what(), description.c_str());
    }
    // The line type travels with the error but never shows in it.
    auto other = type;
    other.shortName = "Other";
    // Two errors with the same message but different types must read alike, while type() still
    // hands back the very type that was given.
    EXPECT_EQ(Error::differentShortNames("m", type).description(), Error::differentShortNames("m", other).description());
    EXPECT_EQ(Error::differentShortNames("m", other).type()->shortName, "Other");
    // The wrapped error stays reachable through error() with its own kind, notFound, whereas the
    // outer kind() says databaseError. Callers can therefore tell causes apart without parsing the
    // text.
    const auto database = Error::databaseError("m", ReferenceDatabaseError::notFound("row"));
    ASSERT_TRUE(database.error());
    EXPECT_EQ(database.error()->kind(), ReferenceDatabaseError::Kind::notFound);
    EXPECT_EQ(database.kind(), Error::Kind::databaseError);
}

// Each alert is built from a title and an error, and only its message is compared. The details
// passed to directoryDoesNotExist and fileDoesNotExist do not appear in it, and a
// std::runtime_error contributes its what(). For the two SQLite failures the raw text "database or
// disk is full" becomes "the disk is full", behind the prefix of whichever error wraps it.
TEST(ChemistryAlertTest, TheMessageIsTheErrorsTextForEveryKindOfError) {
    const struct {
        std::string message;
        platform::Alert alert;
    } cases[]{
        {"Types must have same polarity", platform::Alert("Merge", Error::differentIonTypes())},
        {"Catalog directory does mot exist",
         platform::Alert("Load", chemistry::TypeCatalogError::directoryDoesNotExist("Project's directory is missing"))},
        {"File does not exist", platform::Alert("Load", chemistry::TypeCatalogError::fileDoesNotExist("detail"))},
        {"Reference database error: No connection to reference data base",
         platform::Alert("Save", chemistry::TypeCatalogError::referenceDatabaseError(
                                    ReferenceDatabaseError::noDataBaseConnection()))},
        {"disk full", platform::Alert("Write", std::runtime_error("disk full"))},
        // An SQLite failure in words, without its statement.
        {"Reference database error: the disk is full",
         platform::Alert("Save", chemistry::TypeCatalogError::referenceDatabaseError(ReferenceDatabaseError::sqliteError(
                                    "database or disk is full", 13, "INSERT INTO \"LineType\" VALUES (?)")))},
        {"Failed to update compatible types in reference database: the disk is full",
         platform::Alert("Merge", Error::databaseError("Failed to update compatible types in reference database",
                                                       ReferenceDatabaseError::sqliteError(
                                                           "database or disk is full", 13, "UPDATE \"Compatability\"")))},
    };
    for (const auto& [message, alert] : cases) EXPECT_EQ(alert.message, message);
    const Error error = Error::differentPubChem("1 != 2", chemistry::LineType::defaultLineType());
    const platform::Alert first("Merge", error), second("Merge", error);
    // Identity comes from the id and not from the content, so the same failure occurring twice
    // counts as two alerts, and inequality holds even with equal titles and messages.
    EXPECT_NE(first.id, second.id) << "equal texts, two alerts";
    EXPECT_NE(first, second);
    // Without an error the message is absent, which differs from being an empty text.
    EXPECT_EQ(platform::Alert("Note", std::nullopt).message, std::nullopt);
}

TEST(ChemistryUIInfoTest, GivesTheChemistryModulesValues) {
    // The override is made in the chemistry module and read through ChemistryUIInfo, which shows
    // that the latter passes values on and keeps none of its own: each later change is visible at
    // once.
    chemistry::ChemistryInfo::setMachineIdentifier("3c:22:fb:0a:1b:2c");
    EXPECT_EQ(ChemistryUIInfo::machineIdentifier(), "3c:22:fb:0a:1b:2c");
    EXPECT_EQ(ChemistryUIInfo::macAddress(), "3c:22:fb:0a:1b:2c");
    chemistry::ChemistryInfo::setMachineIdentifier("");
    EXPECT_EQ(ChemistryUIInfo::machineIdentifier(), "");
    EXPECT_EQ(ChemistryUIInfo::macAddress(), std::nullopt) << "no primary interface";
    // Passing nullopt removes the override. No fixed text can be expected from then on, so the two
    // modules are only required to agree. Doing this last also keeps the test's identifier from
    // reaching tests that run later in the same process.
    chemistry::ChemistryInfo::setMachineIdentifier(std::nullopt);
    EXPECT_EQ(ChemistryUIInfo::machineIdentifier(), chemistry::ChemistryInfo::machineIdentifier());
    EXPECT_EQ(ChemistryUIInfo::defaultLibraryURL(), chemistry::ChemistryInfo::defaultLibraryURL());
}

} // namespace
} // namespace chemistryui
