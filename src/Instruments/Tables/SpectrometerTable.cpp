/*
 * Reads and writes spectrometers that are spread over several tables: a "Spectrometer" row holds
 * the plain values and names its waveform, gain stage, electrode, artefact and spice items by
 * UUID. Reading has two stages: a row and its raw references are collected first, and the
 * referenced items are fetched once that statement is done. Insert writes the row and then the
 * items; update removes stale items, saves the current ones and writes the row last with a raised
 * revision. Both work in a savepoint. Lookups by name or family compare normalised text here
 * rather than in SQL.
 */
#include "Instruments/Tables/SpectrometerTable.hpp"

#include <algorithm>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "Instruments/Tables/ArtefactDefinitionTable.hpp"
#include "Instruments/Tables/ElectrodeDefinitionTable.hpp"
#include "Instruments/Tables/FloatArray.hpp"
#include "Instruments/Tables/GainStageDefinitionTable.hpp"
#include "Instruments/Tables/SpiceColumnValues.hpp"
#include "Instruments/Tables/SpiceItemTable.hpp"
#include "Instruments/Tables/UUIDArray.hpp"
#include "Instruments/Tables/WaveformDefinitionTable.hpp"
#include "Platform/Foundation/Collation.hpp"
#include "ReferenceDatabase/DatabaseDate.hpp"
#include "ReferenceDatabase/Savepoint.hpp"

namespace instruments {

using referencedatabase::convertingErrors;
using referencedatabase::ReferenceDatabaseError;
using referencedatabase::Statement;

namespace {

using SpectrometerPointer = std::shared_ptr<Spectrometer>;

// Columns 1 to 49 and the three added later, as in SpectrometerTable::columns.
const std::string& updateStatement() {
    // Built once, on the first call. The placeholders follow the order of
    // SpectrometerTable::columns, which is the order bindColumns fills when it gets no id; the
    // last placeholder is the UUID of the WHERE clause.
    static const std::string sql = [] {
        std::string assignments;
        for (const auto& column : SpectrometerTable::columns) {
            // "uuid" identifies the row and "id" keeps its stored value, so an update assigns
            // neither.
            if (column.name == "uuid" || column.name == "id") continue;
            assignments += (assignments.empty() ? "" : ", ") + referencedatabase::quoteIdentifier(column.name) + " = ?";
        }
        return "UPDATE \"Spectrometer\" SET " + assignments + " WHERE (\"uuid\" = ?)";
    }();
    return sql;
}

template <typename List, typename UUIDOf> platform::Data uuidList(const List& list, UUIDOf uuidOf) {
    return UUIDArray::of(list, uuidOf).columnValue();
}

// One name for the UUID of each kind of item, so that uuidList and deleteStale work for all of
// them. Artefacts are held by shared pointer and need the accessor. Callers wrap the name in a
// lambda, since an overloaded function cannot be deduced as a template argument.
platform::UUID ownUUID(const GainStageDefinition& item) { return item.uuid; }
platform::UUID ownUUID(const WaveformDefinition& item) { return item.uuid; }
platform::UUID ownUUID(const ElectrodeDefinition& item) { return item.uuid; }
platform::UUID ownUUID(const std::shared_ptr<waveforms::ArtefactDefinition>& item) { return item->uuid(); }
platform::UUID ownUUID(const spice::SpiceItem& item) { return item.uuid; }

double element(const std::vector<double>& pair, std::size_t index) {
    // The ranges hold two numbers; a shorter list is a damaged spectrometer, not a crash.
    if (index >= pair.size())
        throw ReferenceDatabaseError::unknown("A range of the spectrometer holds fewer than two numbers.");
    return pair[index];
}

/// Binds the columns after "uuid" in column order, "id" only when `id` is given.
int bindColumns(Statement& statement, int first, const Spectrometer& s, std::optional<std::int64_t> id,
                std::int64_t revision) {
    // Each bindFrom returns the index after its last value. An insert starts at 2, so name, family
    // and version take 2 to 4 and the id 5; an update starts at 1, has no id, and goes on at 4.
    int at = detail::bindFrom(statement, first, s.name(), s.family(), s.version());
    if (id) at = detail::bindFrom(statement, at, *id);
    const auto timeRange = s.timeRange(), massRange = s.massRange(), stretchRange = s.stretchParameterRange();
    // Absent observables are stored as an empty list, so after a round trip they read as empty and
    // no longer as absent.
    const auto observables = s.orbitObservables().value_or(std::vector<spice::SpiceItem>());
    // Values are matched to columns by position alone. A new column must take the same place here
    // as in SpectrometerTable::columns, or later values slide into the wrong columns. The revision
    // is the argument and not the spectrometer's own, because an update counts up from the stored
    // one.
    at = detail::bindFrom(
        statement, at, static_cast<double>(s.catalogVersion()), revision,
        referencedatabase::databaseDateText(s.lastSaved()), s.lastRevisedBy(), databaseValue(s.spectrometerType()),
        databaseValue(s.sensorType()), s.sensorIdentifier(), static_cast<double>(s.sensorResponseTime()),
        static_cast<double>(s.sensorGain()), s.dynodesNumber(), s.isGainStage(),
        uuidList(s.dynodesDefinition(), [](const auto& d) { return ownUUID(d); }), s.targetMaterial(),
        s.impactTarget(), static_cast<std::int64_t>(s.polarity()), databaseValue(s.referenceTime()),
        s.hasTimeRange(), element(timeRange, 0), element(timeRange, 1), s.hasMassRange(), element(massRange, 0),
        element(massRange, 1), databaseValue(s.stretchParameterType()), s.stretchParameter(),
        element(stretchRange, 0), element(stretchRange, 1), s.stretchParameterScript(), s.accelerationLength(),
        s.reflectronLength(), s.needsSpiceData(), databaseValue(s.spiceSC()), databaseValue(s.spiceOrigin()),
        s.isArticulatable(), s.sensitiveAreaTable(), static_cast<double>(s.sensitiveArea()), s.needsLabData());
    // The two waveform definitions are single UUIDs, the lists are blobs of UUIDs. The returned
    // index is where update binds the UUID of its WHERE clause.
    return detail::bindFrom(
        statement, at, s.spectrumDefinition().uuid, s.hasPreprocessedData(), s.hasAdcNoise(),
        uuidList(s.auxiliaryDefinitions(), [](const auto& d) { return ownUUID(d); }),
        uuidList(s.electrodeDefinitions(), [](const auto& d) { return ownUUID(d); }),
        uuidList(s.artefacts(), [](const auto& d) { return ownUUID(d); }),
        uuidList(observables, [](const auto& d) { return ownUUID(d); }), databaseValue(s.eventDataSource()),
        s.gainStageWaveformDefinition().uuid, s.notes(), detail::FloatArray{s.adcNoise()}.columnValue());
}

customunits::Polarity polarity(std::int64_t stored) {
    // Any number other than 0 and 2 reads as positive, so 1 and an unexpected 7 give the same
    // result and no error.
    if (stored == 0) return customunits::Polarity::negative;
    if (stored == 2) return customunits::Polarity::dual;
    return customunits::Polarity::positive;
}

/// A row's first-stage spectrometer with the references it holds, read once its statement is done.
struct StoredSpectrometer {
    // Shared with the caller later: completed fills in this same object and returns it.
    SpectrometerPointer spectrometer;
    // The keys stay text at this stage; referencedDefinition decides whether they are UUIDs.
    std::string spectrumKey, gainStageKey;
    // An empty optional stands for a NULL column.
    std::optional<platform::Data> dynodes, auxiliaries, electrodes, observables, artefacts;
};

StoredSpectrometer storedSpectrometer(const detail::Row& row) {
    // Used as the row reader of the select functions, so it makes no queries of its own. The
    // values follow the member order of the struct; the five blobs have one type, and swapping two
    // of them would still compile.
    return {SpectrometerTable::fromRow(row),          row.text("spectrumDefinition"),
            row.text("gainStageWaveformDefinition"), row.optionalBlob("dynodesDefinition"),
            row.optionalBlob("auxiliaryDefinitions"), row.optionalBlob("electrodeDefinitions"),
            row.optionalBlob("orbitObservables"),    row.optionalBlob("artefacts")};
}

// NULL and a blob that cannot be decoded give the same empty answer. In both cases completed skips
// the setter and the empty list from fromRow remains, so a damaged list does not make the whole
// spectrometer unreadable.
std::optional<std::vector<platform::UUID>> listedUUIDs(const std::optional<platform::Data>& blob) {
    if (!blob) return std::nullopt;
    auto list = UUIDArray::fromColumnValue(*blob);
    if (!list) return std::nullopt;
    return std::move(list->uuids);
}

/// The referenced waveform definition; a default one for a UUID without a row; none for a key
/// that is no UUID (the spectrometer keeps its initial definition).
std::optional<WaveformDefinition> referencedDefinition(const std::string& key, referencedatabase::Connection& c) {
    const auto uuid = platform::UUID::fromString(key);
    if (!uuid) return std::nullopt;
    return WaveformDefinitionTable::item(*uuid, c).value_or(WaveformDefinition());
}

SpectrometerPointer completed(const StoredSpectrometer& stored, referencedatabase::Connection& c) {
    // The struct is const but the object behind its pointer is not, so the setters below change
    // the spectrometer in place. They need a connection for further queries, which is why they are
    // kept apart from fromRow.
    auto& s = *stored.spectrometer;
    if (auto definition = referencedDefinition(stored.spectrumKey, c)) s.setSpectrumDefinition(std::move(*definition));
    if (auto definition = referencedDefinition(stored.gainStageKey, c))
        s.setGainStageWaveformDefinition(std::move(*definition));
    if (auto uuids = listedUUIDs(stored.dynodes)) s.setDynodesDefinition(GainStageDefinitionTable::query(*uuids, c));
    if (auto uuids = listedUUIDs(stored.auxiliaries))
        s.setAuxiliaryDefinitions(WaveformDefinitionTable::query(*uuids, c));
    if (auto uuids = listedUUIDs(stored.electrodes))
        s.setElectrodeDefinitions(ElectrodeDefinitionTable::query(*uuids, c));
    if (auto uuids = listedUUIDs(stored.observables)) s.setOrbitObservables(SpiceItemTable::query(*uuids, c));
    if (auto uuids = listedUUIDs(stored.artefacts)) s.setArtefacts(ArtefactDefinitionTable::query(*uuids, c));
    return stored.spectrometer;
}

/// Contains, then update or insert; false when the existing row did not change.
template <typename Table> bool saveChild(const typename Table::Item& item, referencedatabase::Connection& c) {
    const auto uuid = Table::uuidOf(item);
    // An item that another spectrometer already stored is overwritten with this version, as both
    // share the one row.
    if (Table::contains(uuid, c)) return Table::update(item, uuid, c);
    Table::insert(item, c);
    return true;
}

template <typename Table, typename List> bool saveChildren(const List& list, referencedatabase::Connection& c) {
    // An empty list succeeds. Items before the failing one have already been written; undoing them
    // is left to the savepoint of the caller. An item listed twice is inserted once and then
    // updated.
    for (const auto& item : list)
        if (!saveChild<Table>(item, c)) return false;
    return true;
}

/// Every definition row of a new spectrometer, in the order of an insert: its two waveform
/// definitions first.
void saveNewDefinitions(const Spectrometer& s, referencedatabase::Connection& c) {
    // The answers are ignored here, unlike in saveDefinitions: an update of a shared row that
    // reports false does not stop the insert of the spectrometer. Exceptions still do.
    saveChild<WaveformDefinitionTable>(s.spectrumDefinition(), c);
    saveChild<WaveformDefinitionTable>(s.gainStageWaveformDefinition(), c);
    saveChildren<GainStageDefinitionTable>(s.dynodesDefinition(), c);
    saveChildren<WaveformDefinitionTable>(s.auxiliaryDefinitions(), c);
    saveChildren<ElectrodeDefinitionTable>(s.electrodeDefinitions(), c);
    saveChildren<ArtefactDefinitionTable>(s.artefacts(), c);
    saveChildren<SpiceItemTable>(s.orbitObservables().value_or(std::vector<spice::SpiceItem>()), c);
}

/// Every definition row of a stored spectrometer, in the order of an update; false at the
/// first row that did not change.
bool saveDefinitions(const Spectrometer& s, referencedatabase::Connection& c) {
    // The && chain stops at the first false, so the kinds after it are not touched.
    // SpectrometerTable::update passes that false on, which takes back the kinds already written.
    return saveChildren<GainStageDefinitionTable>(s.dynodesDefinition(), c) &&
           saveChildren<WaveformDefinitionTable>(s.auxiliaryDefinitions(), c) &&
           saveChildren<ElectrodeDefinitionTable>(s.electrodeDefinitions(), c) &&
           saveChildren<ArtefactDefinitionTable>(s.artefacts(), c) &&
           saveChildren<SpiceItemTable>(s.orbitObservables().value_or(std::vector<spice::SpiceItem>()), c) &&
           saveChild<WaveformDefinitionTable>(s.spectrumDefinition(), c) &&
           saveChild<WaveformDefinitionTable>(s.gainStageWaveformDefinition(), c);
}

/// The UUIDs that spectrometer rows other than `self` name in the given list and key columns.
std::set<platform::UUID> namedByOtherRows(referencedatabase::Connection& c, const platform::UUID& self,
                                          std::initializer_list<std::string_view> listColumns,
                                          std::initializer_list<std::string_view> keyColumns) {
    // "uuid" takes result column 0, so the requested columns start at 1, lists before keys.
    std::string selected = "\"uuid\"";
    for (const auto column : listColumns) selected += ", " + referencedatabase::quoteIdentifier(column);
    for (const auto column : keyColumns) selected += ", " + referencedatabase::quoteIdentifier(column);
    Statement statement(c, "SELECT " + selected + " FROM \"Spectrometer\" WHERE \"uuid\" != ?");
    statement.bind(1, self);
    std::set<platform::UUID> named;
    while (statement.step()) {
        // The counter runs on through both loops. With one list column and two key columns the
        // list is read from 1 and the keys from 2 and 3. NULLs and values that do not decode add
        // nothing to the set.
        int column = 1;
        for (std::size_t i = 0; i < listColumns.size(); ++i, ++column)
            if (!statement.isNull(column))
                if (auto list = UUIDArray::fromColumnValue(statement.blob(column)))
                    named.insert(list->uuids.begin(), list->uuids.end());
        for (std::size_t i = 0; i < keyColumns.size(); ++i, ++column)
            if (!statement.isNull(column))
                if (auto uuid = platform::UUID::fromString(statement.text(column))) named.insert(*uuid);
    }
    return named;
}

/// Deletes the rows of the stored list's elements that the new list lacks and no other
/// spectrometer names.
template <typename Table, typename List>
void deleteStale(const List& stored, const List& current, const std::set<platform::UUID>& shared,
                 referencedatabase::Connection& c) {
    // For example, with A, B and C stored, A in the new list and B named by another spectrometer,
    // only C is deleted.
    for (const auto& old : stored) {
        const auto uuid = ownUUID(old);
        // Items are matched by UUID and not by content, so an edited item counts as kept and is
        // rewritten by saveDefinitions.
        const bool kept = std::any_of(current.begin(), current.end(), [&](const auto& now) { return ownUUID(now) == uuid; });
        if (!kept && !shared.contains(uuid)) Table::delete_(uuid, c);
    }
}

void deleteStaleDefinitions(const Spectrometer& stored, const Spectrometer& s, referencedatabase::Connection& c) {
    const auto self = s.uuid();
    const auto noItems = std::vector<spice::SpiceItem>();
    // Waveform definitions share one table whether a spectrometer uses them as auxiliary, spectrum
    // or gain stage definition. The two key columns are therefore searched too; otherwise a row
    // that another spectrometer uses as its spectrum definition could be deleted.
    deleteStale<WaveformDefinitionTable>(
        stored.auxiliaryDefinitions(), s.auxiliaryDefinitions(),
        namedByOtherRows(c, self, {"auxiliaryDefinitions"}, {"spectrumDefinition", "gainStageWaveformDefinition"}), c);
    deleteStale<GainStageDefinitionTable>(stored.dynodesDefinition(), s.dynodesDefinition(),
                                          namedByOtherRows(c, self, {"dynodesDefinition"}, {}), c);
    deleteStale<ElectrodeDefinitionTable>(stored.electrodeDefinitions(), s.electrodeDefinitions(),
                                          namedByOtherRows(c, self, {"electrodeDefinitions"}, {}), c);
    deleteStale<ArtefactDefinitionTable>(stored.artefacts(), s.artefacts(),
                                         namedByOtherRows(c, self, {"artefacts"}, {}), c);
    // Absent observables count as an empty list, so going from a list to none deletes the stored
    // items that no other row names.
    deleteStale<SpiceItemTable>(stored.orbitObservables().value_or(noItems), s.orbitObservables().value_or(noItems),
                                namedByOtherRows(c, self, {"orbitObservables"}, {}), c);
}

/// The rowids of the rows whose column, normalised, equals the normalised text, with the
/// version when one is given.
std::vector<std::int64_t> matchingRows(referencedatabase::Connection& c, std::string_view column,
                                       const std::string& text, std::optional<std::int64_t> version) {
    // Normalisation happens in C++, so the select has no WHERE clause and each call scans the
    // whole table. "é" as one code point and "e" with a combining accent count as equal; upper and
    // lower case do not.
    const std::string wanted = platform::canonicalComposition(text);
    Statement statement(c, "SELECT rowid, " + referencedatabase::quoteIdentifier(column) +
                               ", \"version\" FROM \"Spectrometer\"");
    // Only rowids are collected here. itemsOfRows loads the spectrometers afterwards, when this
    // statement is finished.
    std::vector<std::int64_t> rows;
    while (statement.step())
        if (platform::canonicalComposition(statement.text(1)) == wanted && (!version || statement.int64(2) == *version))
            rows.push_back(statement.int64(0));
    return rows;
}

/// The texts of a column, each once (after normalisation), at its first row.
std::vector<std::string> distinctTexts(referencedatabase::Connection& c, std::string_view column) {
    Statement statement(c, "SELECT " + referencedatabase::quoteIdentifier(column) + " FROM \"Spectrometer\"");
    std::vector<std::string> texts;
    // Holds the normalised forms for comparison, while the result keeps the spelling of the first
    // row that had the text.
    std::set<std::string> seen;
    while (statement.step()) {
        auto text = statement.text(0);
        // The insert reports true only for a form not met before. Rows "A", "B", "A" give "A",
        // "B".
        if (seen.insert(platform::canonicalComposition(text)).second) texts.push_back(std::move(text));
    }
    return texts;
}

} // namespace

SpectrometerTable::Item SpectrometerTable::fromRow(const detail::Row& row) {
    // First stage only: the plain values are set, the lists are emptied and the two waveform
    // definitions stay as constructed. A spectrometer taken straight from here is incomplete until
    // completed has run on it.
    auto s = std::make_shared<Spectrometer>();
    s->setUuid(row.key());
    s->setName(row.text("instrumentName"));
    s->setFamily(row.text("instrumentFamily"));
    s->setVersion(row.integer("version"));
    s->setCatalogVersion(row.single("catalogVersion"));
    s->setRevision(row.integer("revision"));
    const auto saved = row.text("lastSaved");
    const auto date = referencedatabase::databaseDate(saved);
    // Without a readable date the whole row is refused, and so is a read of all items that meets
    // it. The stored text goes into the message to help find the row.
    if (!date)
        throw ReferenceDatabaseError::unknown(fmt::format("A row of \"Spectrometer\" cannot be read: \"{}\" is no date.", saved));
    s->setLastSaved(*date);
    s->setLastRevisedBy(row.text("lastRevisedBy"));
    s->setSpectrometerType(row.enumeration<SpectrometerType>("spectrometerType"));
    s->setSensorType(row.enumeration<SensorType>("sensorType"));
    s->setSensorIdentifier(row.text("sensorIdentifier"));
    s->setSensorResponseTime(row.single("sensorResponseTime"));
    s->setSensorGain(row.single("sensorGain"));
    s->setDynodesNumber(row.integer("dynodesNumber"));
    s->setIsGainStage(row.boolean("isGainStage"));
    // Clears whatever list the constructor made, so a NULL or undecodable column ends as an empty
    // list and not as default stages. The other lists below are cleared for the same reason.
    s->setDynodesDefinition({});
    s->setTargetMaterial(row.optionalText("targetMaterial"));
    s->setImpactTarget(row.optionalInteger("impactTarget"));
    s->setPolarity(polarity(row.integer("polarity")));
    s->setReferenceTime(row.enumeration<ReferenceTime>("referenceTime"));
    s->setHasTimeRange(row.boolean("hasTimeRange"));
    s->setTimeRange({row.real("timeRange0"), row.real("timeRange1")});
    s->setHasMassRange(row.boolean("hasMassRange"));
    s->setMassRange({row.real("massRange0"), row.real("massRange1")});
    s->setStretchParameterType(row.enumeration<StretchParameterType>("stretchParameterType"));
    s->setStretchParameter(row.real("stretchParameter"));
    s->setStretchParameterRange({row.real("stretchParameterRange0"), row.real("stretchParameterRange1")});
    s->setStretchParameterScript(row.text("stretchParameterScript"));
    s->setAccelerationLength(row.real("accelerationLength"));
    s->setReflectronLength(row.real("reflectronLength"));
    s->setNeedsSpiceData(row.boolean("needsSpiceData"));
    s->setSpiceSC(row.enumeration<spice::SpiceObject>("spiceSC"));
    s->setSpiceOrigin(row.enumeration<spice::SpiceObject>("spiceOrigin"));
    s->setIsArticulatable(row.boolean("isArticulatable"));
    s->setSensitiveAreaTable(row.text("sensitiveAreaTable"));
    s->setSensitiveArea(row.single("sensitiveArea"));
    s->setNeedsLabData(row.boolean("needsLabData"));
    s->setHasPreprocessedData(row.boolean("hasPreprocessedData"));
    s->setHasAdcNoise(row.boolean("hasAdcNoise"));
    // A NULL or undecodable blob leaves the noise as the constructor set it.
    if (auto noise = row.optionalBlob("adcNoise"))
        if (auto floats = detail::FloatArray::fromColumnValue(*noise)) s->setAdcNoise(std::move(floats->array));
    s->setAuxiliaryDefinitions({});
    s->setElectrodeDefinitions({});
    s->setArtefacts({});
    // The observables become a present but empty list, not an absent one.
    s->setOrbitObservables(std::vector<spice::SpiceItem>());
    s->setEventDataSource(row.enumeration<EventDataSource>("eventDataSource"));
    s->setNotes(row.optionalText("notes"));
    return s;
}

void SpectrometerTable::createTable(Connection& connection) {
    // Only the first createdColumns entries go into a new table; columns after them come from the
    // add functions at the end. The update statement names those too, so updates work only once
    // they have been added.
    static const std::string sql =
        detail::makeStatements(tableName, std::span(columns).first(createdColumns), false).create;
    convertingErrors([&] { referencedatabase::execute(connection, sql); });
}

void SpectrometerTable::insert(const Item& item, Connection& connection) { insert(*item, connection); }

void SpectrometerTable::insert(const Spectrometer& spectrometer, Connection& connection) {
    convertingErrors([&] {
        referencedatabase::inSavepoint(connection, [&] {
            Statement statement(connection, statements().insert);
            // The UUID takes parameter 1 and bindColumns goes on from 2. The revision is stored as
            // the spectrometer carries it; only an update counts it up.
            statement.bind(1, spectrometer.uuid());
            bindColumns(statement, 2, spectrometer, -1, spectrometer.revision());
            statement.run();
            // Definitions shared with stored spectrometers are rewritten, not inserted twice.
            saveNewDefinitions(spectrometer, connection);
        });
    });
}

bool SpectrometerTable::update(const Item& item, const platform::UUID& uuid, Connection& connection) {
    return update(*item, uuid, connection);
}

bool SpectrometerTable::update(const Spectrometer& spectrometer, const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&] {
        // Each return of false below rolls back what was done before it, deletions included, so
        // the caller sees either a full update or no change.
        return referencedatabase::inSavepointIfTrue(connection, [&] {
            // Stale rows must go before the current ones are saved. A waveform definition moved
            // from the auxiliary list to the spectrum definition is deleted here as stale and
            // inserted again by saveDefinitions; in the reverse order the row would be lost.
            if (const auto stored = item(spectrometer.uuid(), connection))
                deleteStaleDefinitions(**stored, spectrometer, connection);
            if (!saveDefinitions(spectrometer, connection)) return false;
            // The count starts from the stored revision, not from the object's: saving a copy that
            // says 3 over a row at 7 writes 8. The spectrometer itself is const and keeps its old
            // number. No stored row means there is nothing to update.
            const auto stored = revision(uuid, connection);
            if (!stored) return false;
            // Adding 1 to the largest 64-bit value would overflow, which is undefined for signed
            // integers. The throw also undoes the definitions saved above.
            if (*stored == std::numeric_limits<std::int64_t>::max())
                throw ReferenceDatabaseError::unknown("The stored revision of spectrometer " + uuid.uuidString() +
                                                      " cannot be raised.");
            Statement statement(connection, updateStatement());
            // No id is passed, matching the update statement, which leaves that column out. The
            // returned index is the placeholder of the WHERE clause.
            const int next = bindColumns(statement, 1, spectrometer, std::nullopt, *stored + 1);
            statement.bind(next, uuid);
            return statement.run() == 1;
        });
    });
}

std::optional<SpectrometerTable::Item> SpectrometerTable::item(const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&]() -> std::optional<Item> {
        // The select is complete when this returns, so the queries for the definitions do not run
        // inside an open statement.
        const auto rows = selectRows(connection, " WHERE (\"uuid\" = ?)", uuid.uuidString(), storedSpectrometer);
        if (rows.empty()) return std::nullopt;
        return completed(rows.front(), connection);
    });
}

std::vector<SpectrometerTable::Item> SpectrometerTable::allItems(Connection& connection) {
    return convertingErrors([&] {
        // All rows are read before the first definition is fetched, so the row data of the whole
        // table is in memory at once. The result keeps the order of the rows.
        const auto rows = selectRows(connection, "", std::nullopt, storedSpectrometer);
        std::vector<Item> result;
        for (const auto& row : rows) result.push_back(completed(row, connection));
        return result;
    });
}

std::vector<SpectrometerTable::Item> SpectrometerTable::itemsOfRows(const std::vector<std::int64_t>& rowids,
                                                                     Connection& connection) {
    std::vector<Item> result;
    // The result follows the order of the rowids, and a rowid without a row adds nothing. Errors
    // are not converted here; query and items wrap the call for that.
    for (const auto rowid : rowids) {
        const auto rows = selectRowsBinding(
            connection, " WHERE rowid = ?", [&](Statement& statement) { statement.bind(1, rowid); },
            storedSpectrometer);
        for (const auto& row : rows) result.push_back(completed(row, connection));
    }
    return result;
}

std::vector<SpectrometerTable::Item> SpectrometerTable::query(const std::string& name, Connection& connection) {
    // No version is given, so spectrometers of the name are returned whatever their version, and
    // an unknown name gives an empty list.
    return convertingErrors(
        [&] { return itemsOfRows(matchingRows(connection, "instrumentName", name, std::nullopt), connection); });
}

std::vector<SpectrometerTable::Item> SpectrometerTable::items(const std::string& family, std::int64_t version,
                                                              Connection& connection) {
    return convertingErrors(
        [&] { return itemsOfRows(matchingRows(connection, "instrumentFamily", family, version), connection); });
}

bool SpectrometerTable::contains(const std::string& family, std::int64_t version, Connection& connection) {
    // Stops at the rowids, so no spectrometer is built and a row with an unreadable date still
    // counts.
    return convertingErrors([&] { return !matchingRows(connection, "instrumentFamily", family, version).empty(); });
}

std::optional<std::int64_t> SpectrometerTable::revision(const platform::UUID& uuid, Connection& connection) {
    return convertingErrors([&]() -> std::optional<std::int64_t> {
        Statement statement(connection, "SELECT \"revision\" FROM \"Spectrometer\" WHERE (\"uuid\" = ?)");
        statement.bind(1, uuid);
        // An empty answer means that the row does not exist, which update uses to give up.
        if (!statement.step()) return std::nullopt;
        return statement.int64(0);
    });
}

std::vector<std::string> SpectrometerTable::instrumentNames(Connection& connection) {
    return convertingErrors([&] { return distinctTexts(connection, "instrumentName"); });
}

std::vector<std::string> SpectrometerTable::instrumentFamilies(Connection& connection) {
    return convertingErrors([&] {
        auto families = distinctTexts(connection, "instrumentFamily");
        // Families that differ only in case are separate entries but compare as equal here; the
        // stable sort keeps them in the order of their rows.
        std::stable_sort(families.begin(), families.end(), [](const std::string& a, const std::string& b) {
            return platform::localizedCaseInsensitiveCompare(a, b) < 0;
        });
        return families;
    });
}

std::vector<std::int64_t> SpectrometerTable::versions(const std::string& family, Connection& connection) {
    return convertingErrors([&] {
        // Same comparison as in matchingRows, so a family found by contains also has its versions
        // listed here. Equal versions are kept: rows with 2, 1 and 2 give 1, 2, 2.
        const std::string wanted = platform::canonicalComposition(family);
        Statement statement(connection, "SELECT \"instrumentFamily\", \"version\" FROM \"Spectrometer\"");
        std::vector<std::int64_t> versions;
        while (statement.step())
            if (platform::canonicalComposition(statement.text(0)) == wanted) versions.push_back(statement.int64(1));
        std::sort(versions.begin(), versions.end());
        return versions;
    });
}

std::vector<std::int64_t> SpectrometerTable::ids(Connection& connection) {
    return convertingErrors([&] {
        Statement statement(connection, "SELECT \"id\" FROM \"Spectrometer\"");
        // One id for each row in the order the select delivers them, with repeats kept.
        std::vector<std::int64_t> ids;
        while (statement.step()) ids.push_back(statement.int64(0));
        return ids;
    });
}

void SpectrometerTable::addEventDataSourceColumn(Connection& connection) {
    // SQLite accepts a new NOT NULL column only with a default that is not NULL; rows already
    // stored take that value. Like the other add functions, it does not check for the column
    // itself: addMissingColumns does that first.
    detail::addColumn(connection, tableName, "eventDataSource", "INTEGER NOT NULL DEFAULT 2");
}
void SpectrometerTable::addIsGainStageColumn(Connection& connection) {
    // Rows stored before the column existed read as true.
    detail::addColumn(connection, tableName, "isGainStage", "INTEGER NOT NULL DEFAULT 1");
}
void SpectrometerTable::addGainStageWaveformDefinitionColumn(Connection& connection) {
    detail::addColumn(connection, tableName, "gainStageWaveformDefinition", "TEXT NOT NULL DEFAULT ''");
}
// Without NOT NULL no default is needed: older rows hold NULL, which fromRow reads as absent
// notes.
void SpectrometerTable::addNotesColumn(Connection& connection) { detail::addColumn(connection, tableName, "notes", "TEXT"); }
void SpectrometerTable::addAdcNoiseColumn(Connection& connection) {
    // The default is the blob of an empty list, as a hexadecimal literal.
    const auto empty = detail::FloatArray{}.columnValue();
    std::string literal = "x'";
    // Two digits for each byte, with a leading zero where needed: 10 becomes "0A". A single "A"
    // would leave an odd number of digits, which SQLite rejects in a blob literal.
    for (const auto byte : empty) literal += fmt::format("{:02X}", byte);
    detail::addColumn(connection, tableName, "adcNoise", "BLOB NOT NULL DEFAULT " + literal + "'");
}

} // namespace instruments
