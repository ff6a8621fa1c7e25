#pragma once

// "Spectrometer": one row per spectrometer, naming the rows of its definitions (waveform,
// gain-stage, electrode, artefact and SPICE item rows) by UUID. Writing a spectrometer writes
// those rows as well, all or nothing; reading one reads them back. The creation statement has
// 49 columns; the add-column steps bring a table to the 52 that writes and reads need.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Tables/InstrumentTable.hpp"

namespace instruments {

class SpectrometerTable : public detail::InstrumentTable<SpectrometerTable, std::shared_ptr<Spectrometer>> {
public:
    static constexpr std::string_view tableName = "Spectrometer";
    /// The 49 columns of the creation statement, then the three that add-column steps supply.
    static constexpr std::array<detail::Column, 52> columns{{
        {"uuid", "TEXT"},
        {"instrumentName", "TEXT"},
        {"instrumentFamily", "TEXT"},
        {"version", "INTEGER"},
        {"id", "INTEGER"},
        {"catalogVersion", "REAL"},
        {"revision", "INTEGER"},
        {"lastSaved", "TEXT"},
        {"lastRevisedBy", "TEXT"},
        {"spectrometerType", "INTEGER"},
        {"sensorType", "INTEGER"},
        {"sensorIdentifier", "TEXT"},
        {"sensorResponseTime", "REAL"},
        {"sensorGain", "REAL"},
        {"dynodesNumber", "INTEGER"},
        {"isGainStage", "INTEGER"},
        {"dynodesDefinition", "BLOB", true},
        {"targetMaterial", "TEXT", true},
        {"impactTarget", "INTEGER", true},
        {"polarity", "INTEGER"},
        {"referenceTime", "INTEGER"},
        {"hasTimeRange", "INTEGER"},
        {"timeRange0", "REAL"},
        {"timeRange1", "REAL"},
        {"hasMassRange", "INTEGER"},
        {"massRange0", "REAL"},
        {"massRange1", "REAL"},
        {"stretchParameterType", "INTEGER"},
        {"stretchParameter", "REAL"},
        {"stretchParameterRange0", "REAL"},
        {"stretchParameterRange1", "REAL"},
        {"stretchParameterScript", "TEXT"},
        {"accelerationLength", "REAL"},
        {"reflectronLength", "REAL"},
        {"needsSpiceData", "INTEGER"},
        {"spiceSC", "INTEGER"},
        {"spiceOrigin", "INTEGER"},
        {"isArticulatable", "INTEGER"},
        {"sensitiveAreaTable", "TEXT"},
        {"sensitiveArea", "REAL"},
        {"needsLabData", "INTEGER"},
        {"spectrumDefinition", "TEXT"},
        {"hasPreprocessedData", "INTEGER"},
        {"hasAdcNoise", "INTEGER"},
        {"auxiliaryDefinitions", "BLOB", true},
        {"electrodeDefinitions", "BLOB", true},
        {"artefacts", "BLOB", true},
        {"orbitObservables", "BLOB", true},
        {"eventDataSource", "INTEGER"},
        {"gainStageWaveformDefinition", "TEXT"},
        {"notes", "TEXT", true},
        {"adcNoise", "BLOB"},
    }};
    static constexpr std::size_t createdColumns = 49;
    static constexpr std::string_view nameColumn = "instrumentName";
    static constexpr bool updateSetsKey = false;

    static platform::UUID uuidOf(const Item& item) { return item->uuid(); }
    /// The plain columns of a row: empty definition lists, a present empty observable list.
    static Item fromRow(const detail::Row& row);

    /// The 49 columns of older tables; fails when the table exists.
    static void createTable(Connection& connection);
    /// The row ("id" -1), then every definition row (contains, then update or insert), all or
    /// nothing. Fails when the UUID has a row.
    static void insert(const Item& item, Connection& connection);
    static void insert(const Spectrometer& spectrometer, Connection& connection);
    using InstrumentTable::update;
    /// Deletes the stored spectrometer's definition rows that left its lists and that no other
    /// spectrometer row names, writes every definition row, then rewrites the row of `uuid` with
    /// its stored revision + 1. False, with nothing changed, when a definition row or the
    /// spectrometer's row does not change.
    static bool update(const Item& item, const platform::UUID& uuid, Connection& connection);
    static bool update(const Spectrometer& spectrometer, const platform::UUID& uuid, Connection& connection);
    /// The spectrometer with its definitions.
    static std::optional<Item> item(const platform::UUID& uuid, Connection& connection);
    static std::vector<Item> allItems(Connection& connection);
    static std::vector<Item> query(const std::string& name, Connection& connection);
    using InstrumentTable::query;
    static std::vector<Item> items(const std::string& family, std::int64_t version, Connection& connection);

    // Queries of single columns; names and families are compared after Unicode normalisation.
    static bool contains(const std::string& family, std::int64_t version, Connection& connection);
    using InstrumentTable::contains;
    static std::optional<std::int64_t> revision(const platform::UUID& uuid, Connection& connection);
    /// Each name once, at its first row.
    static std::vector<std::string> instrumentNames(Connection& connection);
    /// Each family once, in the localized case-insensitive order (stable).
    static std::vector<std::string> instrumentFamilies(Connection& connection);
    /// The versions of the family's rows, ascending.
    static std::vector<std::int64_t> versions(const std::string& family, Connection& connection);
    static std::vector<std::int64_t> ids(Connection& connection);

    // Schema steps of older tables; none checks whether its column exists.
    static void addEventDataSourceColumn(Connection& connection);
    static void addIsGainStageColumn(Connection& connection);
    static void addGainStageWaveformDefinitionColumn(Connection& connection);
    static void addNotesColumn(Connection& connection);
    static void addAdcNoiseColumn(Connection& connection);

private:
    /// The spectrometers of the rows with these rowids, in order.
    static std::vector<Item> itemsOfRows(const std::vector<std::int64_t>& rowids, Connection& connection);
};

} // namespace instruments
