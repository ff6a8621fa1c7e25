/*
 * Moves waveform definitions between memory and the database, together with the grid sensor and
 * fit parameters that a definition refers to by key. Reading has two phases: storedDefinition
 * takes the plain columns and the keys from a row, then completed looks up the referenced rows on
 * the same connection. Writing runs inside a savepoint, so a definition and its children change
 * together. The other functions extend an existing table column by column, and convertGridFeatures
 * turns a flag and a distance into stored grid sensors.
 */
#include "Instruments/Tables/WaveformDefinitionTable.hpp"

#include "Instruments/Tables/GridDefinitionTable.hpp"
#include "Instruments/Tables/GridSensorDefinitionTable.hpp"
#include "Instruments/Tables/ParameterInfoTable.hpp"
#include "Instruments/Tables/UUIDArray.hpp"
#include "Instruments/Tables/WaveformColumnValues.hpp"
#include "Platform/Foundation/Error.hpp"
#include "ReferenceDatabase/Savepoint.hpp"

namespace instruments {

using referencedatabase::convertingErrors;
using referencedatabase::Statement;

namespace {

/// A row's plain definition with the keys of the rows it owns, read once its statement is done.
struct StoredDefinition {
    // Holds just what fromRow reads until completed adds the grid sensor and the parameters.
    WaveformDefinition definition;
    std::optional<std::string> gridSensorKey;
    std::optional<platform::Data> parameterList;
};

// Row reader passed to selectRows. It runs no query of its own, and the keys stay unparsed until
// completed needs them.
StoredDefinition storedDefinition(const detail::Row& row) {
    return {WaveformDefinitionTable::fromRow(row), row.optionalText("gridSensorDefinition"),
            row.optionalBlob("waveformModelParameterInfo")};
}

// Takes the stored row by value so that its definition can be moved out at the end.
WaveformDefinition completed(StoredDefinition stored, referencedatabase::Connection& connection) {
    auto& definition = stored.definition;
    // NULL, '' or another text that is no UUID: no grid sensor. A UUID without a row: a blank
    // sensor under a new UUID, which the next save writes.
    if (stored.gridSensorKey)
        if (const auto key = platform::UUID::fromString(*stored.gridSensorKey))
            definition.gridSensorDefinition =
                GridSensorDefinitionTable::item(*key, connection).value_or(GridSensorDefinition());
    // Without a blob, or with one that UUIDArray cannot read, the parameter list stays as fromRow
    // left it.
    if (stored.parameterList)
        if (const auto list = UUIDArray::fromColumnValue(*stored.parameterList))
            definition.waveformModelParameterInfo = ParameterInfoTable::query(list->uuids, connection);
    // `definition` is a reference into the parameter, so a plain return would copy it; the
    // explicit move prevents that.
    return std::move(definition);
}

/// The grid sensor by contains, then update or insert; false when its stored row did not change.
bool saveGridSensor(const WaveformDefinition& definition, referencedatabase::Connection& connection) {
    // Having no sensor counts as success; otherwise update would stop here for every definition
    // without a grid sensor.
    if (!definition.gridSensorDefinition) return true;
    const auto& sensor = *definition.gridSensorDefinition;
    // The sensor's own UUID decides, not the key held in the definition's row, so replacing a
    // sensor by one with another UUID leaves the former row as it was.
    if (GridSensorDefinitionTable::contains(sensor.uuid, connection))
        return GridSensorDefinitionTable::update(sensor, sensor.uuid, connection);
    GridSensorDefinitionTable::insert(sensor, connection);
    return true;
}

} // namespace

// The values must follow the order of `columns` in the header. The key is left out, so 30 values
// go with 31 columns: with `first` = 2, the channel goes to parameter 2 and the baseline trend
// model to parameter 31. A new column needs its value at the matching place here, or the later
// values move into the wrong columns.
int WaveformDefinitionTable::bindValues(Statement& statement, int first, const Item& item) {
    // The list keeps the order of the parameters, which completed uses to query them again. Each
    // entry is dereferenced, so none may be null.
    const auto parameters = UUIDArray::of(item.waveformModelParameterInfo,
                                          [](const auto& parameter) { return parameter->uuid(); });
    std::optional<std::string> gridSensorKey;
    if (item.gridSensorDefinition) gridSensorKey = item.gridSensorDefinition->uuid.uuidString();
    // "auxiliaryHasGridFeature" has no field of its own: it is derived from the presence of a
    // sensor, and fromRow does not read it back.
    return detail::bindFrom(
        statement, first, databaseValue(item.channel), databaseValue(item.waveformType), item.name, item.shortName,
        item.symbol, item.unit, databaseValue(item.electrodeType), databaseValue(item.signalType),
        static_cast<double>(item.transmission), databaseValue(item.rawDataSource),
        databaseValue(item.rawDataConversionMethod), item.fixedGainRecording, static_cast<double>(item.conversion),
        item.conversionTable, item.minimumNoise, item.hasImpactChargeFeature,
        item.impactChargeFeatureIsMaximumAmplitude, item.auxiliaryHasDustChargeFeature,
        item.gridSensorDefinition.has_value(), item.dustChargeIsGridFeatureAmplitude, item.gridToTargetDistance,
        gridSensorKey, item.hasBulge, item.isReference, item.isReferenceForAlternateTarget,
        static_cast<double>(item.scalingFactor), item.processingScript, item.waveformModel.databaseValue(),
        parameters.columnValue(), databaseValue(item.baselineTrendModel));
}

// Columns are fetched by name, so their order does not matter here, unlike in bindValues. A name
// must match the header's list exactly; the field `name`, for instance, is stored as
// "channelName".
WaveformDefinitionTable::Item WaveformDefinitionTable::fromRow(const detail::Row& row) {
    WaveformDefinition definition;
    definition.uuid = row.key();
    definition.channel = row.enumeration<AuxiliaryChannel>("channel");
    definition.waveformType = row.enumeration<waveforms::WaveformType>("waveformType");
    definition.name = row.text("channelName");
    definition.shortName = row.text("shortName");
    definition.symbol = row.text("symbol");
    // Only 0 means dnSignal; another number, such as 7, is read as waveform instead of being
    // rejected.
    definition.rawDataSource =
        row.integer("rawDataSource") == 0 ? waveforms::RawDataSource::dnSignal : waveforms::RawDataSource::waveform;
    definition.rawDataConversionMethod = row.enumeration<waveforms::RawDataConversionMethod>("rawDataConversionMethod");
    definition.fixedGainRecording = row.boolean("fixedGainRecording");
    definition.conversion = row.single("conversion");
    definition.conversionTable = row.text("conversionTable");
    definition.minimumNoise = row.optionalReal("minimumNoise");
    definition.electrodeType = row.enumeration<AuxiliaryElectrodeType>("electrodeType");
    definition.signalType = row.enumeration<SignalType>("signalType");
    definition.transmission = row.single("transmission");
    definition.unit = row.text("unit");
    definition.hasImpactChargeFeature = row.boolean("hasImpactChargeFeature");
    definition.impactChargeFeatureIsMaximumAmplitude = row.boolean("impactChargeFeatureIsMaximumAmplitude");
    definition.auxiliaryHasDustChargeFeature = row.boolean("auxiliaryHasDustChargeFeature");
    definition.dustChargeIsGridFeatureAmplitude = row.boolean("dustChargeIsGridFeatureAmplitude");
    definition.gridToTargetDistance = row.real("gridToTargetDistance");
    definition.hasBulge = row.boolean("hasBulge");
    definition.isReference = row.boolean("isReference");
    definition.isReferenceForAlternateTarget = row.boolean("isReferenceForAlternateTarget");
    definition.scalingFactor = row.single("scalingFactor");
    definition.processingScript = row.text("processingScript");
    definition.waveformModel = waveforms::WaveformModel::fromDatabase(row.integer("waveformModel"));
    definition.baselineTrendModel = waveforms::trending::fromDatabase(row.integer("baselineTrendModel"));
    return definition;
}

void WaveformDefinitionTable::unsupported() {
    platform::fatalError("Method cannot be called on WaveformDefinitionTable");
}

// The definition's row goes first, so a UUID that is already present fails before a child is
// written.
void WaveformDefinitionTable::insert(const Item& item, Connection& connection) {
    convertingErrors([&] {
        referencedatabase::inSavepoint(connection, [&] {
            InstrumentTable::insert(item, connection);
            saveGridSensor(item, connection);
            ParameterInfoTable::save(item.waveformModelParameterInfo, false, connection);
        });
    });
}

bool WaveformDefinitionTable::update(const Item& item, const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&] {
        return referencedatabase::inSavepointIfTrue(connection, [&] {
            // The chain stops at the first false result, and inSavepointIfTrue then undoes the
            // steps before it. If the sensor and parameters are saved but no row has `uuid`, the
            // children are rolled back too.
            return saveGridSensor(item, connection) &&
                   ParameterInfoTable::save(item.waveformModelParameterInfo, true, connection) &&
                   InstrumentTable::update(item, uuid, connection);
        });
    });
}

std::optional<WaveformDefinitionTable::Item> WaveformDefinitionTable::item(const platform::UUID& uuid,
                                                                           Connection& connection) {
    return convertingErrors([&]() -> std::optional<Item> {
        // selectRows returns finished StoredDefinition values, so the lookups in completed do not
        // run in the middle of this select.
        auto rows = selectRows(connection, " WHERE (\"uuid\" = ?)", uuid.uuidString(), storedDefinition);
        if (rows.empty()) return std::nullopt;
        return completed(std::move(rows.front()), connection);
    });
}

std::vector<WaveformDefinitionTable::Item> WaveformDefinitionTable::allItems(Connection& connection) {
    return convertingErrors([&] {
        // The whole table is read before the first child lookup. After that, each row with a
        // usable sensor key costs one sensor lookup, and each row with a readable list costs one
        // parameter query.
        auto rows = selectRows(connection, "", std::nullopt, storedDefinition);
        std::vector<Item> result;
        result.reserve(rows.size());
        for (auto& row : rows) result.push_back(completed(std::move(row), connection));
        return result;
    });
}

// Rows that already exist need a value in a NOT NULL column, and the default supplies it.
void WaveformDefinitionTable::addRawDataConversionMethodColumn(Connection& connection) {
    detail::addColumn(connection, tableName, "rawDataConversionMethod", "INTEGER NOT NULL DEFAULT 1");
}
// The column is nullable and has no default, so older rows hold no list and completed runs no
// parameter query for them.
void WaveformDefinitionTable::addWaveformModelParameterInfoColumn(Connection& connection) {
    detail::addColumn(connection, tableName, "waveformModelParameterInfo", "BLOB");
}
// Older rows count as fixed gain recordings, which agrees with what WaveformDefinition::decode
// assumes when the key is absent.
void WaveformDefinitionTable::addFixedGainRecordingColumn(Connection& connection) {
    detail::addColumn(connection, tableName, "fixedGainRecording", "INTEGER NOT NULL DEFAULT 1");
}
// NULL stands for "no minimum noise given" and is read as an empty optional, so older rows need no
// default.
void WaveformDefinitionTable::addMinimumNoiseColumn(Connection& connection) {
    detail::addColumn(connection, tableName, "minimumNoise", "REAL");
}
void WaveformDefinitionTable::addWaveformTypeColumn(Connection& connection) {
    detail::addColumn(connection, tableName, "waveformType", "INTEGER NOT NULL DEFAULT 0");
}
void WaveformDefinitionTable::addBaselineTrendModelColumn(Connection& connection) {
    detail::addColumn(connection, tableName, "baselineTrendModel", "INTEGER NOT NULL DEFAULT 0");
}
void WaveformDefinitionTable::addIsReferenceForAlternateTargetColumn(Connection& connection) {
    detail::addColumn(connection, tableName, "isReferenceForAlternateTarget", "INTEGER NOT NULL DEFAULT 0");
}

void WaveformDefinitionTable::addGridSensorDefinitionColumn(Connection& connection) {
    convertingErrors([&] {
        // The column must exist before convertGridFeatures can fill it. That function opens a
        // savepoint of its own inside this one, so a failed conversion also takes back the new
        // column and the step can be repeated.
        referencedatabase::inSavepoint(connection, [&] {
            detail::addColumn(connection, tableName, "gridSensorDefinition", "TEXT DEFAULT ''");
            convertGridFeatures(connection);
        });
    });
}

void WaveformDefinitionTable::convertGridFeatures(Connection& connection) {
    convertingErrors([&] {
        referencedatabase::inSavepoint(connection, [&] {
            // The whole selection is read before the first row is converted.
            std::vector<std::pair<platform::UUID, double>> flagged;
            {
                // Rows whose key is no UUID are skipped. The inner block ends the select before
                // the table it reads is updated.
                Statement select(connection, "SELECT \"uuid\", \"gridToTargetDistance\" FROM "
                                             "\"AuxiliaryDefinitionTable\" WHERE \"auxiliaryHasGridFeature\" != 0");
                while (select.step())
                    if (auto uuid = platform::UUID::fromString(select.text(0))) flagged.emplace_back(*uuid, select.real(1));
            }
            // One prepared statement serves all flagged rows, which is why it is reset before each
            // new binding.
            Statement point(connection,
                            "UPDATE \"AuxiliaryDefinitionTable\" SET \"gridSensorDefinition\" = ? WHERE (\"uuid\" = ?)");
            for (const auto& [uuid, distance] : flagged) {
                // The distance is taken as metres, the angle is 0 degrees and the transmission is
                // fixed at 1.0; the row's own "transmission" is not consulted.
                const GridDefinition grid(std::nullopt, "", Length(distance, platform::UnitLength::meters()),
                                          Angle(0.0, platform::UnitAngle::degrees()), false, 1.0, std::nullopt);
                const GridSensorDefinition sensor(std::nullopt, "", GridFeatureType::triangle, {grid});
                // The sensor's row is written before the definition is pointed at it. Its UUID was
                // settled on construction, so the same value serves as row key and as reference.
                GridSensorDefinitionTable::insert(sensor, connection);
                point.reset();
                // The order follows the placeholders: the new sensor's key for SET, then the
                // definition's key for WHERE.
                point.bindAll(sensor.uuid, uuid);
                point.run();
            }
        });
    });
}

} // namespace instruments
