#pragma once

// A test whose line types are looked up in a fresh reference database (a real SQLite file with
// the line type tables), installed as the application's database for the test's duration.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "FileReferenceDatabase.hpp"
#include "TemporaryFolder.hpp"

namespace testsupport {

/// A fresh database with the line type tables at `path`, installed as the line types' database.
inline std::shared_ptr<FileReferenceDatabase> installLineTypeDatabase(const std::filesystem::path& path) {
    auto database = std::make_shared<FileReferenceDatabase>(path);
    chemistry::setUpLineTypeTables(*database);
    chemistry::setProgramDatabase(database);
    chemistry::LineType::clearReferenceTypes();
    return database;
}

/// Takes the line types' database away again, with the types read from it.
inline void uninstallLineTypeDatabase() {
    chemistry::setProgramDatabase(nullptr);
    chemistry::LineType::clearReferenceTypes();
}

class LineTypeDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { database_ = installLineTypeDatabase(folder_.path / "reference.sqlite"); }
    void TearDown() override { uninstallLineTypeDatabase(); }
    TemporaryFolder folder_;
    std::shared_ptr<FileReferenceDatabase> database_;
};

} // namespace testsupport
