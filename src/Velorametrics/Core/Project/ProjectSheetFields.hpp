#pragma once

// The rows of the project settings sheet: the stored values of a project (ProjectFields.hpp)
// that the sheet edits, each with the form it is shown in. ProjectViewModel declares, loads and
// writes back one published value for each row, so a new setting of the sheet is one row here
// (and its place in the view).
//
// X(shown type, shown name, stored value, initial shown value, form)
// Forms: `same` shows the stored value itself, `volts` a voltage as its number of volts (the
// plasma temperature shown as eV), `shapeIndex` a line-shape model as its index
// (`LineShapeModel::index`).

#define VELO_PROJECT_SHEET_FIELDS(X)                                                                                   \
    X(std::string, projectName, projectName, std::string(), same)                                                      \
    X(platform::Date, generated, projectGenerated, platform::Date::now(), same)                                        \
    X(platform::Date, changed, projectLastChanged, platform::Date::now(), same)                                        \
    X(std::string, projectDescription, projectDescription, std::string(), same)                                        \
    X(std::optional<platform::UUID>, clusterBackbone, clusterBackbone, std::nullopt, same)                             \
    X(double, minimumAbundance, minimumAbundance, 0, same)                                                             \
    X(std::int64_t, defaultLineProfileIndex, defaultLineProfile, 0, shapeIndex)                                        \
    X(double, ionRetentionTime, ionRetentionTime, 0, same)                                                             \
    X(double, ionDecayTime, ionDecayTime, 0, same)                                                                     \
    X(double, ionRetentionTimeMinus, ionRetentionTimeMinus, 0, same)                                                   \
    X(double, ionDecayTimeMinus, ionDecayTimeMinus, 0, same)                                                           \
    X(double, mixing, mixing, 0, same)                                                                                 \
    X(customunits::IonType, ionType, ionType, customunits::IonType::cation, same)                                      \
    X(double, plasmaTemperature, plasmaTemperature, 0, volts)                                                          \
    X(double, accelerationVoltage, accelerationVoltage, 0, volts)                                                      \
    X(double, reflectronVoltage, reflectronVoltage, 0, volts)
