// Writes a project document of every impact of an HDF5 data set, read the way Import > H5 Data
// reads it, to try the windows with a project of many spectra (the import sheet adds one
// spectrum at a time).
//
// Usage: make_sample_project DATA.h5 PROJECT.vlr [--identify REFERENCE.sqlite]
//
// With --identify every line is identified as a user would pick it: the main cation type of the
// reference database nearest its mass, within 0.1 u (a line without one is left as it is), so
// that the statistics windows have a campaign to study.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "ReferenceDatabase/Connection.hpp"
#include "Velorametrics/Core/Import/H5Import.hpp"
#include "Velorametrics/Core/Import/H5Spectrum.hpp"
#include "Velorametrics/Core/Instruments/Instrument.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace {

/// Every line of `spectra` identified with the main cation type of the database at `reference`
/// nearest its mass, within 0.1 u.
void identifyEveryLine(const std::vector<std::shared_ptr<velorametrics::Spectrum>>& spectra, const char* reference) {
    std::vector<chemistry::LineType> types;
    try {
        const auto connection = referencedatabase::openConnection(reference, true, false);
        for (auto& type :
             chemistry::LineTypeTable::query(chemistry::LineTypeTable::storedUUIDs(*connection), *connection))
            if (type.ionType == customunits::IonType::cation && type.isMainIsotopologue == true)
                types.push_back(std::move(type));
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string(reference) + ": " + error.what());
    }
    if (types.empty()) throw std::runtime_error(std::string(reference) + " holds no main cation line types");
    for (const auto& spectrum : spectra) {
        auto lines = spectrum->lines();
        for (auto& line : lines) {
            const chemistry::LineType* best = nullptr;
            for (const auto& type : types)
                if (std::abs(type.mass() - line.massAtPeak) <= 0.1 &&
                    (!best || std::abs(type.mass() - line.massAtPeak) < std::abs(best->mass() - line.massAtPeak)))
                    best = &type;
            if (!best) continue;
            line.setLineType(*best);
            line.molecule = best->formula();
        }
        spectrum->setLines(std::move(lines));
    }
}

} // namespace

int main(int argc, char** argv) {
    // Asked for, the usage is the answer (standard output, success); given wrong arguments, the
    // reason of a failure.
    constexpr const char* usage = "Usage: %s DATA.h5 PROJECT.vlr [--identify REFERENCE.sqlite]\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(usage, argv[0]);
        return 0;
    }
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--identify") == 0)) {
        std::fprintf(stderr, usage, argv[0]);
        return 2;
    }
    using namespace velorametrics;
    try {
        H5Import importer{std::filesystem::path(argv[1])};
        // Meant for the data sets of make_sample_data_set: read in this process, and they name no
        // spectrometer of the reference database.
        importer.setTreeReader(H5Import::inProcessReader());
        importer.setSpectrometerFamilyLookup([](const platform::UUID&) { return std::optional<std::string>(); });
        auto result = importer.read();
        if (const auto* error = std::get_if<HDF5Error>(&result)) {
            std::fprintf(stderr, "%s: %s\n", argv[1], error->what());
            return 1;
        }
        auto& data = std::get<H5ImportData>(result);
        if (data.spectra.empty()) {
            std::fprintf(stderr, "%s holds no spectra\n", argv[1]);
            return 1;
        }
        auto project = data.project;
        const double s = data.spectra.front().stretchParameter;
        project->accelerationVoltage = accelerationVoltage(project->instrument, s, project->spectrometers());
        project->ionType = data.spectra.front().polarity == customunits::Polarity::positive
                               ? customunits::IonType::cation
                               : customunits::IonType::anion;
        // In the order of their numbers, as a user adding them one by one would.
        std::sort(data.spectra.begin(), data.spectra.end(),
                  [](const H5Spectrum& a, const H5Spectrum& b) { return a.nr < b.nr; });
        std::vector<std::shared_ptr<Spectrum>> spectra;
        for (auto& spectrum : data.spectra) spectra.push_back(makeSpectrum(std::move(spectrum)));
        if (argc == 5) identifyEveryLine(spectra, argv[4]);
        project->setSpectra(spectra);
        VelorametricsDocument document(project);
        document.save(argv[2]);
        std::printf("%s: %zu spectra of project \"%s\"\n", argv[2], spectra.size(), project->projectName.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
