#pragma once

// A copy of the shipped reference database, set up as the program's for the duration of a
// benchmark, as the program does at start.

#include <filesystem>
#include <memory>
#include <system_error>

#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"

namespace benchsupport {

struct ShippedDatabase {
    ShippedDatabase() : folder(std::filesystem::temp_directory_path() / ("velo-bench-" + platform::UUID().uuidString())) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(VELO_SHIPPED_REFERENCE_DATABASE, folder / "reference.sqlite");
        database->connect(folder / "reference.sqlite");
        database->setUpReferenceDatabase();
    }
    ~ShippedDatabase() {
        chemistry::setProgramDatabase(nullptr);
        chemistry::setUpReferenceDatabase(nullptr);
        database->disconnect();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::shared_ptr<velorametrics::AppDatabase> database = std::make_shared<velorametrics::AppDatabase>();
};

} // namespace benchsupport
