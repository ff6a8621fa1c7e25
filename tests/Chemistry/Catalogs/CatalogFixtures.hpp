#pragma once

// Helpers of the catalog tests: a temporary catalog folder per test and a kind's archive state
// reset around each test.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "Chemistry/Catalogs/CatalogLists.hpp"
#include "Chemistry/Storage/ProgramDatabase.hpp"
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
        setProgramDatabase(nullptr);
        ChemistryInfo::setMachineIdentifier("0a:1b:2c:3d:4e:5f");
        platform::setCollationLocale("en_US");
    }
    ~CatalogKindFixture() {
        K::setArchiveDirectory(std::nullopt);
        K::setArchiveURLs({});
        K::setArchiveUUIDs({});
        K::setNameIDLArchiveURLs({});
        setProgramDatabase(nullptr);
        ChemistryInfo::setMachineIdentifier(std::nullopt);
        platform::setCollationLocale(std::nullopt);
    }
    std::filesystem::path dir() const { return folder.catalogs(); }

    TemporaryFolder folder;
};

} // namespace chemistry::testing
