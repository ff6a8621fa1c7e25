#pragma once

// How the spectrometer reaches the spectrometer table of the reference database: one function
// per table operation, installed once with Spectrometer::setDatabaseAccess. The table lives in
// another part of the module; keeping the spectrometer to these hooks keeps it free of SQL.
// Every hook throws referencedatabase::ReferenceDatabaseError on failure.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/ReferenceDatabase.hpp"

namespace instruments {

class Spectrometer;

struct SpectrometerDatabaseAccess {
    using Database = referencedatabase::ReferenceDatabase;
    using SpectrometerPointer = std::shared_ptr<Spectrometer>;

    /// The stored spectrometer with this uuid, or nullptr.
    std::function<SpectrometerPointer(Database&, const platform::UUID&)> spectrometerWith;
    /// Every stored spectrometer of this family and version.
    std::function<std::vector<SpectrometerPointer>(Database&, const std::string&, std::int64_t)> spectrometers;
    /// The first stored spectrometer of this name, or nullptr.
    std::function<SpectrometerPointer(Database&, const std::string&)> spectrometerNamed;
    /// Each stored name once.
    std::function<std::vector<std::string>(Database&)> spectrometerNames;
    /// Each stored family once, in the table's order.
    std::function<std::vector<std::string>(Database&)> spectrometerFamilies;
    /// The stored versions of a family.
    std::function<std::vector<std::int64_t>(Database&, const std::string&)> spectrometerVersions;
    /// Updates the row of the spectrometer's uuid, or inserts one.
    std::function<void(Database&, const Spectrometer&)> save;
    /// Deletes the row of the spectrometer's uuid.
    std::function<void(Database&, const Spectrometer&)> remove;
};

} // namespace instruments
