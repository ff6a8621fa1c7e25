#pragma once

// A test whose line types are looked up in a fresh reference database (a real SQLite file with
// the line type tables), installed as the application's database for the test's duration.

#include <gtest/gtest.h>

#include <memory>

#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "FileReferenceDatabase.hpp"
#include "TemporaryFolder.hpp"

namespace testsupport {

class LineTypeDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        database_ = std::make_shared<FileReferenceDatabase>(folder_.path / "reference.sqlite");
        chemistry::setUpLineTypeTables(*database_);
        chemistry::installLineTypeTable();
        chemistry::LineType::setAppDatabase(database_);
        chemistry::LineType::clearReferenceTypes();
    }
    void TearDown() override {
        chemistry::LineType::setAppDatabase(nullptr);
        chemistry::LineType::clearReferenceTypes();
    }
    TemporaryFolder folder_;
    std::shared_ptr<FileReferenceDatabase> database_;
};

} // namespace testsupport
