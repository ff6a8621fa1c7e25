#pragma once

// A fresh database file handed to the chemistry module for the record catalogs (targets,
// spectrum templates, reference libraries); everything disconnected afterwards.

#include "../Database/DatabaseFixture.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/References/ReferenceLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "Platform/Foundation/Collation.hpp"

namespace chemistry::testing {

class RecordDatabaseTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        ChemistryInfo::setMachineIdentifier("0a:1b:2c:3d:4e:5f");
        platform::setCollationLocale("en_US");
        setUpReferenceDatabase(database_);
    }
    void TearDown() override {
        setUpReferenceDatabase(nullptr);
        Target::resetTargetCache();
        ChemistryInfo::setMachineIdentifier(std::nullopt);
        platform::setCollationLocale(std::nullopt);
        DatabaseTest::TearDown();
    }
};

} // namespace chemistry::testing
