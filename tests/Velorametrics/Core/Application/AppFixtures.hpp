#pragma once

// Reference database files at any schema version and temporary application folders, for the
// tests of the application core.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../FileReferenceDatabase.hpp"
#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "ReferenceDatabase/Statement.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Application/AppDatabase.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"

namespace velorametrics::testing {

/// The columns that the migration step from each user version adds, by table.
inline const std::map<int, std::vector<std::pair<std::string, std::string>>>& columnsAddedFrom() {
    static const std::map<int, std::vector<std::pair<std::string, std::string>>> columns{
        {23, {{"ClusterType", "cluster"}}},
        {24, {{"SpectrumTemplateTable", "notes"}}},
        {25, {{"TargetTable", "type"}, {"TargetTable", "solventID"}, {"TargetTable", "solute1ID"},
              {"TargetTable", "solute1Molarity"}, {"TargetTable", "solute2ID"}, {"TargetTable", "solute2Molarity"},
              {"TargetTable", "solute3ID"}, {"TargetTable", "solute3Molarity"}, {"TargetTable", "references"}}},
        {26, {{"LineType", "isMainIsotopologue"}}},
        {27, {{"LineType", "mainIsotopologue"}}},
        {28, {{"LineType", "orderedChemicalFormula"}, {"LineType", "smiles"}, {"LineType", "inChI"}}},
        {29, {{"LineType", "isDefault"}}},
        {30, {{"ClusterType", "isDefault"}, {"CompositionType", "isDefault"}, {"TargetTable", "isDefault"},
              {"TemplateType", "isDefault"}, {"ClusterTypeLibrary", "isDefault"},
              {"CompositionTypeLibraryTable", "isDefault"}, {"LineTypeLibrary", "isDefault"},
              {"SpectrumTemplateTable", "isDefault"}}},
        {31, {{"AuxiliaryDefinitionTable", "minimumNoise"}, {"AuxiliaryDefinitionTable", "fixedGainRecording"}}},
        {32, {{"AuxiliaryDefinitionTable", "isReferenceForAlternateTarget"}}},
    };
    return columns;
}

inline bool hasColumn(referencedatabase::Connection& c, const std::string& table, const std::string& column) {
    referencedatabase::Statement statement(c, "SELECT count(*) FROM pragma_table_info(?) WHERE name = ?");
    statement.bindAll(table, column);
    return statement.scalarInt64().value_or(0) > 0;
}

inline std::string textOf(referencedatabase::Connection& c, const std::string& sql) {
    referencedatabase::Statement statement(c, sql);
    return statement.step() ? statement.text(0) : std::string("<no row>");
}

/// Writes every table of the current layout into `path` with one line type (water) and one
/// cluster type, then takes away what the steps from `version` on add and sets the version.
/// The cluster type's molecule UUID is kept where layouts before 24 kept it.
struct ReferenceFile {
    std::filesystem::path path;
    chemistry::LineType water = chemistry::LineType::water();
    chemistry::ClusterType cluster;
    platform::UUID moleculeOfCluster = platform::UUID::random();

    ReferenceFile(std::filesystem::path file, int version, bool withDefaultCatalog = false) : path(std::move(file)) {
        {
            auto database = std::make_shared<testsupport::FileReferenceDatabase>(path);
            chemistry::setUpReferenceDatabase(database);
            instruments::setUpReferenceDatabase(database);
            chemistry::setUpReferenceDatabase(nullptr);
            instruments::setUpReferenceDatabase(nullptr);
            auto& c = *database->database();
            chemistry::LineTypeTable::insert(water, c);
            chemistry::ClusterTypeTable::insert(cluster, c);
            referencedatabase::Statement move(c, "UPDATE \"ClusterType\" SET \"molecule\" = ?");
            move.bind(1, moleculeOfCluster.uuidString());
            move.run();
            // A reference file is installed only with a default line catalog.
            if (withDefaultCatalog) referencedatabase::execute(
                c, "INSERT INTO \"LineTypeLibrary\" (uuid, createdOn, libraryName, libraryIdentifier, version, revision, "
                   "privateAccess, isDefault, build, updatedAt, lastRevisedBy, catalogIsotopes, clusterCatalogName, "
                   "clusterCatalogIdentifier, clusterCatalogRevision) VALUES ('" + platform::UUID::random().uuidString() +
                   "', '', 'Default', 'Default', 1, 1, 0, 1, 1, '', '', 0, 'Default', 'Default', 1)");
            // Files of those versions carry none of the indexes the set-up makes.
            std::vector<std::string> indexes;
            {
                referencedatabase::Statement made(c, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql "
                                                     "IS NOT NULL");
                while (made.step()) indexes.push_back(made.text(0));
            }
            for (const auto& index : indexes)
                referencedatabase::execute(c, "DROP INDEX " + referencedatabase::quoteIdentifier(index));
            for (const auto& [from, columns] : columnsAddedFrom()) {
                if (from < version) continue;
                for (const auto& [table, column] : columns)
                    referencedatabase::execute(c, "ALTER TABLE " + referencedatabase::quoteIdentifier(table) +
                                                      " DROP COLUMN " + referencedatabase::quoteIdentifier(column));
            }
            AppDatabase::setUserVersion(c, version);
        }
    }
};

/// The application's two folders in a temporary folder, prepared by AppInfo::setup(), and a
/// settings store of their own; everything is put back afterwards.
struct TemporaryApplication {
    testsupport::TemporaryFolder folder;
    platform::UserDefaults defaults{folder.path / "settings.plist"};
    PreferenceManager preferences{defaults};

    TemporaryApplication() {
        AppInfo::reset();
        AppInfo::setFolderRoots(folder.path / "support", folder.path / "group");
    }
    ~TemporaryApplication() {
        AppInfo::reset();
        AppInfo::setFolderRoots(std::nullopt, std::nullopt);
        chemistry::setUpReferenceDatabase(nullptr);
        instruments::setUpReferenceDatabase(nullptr);
    }
    std::filesystem::path userDatabase() const { return folder.path / "group" / "Reference" / "reference.sqlite"; }
};

} // namespace velorametrics::testing
