#pragma once

// A catalog kind's table in a real reference database file that is the program's database for
// the test: rows put and read back through the kind's own row calls, and a switch that takes the
// program's database's connection away, so that every call fails as a broken database would.

#include <cstddef>
#include <memory>

#include "../ProgramDatabaseFixture.hpp"
#include "Chemistry/Database/TableFunctions.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry::testing {

template <typename K, typename Rows>
class DatabaseCatalogTable {
public:
    /// Makes the file the program's database.
    void connect() { program_.connect(); }
    /// Takes the connection away (true) or gives the file back (false).
    void fail(bool failing) {
        if (failing)
            program_.loseConnection();
        else
            setProgramDatabase(program_.database());
    }

    bool contains(const platform::UUID& uuid) const { return Rows::contains(database(), uuid); }
    std::shared_ptr<K> row(const platform::UUID& uuid) const { return Rows::item(database(), uuid); }
    std::size_t size() const { return Rows::catalogList(database()).size(); }
    /// Stores the catalog as a row and gives the catalog back.
    std::shared_ptr<K> put(std::shared_ptr<K> catalog) {
        Rows::save(database(), *catalog);
        return catalog;
    }
    void erase(const platform::UUID& uuid) {
        if (const auto stored = row(uuid)) Rows::remove(database(), *stored);
    }
    const referencedatabase::ReferenceDatabase& database() const { return *program_.database(); }

private:
    ProgramDatabase program_;
};

} // namespace chemistry::testing
