// Importing an HDF5 data set of 1,000 spectra with 50 lines each, beside a bare walk of the same
// groups and attributes with the HDF5 C API: the import should cost little more than reading.
// Files from outside are read by the isolated reader (a child process); the same import read in
// this process shows what the isolation costs (the goal: under 1.2 times the in-process time).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <hdf5.h>

#include "../../../tests/Velorametrics/Core/Import/H5FixtureBuilder.hpp"
#include "Velorametrics/Core/Import/H5Import.hpp"

namespace {

using namespace velorametrics;

// Three benchmarks read one generated file: two run H5Import with different tree readers, and the
// third makes plain HDF5 calls as the baseline. The file is created on the first request for its
// path, which each benchmark makes before its timed loop. The walk is declared ahead of its
// definition because creating the file ends with one call to it.
void bareWalk(const std::filesystem::path& path, std::vector<double>& buffer);

// Together these give 50,000 line groups, the bulk of the work in each benchmark.
constexpr int spectrumCount = 1000;
constexpr int linesPerSpectrum = 50;

/// The data set, written once per run into the temporary folder.
const std::filesystem::path& dataSetFile() {
    // The static initializer runs on the first call only; later calls return the same path. The
    // UUID in the name keeps separate runs apart.
    static const std::filesystem::path path = [] {
        auto file = std::filesystem::temp_directory_path() / ("velo-bench-" + platform::UUID().uuidString() + ".h5");
        testing::H5FixtureBuilder builder(file);
        builder.minimal("Benchmark").integer("polarity", 1).real("accelerationVoltage", 2000.0);
        const auto spectra = builder.group("Spectra");
        for (int s = 0; s < spectrumCount; ++s) {
            const auto spectrum = spectra.group(std::to_string(s) + ":" + platform::UUID().uuidString());
            spectrum.real("stretchParameter", 4.71e-7)
                .real("shiftParameter", 0.0)
                .text("title", "Spectrum " + std::to_string(s))
                .real("eventTime", 1.7e9 + s)
                .integer("polarity", 1)
                .real("speed", 4.5);
            const auto lines = spectrum.group("Mass Lines");
            for (int l = 0; l < linesPerSpectrum; ++l) {
                // Flight time for masses 1, 3, 5 up to 99, using the spectrum's own stretch
                // parameter and zero shift; mass 99 gives about 4.69e-6.
                const double t = 4.71e-7 * std::sqrt(1.0 + 2.0 * l);
                testing::LineAttributes given;
                given.timeAtPeak = std::vector<double>{t};
                given.timesAtFWHM = std::vector<double>{t - 1e-9, t + 1e-9};
                given.area = 1.0 + l;
                given.fitParam = std::vector<double>{t, 1e-9, 10.0 + l};
                given.lineType = platform::UUID();
                given.lineArea = std::vector<double>{1.0 + l, 0.1};
                given.lineAreaCorrected = std::vector<double>{1.0 + l};
                testing::addLine(lines, platform::UUID(), given);
            }
        }
        // The builder must let go of the file before the walk below opens it read-only.
        builder.close();
        // One untimed walk, so that whichever benchmark runs first does not pay for the file's
        // first reading.
        std::vector<double> buffer;
        bareWalk(file, buffer);
        return file;
    }();
    return path;
}

void importDataSet(benchmark::State& state, const H5Import::TreeReader& reader) {
    // Fetched before the loop so that creating the file is not timed.
    const auto& path = dataSetFile();
    std::size_t lines = 0;
    for (auto _ : state) {
        // A new importer per iteration, so each one performs a full read.
        H5Import importer(path);
        importer.setTreeReader(reader);
        auto result = importer.read();
        // If the import yields another alternative, std::get throws, so a failed import cannot
        // pass for a fast one.
        const auto& data = std::get<H5ImportData>(result);
        // Reset each time, so the counter gives the lines of one import and not a running sum.
        lines = 0;
        for (const auto& spectrum : data.spectra) lines += spectrum.lines.size();
        benchmark::DoNotOptimize(data);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_ImportDataSet(benchmark::State& state) { importDataSet(state, H5Import::isolatedReader()); }
// Wall-clock time is needed because work done in the child process does not appear in this
// process's CPU time.
BENCHMARK(BM_ImportDataSet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportDataSetInProcess(benchmark::State& state) { importDataSet(state, H5Import::inProcessReader()); }
BENCHMARK(BM_ImportDataSetInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The bare walk: the same opens and reads, straight through the C API ----------------------

void readNumbers(hid_t object, const char* name, hid_t type, std::vector<double>& buffer) {
    // An absent attribute is skipped, as is a failed check, which returns a negative value.
    if (H5Aexists(object, name) <= 0) return;
    const hid_t attribute = H5Aopen(object, name, H5P_DEFAULT);
    const hid_t space = H5Aget_space(attribute);
    // A scalar attribute counts as one point and an empty dataspace as zero, in which case nothing
    // is read.
    buffer.resize(static_cast<std::size_t>(H5Sget_simple_extent_npoints(space)));
    // HDF5 converts to the requested memory type, so integer attributes such as polarity also
    // arrive as doubles.
    if (!buffer.empty()) H5Aread(attribute, type, buffer.data());
    H5Sclose(space);
    H5Aclose(attribute);
}

void readString(hid_t object, const char* name) {
    if (H5Aexists(object, name) <= 0) return;
    const hid_t attribute = H5Aopen(object, name, H5P_DEFAULT);
    const hid_t type = H5Tcopy(H5T_C_S1);
    // With a variable-length type the library allocates the string and hands back a pointer, which
    // is why it is released with H5free_memory below.
    H5Tset_size(type, H5T_VARIABLE);
    char* text = nullptr;
    H5Aread(attribute, type, &text);
    benchmark::DoNotOptimize(text);
    H5free_memory(text);
    H5Tclose(type);
    H5Aclose(attribute);
}

herr_t collect(hid_t, const char* name, const H5L_info_t*, void* data) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(name);
    // Zero tells H5Literate to continue; a positive value would end the iteration early.
    return 0;
}

std::vector<std::string> members(hid_t group) {
    std::vector<std::string> names;
    hsize_t index = 0;
    // Names come in name order, not numeric order: "10:" precedes "1:" because '0' sorts before
    // ':'. The walk does not depend on the order.
    H5Literate(group, H5_INDEX_NAME, H5_ITER_INC, &index, collect, &names);
    return names;
}

/// One walk over the file's groups and attributes, reading every value the importer reads.
void bareWalk(const std::filesystem::path& path, std::vector<double>& buffer) {
    // Held until the function returns, so other users of this lock stay out of the library for the
    // whole walk.
    auto lock = compounddatasets::lockLibrary();
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    const hid_t info = H5Gopen2(file, "/Info", H5P_DEFAULT);
    readNumbers(info, "version", H5T_NATIVE_DOUBLE, buffer);
    H5Gclose(info);
    const hid_t setup = H5Gopen2(file, "/Data Set", H5P_DEFAULT);
    readString(setup, "name");
    for (const char* name : {"polarity", "accelerationVoltage", "reflectronVoltage"})
        readNumbers(setup, name, H5T_NATIVE_DOUBLE, buffer);
    H5Gclose(setup);
    const hid_t spectra = H5Gopen2(file, "/Spectra", H5P_DEFAULT);
    for (const auto& name : members(spectra)) {
        const hid_t spectrum = H5Gopen2(spectra, name.c_str(), H5P_DEFAULT);
        for (const char* attribute : {"shiftParameter", "stretchParameter", "eventTime", "polarity", "mass", "radius",
                                      "speed"})
            readNumbers(spectrum, attribute, H5T_NATIVE_DOUBLE, buffer);
        readString(spectrum, "title");
        const hid_t lines = H5Gopen2(spectrum, "Mass Lines", H5P_DEFAULT);
        for (const auto& line : members(lines)) {
            const hid_t group = H5Gopen2(lines, line.c_str(), H5P_DEFAULT);
            // Eight numeric lookups and one string per line make 450,000 attribute checks over the
            // file.
            for (const char* attribute : {"timeAtPeak", "timesAtFWHM", "area", "isSaturated", "fitModel", "fitParam",
                                          "lineArea", "lineAreaCorrected"})
                readNumbers(group, attribute, H5T_NATIVE_DOUBLE, buffer);
            readString(group, "lineType");
            H5Gclose(group);
        }
        H5Gclose(lines);
        H5Gclose(spectrum);
    }
    H5Gclose(spectra);
    // Under HDF5's default close behaviour a file stays open while objects in it are open, so
    // every group is closed first.
    H5Fclose(file);
}

void BM_BareAttributeWalk(benchmark::State& state) {
    const auto& path = dataSetFile();
    // Shared by all iterations, so its storage is reused instead of being allocated for each
    // attribute.
    std::vector<double> buffer;
    for (auto _ : state) bareWalk(path, buffer);
}
BENCHMARK(BM_BareAttributeWalk)->Unit(benchmark::kMillisecond);

} // namespace
