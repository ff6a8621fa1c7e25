/*
 * Pins down the value semantics of project notices and the texts and numbers of the model's
 * errors. Notices compare by kind and instrument, which lets other tests compare whole lists of
 * them. For errors, the tests keep apart the fixed message of a kind, the text shown in an alert
 * and the numeric code.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Platform/Foundation/Alert.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"
#include "Velorametrics/Core/Model/ProjectError.hpp"
#include "Velorametrics/Core/Project/ProjectStatus.hpp"

namespace velorametrics {
namespace {

TEST(ProjectStatus, EqualityComparesCaseAndInstrumentButNotErrors) {
    // The two errors differ in both type and text, yet the notices are equal: the carried
    // exception takes no part in the comparison.
    const auto first = ProjectStatus::processingError(std::make_exception_ptr(std::runtime_error("a")));
    const auto second = ProjectStatus::processingError(std::make_exception_ptr(std::logic_error("b")));
    EXPECT_EQ(first, second);
    // A different instrument under the same kind makes notices unequal, and so does a different
    // kind for the same instrument.
    EXPECT_NE(ProjectStatus::spectrometerWillChange(Instrument::nesk), ProjectStatus::spectrometerWillChange(Instrument::kevu));
    EXPECT_NE(ProjectStatus::spectrometerWillChange(Instrument::nesk), ProjectStatus::spectrometerDidChange(Instrument::nesk));
    EXPECT_EQ(ProjectStatus::spectrometerDidChange(Instrument::nesk), ProjectStatus::spectrometerDidChange(Instrument::nesk));
    EXPECT_EQ(ProjectStatus(ProjectStatus::Kind::linesDidChange), ProjectStatus(ProjectStatus::Kind::linesDidChange));
    EXPECT_NE(ProjectStatus(ProjectStatus::Kind::linesDidChange), ProjectStatus(ProjectStatus::Kind::linesWillChange));
}

TEST(ProjectError, BridgesWithTheMessageOfItsKindWhateverItsDetails) {
    // The detail text reaches the alert message alone. what() and localizedDescription() keep the
    // fixed text of the kind, and the third argument appears in none of the three.
    const ProjectError error(ProjectError::ErrorType::spectrometerDoesNotExist, "Nesk is gone", "Line.updateShapeParameters");
    EXPECT_EQ(ProjectError::errorDomain, "ProjectError");
    EXPECT_EQ(error.errorCode(), 13);
    EXPECT_EQ(error.localizedDescription(), "Spectrometer does not exist");
    EXPECT_STREQ(error.what(), "Spectrometer does not exist");
    EXPECT_EQ(platform::alertMessage(error), "Nesk is gone");
}

TEST(ProjectError, KindsFromRawValues) {
    EXPECT_EQ(platform::enumFromRawValue<ProjectError::ErrorType>(15), ProjectError::ErrorType::unknownError);
    // 15 is the highest raw value with a kind. The next one, 16, gives no value instead of an
    // error or a fallback to unknownError.
    EXPECT_EQ(platform::enumFromRawValue<ProjectError::ErrorType>(16), std::nullopt);
    EXPECT_EQ(ProjectError::message(ProjectError::ErrorType::referenceDatabaseDoesNotExist),
              "Reference data base does not exist!");
    EXPECT_EQ(ProjectError::message(ProjectError::ErrorType::lineCatalogUuidAccessNotSupported),
              "UUID identification of Line Catalogs is not supported");
}

TEST(LineError, Texts) {
    EXPECT_STREQ(LineError::notImplemented("ShapeModel FS").what(), "Feature not implemented yet: ShapeModel FS");
    EXPECT_STREQ(LineError::failedReferenceDbAccess().what(), "Failed to access reference DB.");
    // Without an underlying error the alert repeats what(). With one, the alert text of that error
    // is appended after a space, as checked below.
    EXPECT_EQ(platform::alertMessage(LineError::failedReferenceDbAccess()), "Failed to access reference DB.");
    // With the database's refusal: why, in its words.
    const auto busy = referencedatabase::ReferenceDatabaseError::unknown(
        "The reference database is busy with another write (such as an update of the database), so the line type "
        "¹³C was not written. Nothing was changed; try again in a moment.");
    EXPECT_EQ(platform::alertMessage(LineError::failedReferenceDbAccess(busy)),
              "Failed to access reference DB. " + platform::alertMessage(busy));
}

} // namespace
} // namespace velorametrics
