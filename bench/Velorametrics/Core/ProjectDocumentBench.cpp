// Opening and saving a project document of 1,000 spectra with 100 lines each.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"

namespace {

using namespace velorametrics;

std::shared_ptr<Project> largeProject() {
    auto project = Project::makeNew();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int s = 0; s < 1000; ++s) {
        std::vector<Line> lines;
        for (int l = 0; l < 100; ++l) {
            Line line;
            line.massAtPeak = 1.0 + l * 1.7;
            line.area = 1.0 + (l % 7);
            line.shapeParameter = {4.71e-7 * std::sqrt(line.massAtPeak), 2e-9, 1e5 * line.area};
            line.deltaMass = 0.01;
            line.deltaTime = 2e-9;
            lines.push_back(std::move(line));
        }
        spectra.push_back(std::make_shared<Spectrum>(platform::UUID::random(), std::move(lines),
                                                     "Spectrum " + std::to_string(s), 4.71e-7, std::nullopt));
    }
    project->setSpectra(std::move(spectra));
    return project;
}

void BM_SaveProject(benchmark::State& state) {
    VelorametricsDocument document;
    document.project = largeProject();
    const auto path = std::filesystem::temp_directory_path() / ("velo-bench-" + platform::UUID().uuidString() + ".vlr");
    for (auto _ : state) document.save(path);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

// Reading the file: unarchiving and decoding, then the refresh of every spectrum that opening
// runs (without a reference database every line type is unknown).
void BM_OpenProject(benchmark::State& state) {
    const auto bytes = VelorametricsDocument::fileData(*largeProject());
    for (auto _ : state) benchmark::DoNotOptimize(VelorametricsDocument::read(bytes));
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

void BM_DecodeProjectOnly(benchmark::State& state) {
    const auto bytes = VelorametricsDocument::fileData(*largeProject());
    for (auto _ : state) {
        const auto root = platform::KeyedUnarchiver::unarchivedObject(bytes, {"NSData"});
        benchmark::DoNotOptimize(platform::PropertyListDecoder().decode<std::shared_ptr<Project>>(*root.data()));
    }
}
BENCHMARK(BM_DecodeProjectOnly)->Unit(benchmark::kMillisecond);

} // namespace
