#pragma once

// A fresh reference database file with the chemistry module's tables, made the program's
// database for one test on connect(); the program's database is none again afterwards. Losing the
// connection swaps in a database without one, so every call fails as a broken database would.

#include <filesystem>
#include <memory>

#include "Chemistry/Catalogs/MockAppDataBase.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabaseFixture.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry::testing {

class ProgramDatabase {
public:
    ProgramDatabase() {
        folder_ = std::filesystem::temp_directory_path() / ("velo-program-database-" + platform::UUID().uuidString());
        std::filesystem::create_directories(folder_);
        const auto path = folder_ / "reference.sqlite";
        connection_ = referencedatabase::openConnection(path);
        database_ = std::make_shared<testsupport::FileDatabase>(path, connection_);
        prepareReferenceDatabase(*database_);
    }
    ~ProgramDatabase() {
        setProgramDatabase(nullptr);
        database_.reset();
        connection_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ProgramDatabase(const ProgramDatabase&) = delete;
    ProgramDatabase& operator=(const ProgramDatabase&) = delete;

    /// Makes the (prepared) file the program's database.
    void connect() { setUpReferenceDatabase(database_); }
    /// The program's database becomes one without connection.
    void loseConnection() { setProgramDatabase(MockAppDataBase::shared()); }

    const std::shared_ptr<testsupport::FileDatabase>& database() const { return database_; }
    referencedatabase::Connection& connection() { return *connection_; }
    /// Runs a statement on the file directly (behind the kinds' backs).
    void exec(const std::string& sql) { referencedatabase::execute(*connection_, sql); }

private:
    std::filesystem::path folder_;
    referencedatabase::ConnectionPointer connection_;
    std::shared_ptr<testsupport::FileDatabase> database_;
};

} // namespace chemistry::testing
