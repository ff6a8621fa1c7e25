#pragma once

// The rows of the project settings sheet: every value the sheet edits, each with where it lives
// and the form it is shown in. ProjectViewModel declares, loads and writes back one published
// value for each row, so a new setting of the sheet is one row here (and its place in the view).
// The rows are in the order in which a set-up loads them: the chosen instrument before the values
// of its spectrometer entry, the catalog list before the catalog.
//
// X(shown type, shown name, place, stored value, initial shown value, form)
// Places (`sheet::` tags):
//   inProject     a stored value of the project (ProjectFields.hpp)
//   inEntry       a value of the project's spectrometer entry (Spectrometer.hpp) for the
//                 instrument the sheet shows; nothing is written without an entry
//   choosesEntry  the project's instrument, shown to choose whose entry the sheet shows; an edit
//                 chooses the entry and writes nothing into the project
// Forms: `same` shows the stored value itself, `number` a measurement as its number in its own
// unit (volts, metres; the plasma temperature shown as eV), `shapeIndex` a line-shape model as its
// index (`LineShapeModel::index`), `catalog` the optional catalog identifier as itself or, without
// one, as the first catalog of the sheet's list (none listed: the value shown stays).

#define VELO_PROJECT_SHEET_FIELDS(X)                                                                                   \
    X(std::string, projectName, inProject, projectName, std::string(), same)                                           \
    X(platform::Date, generated, inProject, projectGenerated, platform::Date::now(), same)                             \
    X(platform::Date, changed, inProject, projectLastChanged, platform::Date::now(), same)                             \
    X(std::string, projectDescription, inProject, projectDescription, std::string(), same)                             \
    X(std::optional<platform::UUID>, clusterBackbone, inProject, clusterBackbone, std::nullopt, same)                  \
    X(std::int64_t, defaultLineProfileIndex, inProject, defaultLineProfile, 0, shapeIndex)                             \
    X(customunits::IonType, ionType, inProject, ionType, customunits::IonType::cation, same)                           \
    X(Instrument, instrument, choosesEntry, instrument, Instrument::nesk, same)                                        \
    X(InstrumentType, spectrometerType, inEntry, type, InstrumentType::linear, same)                                   \
    X(double, driftLength, inEntry, driftLength, 0, number)                                                            \
    X(double, detectorResponse, inEntry, detectorResponse, 0, same)                                                    \
    X(double, massResolution, inEntry, massResolution, 0, same)                                                        \
    X(ResolutionType, resolutionType, inEntry, resolutionType, ResolutionType::detectorLimited, same)                  \
    X(double, referenceVoltage, inEntry, referenceVoltage, 0, number)                                                  \
    X(double, stretchParameter, inEntry, stretchParameter, 0, same)                                                    \
    X(double, accelerationVoltage, inProject, accelerationVoltage, 0, number)                                          \
    X(double, reflectronVoltage, inProject, reflectronVoltage, 0, number)                                              \
    X(double, plasmaTemperature, inProject, plasmaTemperature, 0, number)                                              \
    X(double, minimumAbundance, inProject, minimumAbundance, 0, same)                                                  \
    X(double, ionRetentionTime, inProject, ionRetentionTime, 0, same)                                                  \
    X(double, ionDecayTime, inProject, ionDecayTime, 0, same)                                                          \
    X(double, ionRetentionTimeMinus, inProject, ionRetentionTimeMinus, 0, same)                                        \
    X(double, ionDecayTimeMinus, inProject, ionDecayTimeMinus, 0, same)                                                \
    X(double, mixing, inProject, mixing, 0, same)                                                                      \
    X(platform::UUID, lineCatalogUUID, inProject, lineCatalogUUID, ProjectViewModel::defaultLineCatalogUUID(), catalog)

namespace velorametrics::sheet {
struct inProject {};
struct inEntry {};
struct choosesEntry {};
} // namespace velorametrics::sheet
