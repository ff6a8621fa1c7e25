#pragma once

// "AuxiliaryDefinitionTable": the waveform definitions of spectrometers, one row each. A row
// names its grid sensor by UUID text ("gridSensorDefinition") and its model's fit parameters by
// a UUID list ("waveformModelParameterInfo"); those rows live in their own tables, are written
// with the definition (all or nothing) and stay when the definition's row is deleted. A user
// waveform model is stored as `none`. The table has no name column: the filter query and the
// name dictionary stop the program.

#include <array>

#include "Instruments/Tables/InstrumentTable.hpp"
#include "Instruments/WaveformDefinition.hpp"

namespace instruments {

class WaveformDefinitionTable : public detail::InstrumentTable<WaveformDefinitionTable, WaveformDefinition> {
public:
    static constexpr std::string_view tableName = "AuxiliaryDefinitionTable";
    static constexpr std::array<detail::Column, 31> columns{{
        {"uuid", "TEXT"},
        {"channel", "INTEGER"},
        {"waveformType", "INTEGER"},
        {"channelName", "TEXT"},
        {"shortName", "TEXT"},
        {"symbol", "TEXT"},
        {"unit", "TEXT"},
        {"electrodeType", "INTEGER"},
        {"signalType", "INTEGER"},
        {"transmission", "REAL"},
        {"rawDataSource", "INTEGER"},
        {"rawDataConversionMethod", "INTEGER"},
        {"fixedGainRecording", "INTEGER", false, "1"},
        {"conversion", "REAL"},
        {"conversionTable", "TEXT"},
        {"minimumNoise", "REAL", true},
        {"hasImpactChargeFeature", "INTEGER"},
        {"impactChargeFeatureIsMaximumAmplitude", "INTEGER"},
        {"auxiliaryHasDustChargeFeature", "INTEGER"},
        {"auxiliaryHasGridFeature", "INTEGER"},
        {"dustChargeIsGridFeatureAmplitude", "INTEGER"},
        {"gridToTargetDistance", "REAL"},
        {"gridSensorDefinition", "TEXT", true, "''"},
        {"hasBulge", "INTEGER"},
        {"isReference", "INTEGER"},
        {"isReferenceForAlternateTarget", "INTEGER", false, "0"},
        {"scalingFactor", "REAL"},
        {"processingScript", "TEXT"},
        {"waveformModel", "INTEGER"},
        {"waveformModelParameterInfo", "BLOB", true},
        {"baselineTrendModel", "INTEGER", false, "0"},
    }};
    static constexpr std::string_view nameColumn = "";
    static constexpr bool updateSetsKey = false;

    static platform::UUID uuidOf(const Item& item) { return item.uuid; }
    static int bindValues(referencedatabase::Statement& statement, int first, const Item& item);
    /// The plain columns of a row: no grid sensor, no parameters.
    static Item fromRow(const detail::Row& row);
    [[noreturn]] static void unsupported();

    /// The definition's row, then its grid sensor and its parameters (each by contains, then
    /// update or insert); all or nothing. Fails when the UUID has a row.
    static void insert(const Item& item, Connection& connection);
    using InstrumentTable::update;
    /// The grid sensor, the parameters, then the row of `uuid`. False, with nothing written,
    /// when a stored child or the definition's row does not change.
    static bool update(const Item& item, const platform::UUID& uuid, Connection& connection);
    /// The definition with its grid sensor (a blank one when the named sensor has no row) and
    /// its parameters in the stored order (missing ones left out).
    static std::optional<Item> item(const platform::UUID& uuid, Connection& connection);
    static std::vector<Item> allItems(Connection& connection);

    // Schema steps of older layouts; none checks whether its column exists.
    static void addRawDataConversionMethodColumn(Connection& connection);
    static void addWaveformModelParameterInfoColumn(Connection& connection);
    static void addFixedGainRecordingColumn(Connection& connection);
    static void addMinimumNoiseColumn(Connection& connection);
    static void addWaveformTypeColumn(Connection& connection);
    /// Adds the column and gives every row flagged "auxiliaryHasGridFeature" a grid sensor, all
    /// in one savepoint: once the column exists this step never runs again.
    static void addGridSensorDefinitionColumn(Connection& connection);
    static void addBaselineTrendModelColumn(Connection& connection);
    static void addIsReferenceForAlternateTargetColumn(Connection& connection);

    /// Every row flagged "auxiliaryHasGridFeature" (with a UUID key) gets a new triangle grid
    /// sensor with one grid at "gridToTargetDistance" metres; all or nothing.
    static void convertGridFeatures(Connection& connection);
};

} // namespace instruments
