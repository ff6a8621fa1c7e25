#pragma once

// The reference-database operations of the instrument tables: whole-set creation and removal,
// saving a definition, and the spectrometer rows that the Spectrometer class calls on the
// program's database. The per-kind lookups are the generic operations of
// ReferenceDatabase over the table types (tableExists<T>, contains<T>, item<T>, allItems<T>,
// delete_<T>). Every operation fails only with ReferenceDatabaseError.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"
#include "ReferenceDatabase/WriteTransaction.hpp"

namespace instruments {

/// Creates the nine instrument tables, all or none; fails when one exists.
void createInstrumentTables(const referencedatabase::ReferenceDatabase& database);
/// Drops the nine instrument tables, all or none.
void dropInstrumentTables(const referencedatabase::ReferenceDatabase& database);

/// Inserts the item when its UUID has no row (true), else updates it (the update's answer).
template <typename Table>
bool saveDefinition(const referencedatabase::ReferenceDatabase& database, const typename Table::Item& item) {
    return referencedatabase::write(database, "the instrument definition",
                                    [&](referencedatabase::Connection& connection) {
        const auto uuid = Table::uuidOf(item);
        if (!Table::contains(uuid, connection)) {
            Table::insert(item, connection);
            return true;
        }
        return Table::update(item, uuid, connection);
    });
}

using SpectrometerPointer = std::shared_ptr<Spectrometer>;

/// The stored spectrometer of the UUID with its definitions, or nullptr.
SpectrometerPointer spectrometer(const referencedatabase::ReferenceDatabase& database, const platform::UUID& uuid);
/// The first stored spectrometer of the name, or nullptr.
SpectrometerPointer spectrometerNamed(const referencedatabase::ReferenceDatabase& database, const std::string& name);
std::vector<SpectrometerPointer> spectrometers(const referencedatabase::ReferenceDatabase& database,
                                               const std::string& family, std::int64_t version);
std::vector<SpectrometerPointer> allSpectrometers(const referencedatabase::ReferenceDatabase& database);
bool containsSpectrometer(const referencedatabase::ReferenceDatabase& database, const std::string& family,
                          std::int64_t version);
std::vector<std::string> spectrometerNames(const referencedatabase::ReferenceDatabase& database);
std::vector<std::string> spectrometerFamilies(const referencedatabase::ReferenceDatabase& database);
std::vector<std::int64_t> spectrometerVersions(const referencedatabase::ReferenceDatabase& database,
                                               const std::string& family);
std::vector<std::int64_t> spectrometerIDs(const referencedatabase::ReferenceDatabase& database);
/// Inserts the spectrometer when its UUID has no row, else updates it; all or nothing. An
/// update that changes nothing throws ReferenceDatabaseError naming the spectrometer. The
/// info message (" inserted new spectrometer …" / " updated spectrometer …") follows a write.
void save(const referencedatabase::ReferenceDatabase& database, const Spectrometer& spectrometer);
/// Deletes the spectrometer's row; its definition rows stay.
void remove(const referencedatabase::ReferenceDatabase& database, const Spectrometer& spectrometer);

} // namespace instruments
