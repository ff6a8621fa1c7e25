#pragma once

// Helpers of the catalog tests: a temporary catalog folder per test, a kind's archive state
// reset around each test, and an in-memory catalog table behind the narrow table interface.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "../RecordFixtures.hpp"
#include "Chemistry/Catalogs/TypeCatalog.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "ReferenceDatabase/ReferenceDatabaseError.hpp"

namespace chemistry::testing {

class TemporaryFolder {
public:
    TemporaryFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("velo-catalogs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "catalogs");
    }
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    /// The catalog folder; its parent is free for files outside it.
    std::filesystem::path catalogs() const { return path_ / "catalogs"; }
    const std::filesystem::path& root() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<std::string> fileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

/// Resets kind K's archive state and database around a test: the catalog folder is a fresh
/// temporary folder, the machine identifier fixed and the collation pinned to en_US.
template <typename K>
class CatalogKindFixture {
public:
    CatalogKindFixture() {
        K::setArchiveDirectory(folder.catalogs());
        K::setArchiveURLs({});
        K::setArchiveUUIDs({});
        K::setNameIDLArchiveURLs({});
        K::setAppDatabase(nullptr);
        K::setTable(std::nullopt);
        ChemistryInfo::setMachineIdentifier("0a:1b:2c:3d:4e:5f");
        platform::setCollationLocale("en_US");
    }
    ~CatalogKindFixture() {
        K::setArchiveDirectory(std::nullopt);
        K::setArchiveURLs({});
        K::setArchiveUUIDs({});
        K::setNameIDLArchiveURLs({});
        K::setAppDatabase(nullptr);
        K::setTable(std::nullopt);
        ChemistryInfo::setMachineIdentifier(std::nullopt);
        platform::setCollationLocale(std::nullopt);
    }
    std::filesystem::path dir() const { return folder.catalogs(); }

    TemporaryFolder folder;
};

/// Rows of one catalog table in memory, copied in and out as whole catalogs; `failing` makes
/// every call fail as a database would.
template <typename K>
struct FakeCatalogTable {
    std::map<platform::UUID, std::shared_ptr<K>> rows;
    bool failing = false;
    int writes = 0;

    void check() const {
        if (failing) throw referencedatabase::ReferenceDatabaseError::unknown("The disk is full.");
    }
    std::shared_ptr<K> item(const platform::UUID& uuid) const {
        check();
        const auto found = rows.find(uuid);
        return found == rows.end() ? nullptr : K::copying(*found->second, true);
    }
    template <typename Predicate> std::shared_ptr<K> first(Predicate&& predicate) const {
        check();
        for (const auto& row : rows)
            if (predicate(*row.second)) return K::copying(*row.second, true);
        return nullptr;
    }
    /// (name, UUID) of every row, as the table lists its catalogs.
    CatalogList names() const {
        check();
        CatalogList result;
        for (const auto& row : rows) result.emplace_back(row.second->name(), row.first);
        return result;
    }
    void save(const K& catalog) {
        check();
        ++writes;
        rows.insert_or_assign(catalog.uuid(), K::copying(catalog, true));
    }
    void remove(const K& catalog) {
        check();
        ++writes;
        rows.erase(catalog.uuid());
    }

    /// The table functions over this table, for K::setTable().
    template <typename Access> Access access() {
        Access a;
        a.item = [this](const auto&, const platform::UUID& uuid) { return item(uuid); };
        a.firstItem = [this](const auto&, const std::string& name) {
            return first([&](const K& c) { return c.name() == name; });
        };
        a.contains = [this](const auto&, const platform::UUID& uuid) {
            check();
            return rows.contains(uuid);
        };
        a.catalogList = [this](const auto&) { return names(); };
        a.save = [this](const auto&, const K& catalog) { save(catalog); };
        a.remove = [this](const auto&, const K& catalog) { remove(catalog); };
        a.libraryWithIdentifier = [this](const auto&, const std::string& identifier) {
            return first([&](const K& c) { return c.identifier() == identifier; });
        };
        return a;
    }
};

} // namespace chemistry::testing
