#pragma once

// The stored values of a project, declared once (a spectrum's are in SpectrumFields.hpp, with the
// same columns). Project.hpp and Spectrum.hpp declare their members from these tables; the
// coding, the copies, the equality of the stored values, the defaults of values that older files
// lack, and the undo capture and restore of the edit history are generated from them. A new
// stored value is one row here.
//
// X(Type, name, initial value, coding key, read rule, value when the key is missing)
// Read rules:
//   required   reading fails without the key
//   fallback   a missing key reads as the last column
//   nullable   an optional value: a missing key or null reads as the last column (often none)
//   byHand     read by hand, in the record's own decode (the value depends on other keys)
// Every row is written under its key. The rows are in reading order.
//
// Not in the tables: a project's spectra and its spectrometer-settings table (shared objects,
// with their own coding and undo), a spectrum's id and lines, and window state that is not stored.

#include "Velorametrics/Core/Spectra/SpectrumFields.hpp"

// The project's stored values. The initial values are those of a new project; `instrument` is
// stored under "instrument1"; `recordedWith` of a file without one is the file's instrument.
#define VELO_PROJECT_FIELDS(X)                                                                                         \
    X(Instrument, instrument, Instrument::nesk, "instrument1", fallback, Instrument::nesk)                             \
    X(platform::UUID, id, platform::UUID::random(), "id", required, fields::none)                                      \
    X(std::string, projectName, "Untitled", "projectName", required, fields::none)                                     \
    X(std::string, projectVersion, applicationVersion(), "projectVersion", required, fields::none)                     \
    X(std::string, projectBuild, applicationBuild(), "projectBuild", required, fields::none)                           \
    X(platform::Date, projectGenerated, platform::Date::now(), "projectGenerated", required, fields::none)             \
    X(platform::Date, projectLastChanged, projectGenerated, "projectLastChanged", required, fields::none)              \
    X(InstrumentTimezone, projectTimeZone, InstrumentTimezone::utc, "projectTimeZone", required, fields::none)         \
    X(std::string, projectDescription, std::string(), "projectDescription", required, fields::none)                    \
    X(std::optional<platform::UUID>, lineCatalogUUID, chemistry::LineTypeLibrary::defaultLibraryUUID(),                \
      "lineCatalogUUID", nullable, std::nullopt)                                                                       \
    X(std::string, lineCatalogName, "Water+Aminoacids", "lineCatalogName", required, fields::none)                     \
    X(std::int64_t, lineCatalogRevision, 0, "lineCatalogRevision", required, fields::none)                             \
    X(customunits::IonType, ionType, customunits::IonType::cation, "ionType", required, fields::none)                  \
    X(double, minimumAbundance, 1e-6, "minimumAbundance", fallback, 1e-6)                                              \
    X(Voltage, accelerationVoltage, units::volts(2000), "accelerationVoltage", required, fields::none)                 \
    X(Voltage, reflectronVoltage, units::volts(2100), "reflectronVoltage", fallback, units::volts(2100))               \
    X(Voltage, plasmaTemperature, units::volts(5), "plasmaTemperature", fallback, units::volts(5))                     \
    X(double, ionRetentionTime, 8e-9, "ionRetentionTime", fallback, 1e-8)                                              \
    X(double, ionDecayTime, 8e-9, "ionDecayTime", fallback, 1e-8)                                                      \
    X(double, ionRetentionTimeMinus, 8e-9, "ionRetentionTimeMinus", fallback, 1e-8)                                    \
    X(double, ionDecayTimeMinus, 8e-9, "ionDecayTimeMinus", fallback, 1e-8)                                            \
    X(double, mixing, 0.7, "mixing", fallback, 0.3)                                                                    \
    X(chemistry::LineShapeModel, defaultLineProfile, chemistry::LineShapeModel::gs, "defaultLineProfile", fallback,    \
      chemistry::LineShapeModel::gs)                                                                                   \
    X(Instrument, recordedWith, Instrument::nesk, "recordedWith", byHand, fields::none)                                \
    X(double, dynamicRange, 1000, "dynamicRange", fallback, 1000)                                                      \
    X(std::optional<platform::UUID>, clusterBackbone, chemistry::LineType::waterUUID(), "clusterBackbone", nullable,   \
      chemistry::LineType::waterUUID())                                                                                \
    X(std::optional<std::vector<chemistry::LineType>>, usedLineTypes, std::nullopt, "usedLineTypes", nullable,         \
      std::nullopt)                                                                                                    \
    X(UUIDs, removedClusters, {}, "removedClusters", fallback, Project::UUIDs())                                       \
    X(UUIDs, speedStatisticsClusters, {}, "speedStatisticsClusters", fallback, Project::UUIDs())                       \
    X(std::optional<platform::UUID>, speedStatisticsReferenceCluster, std::nullopt,                                    \
      "speedStatisticsReferenceCluster", nullable, chemistry::ClusterType::wxH())                                      \
    X(std::int64_t, speedStatisticsClusterNumber, 1, "speedStatisticsClusterNumber", fallback, 1)                      \
    X(CSVExportItems, csvExportItems, Project::defaultCSVExportItems(), "csvExportItems", fallback,                    \
      Project::defaultCSVExportItems())                                                                                \
    X(Colors, lineTypeColors, {}, "lineTypeColors", fallback, Project::Colors())                                       \
    X(Colors, clusterTypeColors, {}, "clusterTypeColors", fallback, Project::Colors())

// The stored values one project takes over from another, by name (rows of the table above), in
// the order they are written.
// From a project made from imported data (`Project::takeOverImported`), before and after its
// catalog, which is taken over only when the imported project names one:
#define VELO_PROJECT_IMPORTED_NAMES(X) X(projectName) X(projectDescription)
#define VELO_PROJECT_IMPORTED_SETTINGS(X)                                                                              \
    X(ionType) X(accelerationVoltage) X(reflectronVoltage) X(instrument) X(recordedWith)
// From the settings sheet's edited copy (`Project::migrate`): always these, and the line shape
// defaults together when any of them differs.
#define VELO_PROJECT_SHEET_SETTINGS(X)                                                                                 \
    X(projectDescription) X(projectName) X(projectTimeZone) X(ionType) X(minimumAbundance) X(accelerationVoltage)      \
    X(reflectronVoltage) X(plasmaTemperature) X(clusterBackbone)
#define VELO_PROJECT_LINE_SHAPE_SETTINGS(X)                                                                            \
    X(defaultLineProfile) X(ionRetentionTime) X(ionDecayTime) X(ionRetentionTimeMinus) X(ionDecayTimeMinus) X(mixing)
// Writes `from`'s value of a field into `to`, and tells whether they differ.
#define VELO_FIELD_TAKE(name) to.name = from.name;
#define VELO_FIELD_DIFFERS(name) || !(to.name == from.name)
