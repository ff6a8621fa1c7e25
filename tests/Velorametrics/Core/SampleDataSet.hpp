#pragma once

// The README's sample data set in tests: written by its tool (make_sample_data_set, whose path
// the test program knows as VELO_MAKE_SAMPLE_DATA_SET) and read as make_sample_project reads it.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Velorametrics/Core/Import/H5Import.hpp"
#include "Velorametrics/Core/Import/H5Spectrum.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace velorametrics::testing {

/// Writes a data set of `impacts` impacts to `file`; tells whether the tool succeeded.
inline bool writeSampleDataSet(const std::filesystem::path& file, int impacts) {
    const std::string command = std::string("\"") + VELO_MAKE_SAMPLE_DATA_SET + "\" \"" + file.string() + "\" " +
                                std::to_string(impacts) + " > /dev/null";
    return std::system(command.c_str()) == 0;
}

/// One project of every impact of the data set, in the order of their numbers, read in this
/// process; none when the file does not read.
inline std::shared_ptr<Project> sampleProject(const std::filesystem::path& file) {
    H5Import importer{file};
    importer.setTreeReader(H5Import::inProcessReader());
    // The data set names no spectrometer of the reference database.
    importer.setSpectrometerFamilyLookup([](const platform::UUID&) { return std::optional<std::string>(); });
    auto result = importer.read();
    auto* data = std::get_if<H5ImportData>(&result);
    if (!data || data->spectra.empty()) return nullptr;
    auto project = data->project;
    project->accelerationVoltage = accelerationVoltage(project->instrument, data->spectra.front().stretchParameter,
                                                       project->spectrometers());
    project->ionType = customunits::IonType::cation;
    std::sort(data->spectra.begin(), data->spectra.end(),
              [](const H5Spectrum& a, const H5Spectrum& b) { return a.nr < b.nr; });
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (auto& spectrum : data->spectra) spectra.push_back(makeSpectrum(std::move(spectrum)));
    project->setSpectra(spectra);
    return project;
}

} // namespace velorametrics::testing
