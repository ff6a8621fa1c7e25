#pragma once

// Stand-ins for the services of the statistics view models: settings in memory, a file chooser
// and a PDF renderer that record what they were asked, and an executor that runs its blocks only
// when the test says so.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Concurrency/Executor.hpp"
#include "Velorametrics/Core/Statistics/SequencePlotExport.hpp"
#include "Velorametrics/Core/Statistics/SequenceSettings.hpp"

namespace velorametrics::testing::fakes {

struct FakeSettings : SequenceSettings {
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    bool moleculeFit = true, moleculeUncertainties = false, clusterFit = true, clusterUncertainties = true;
    dataplot::PlotTheme projectPlotTheme() const override { return theme; }
    bool showMoleculeFit() const override { return moleculeFit; }
    void setShowMoleculeFit(const bool& value) override { moleculeFit = value; }
    bool showMoleculeFractionUncertainties() const override { return moleculeUncertainties; }
    void setShowMoleculeFractionUncertainties(const bool& value) override { moleculeUncertainties = value; }
    bool showClusterFit() const override { return clusterFit; }
    void setShowClusterFit(const bool& value) override { clusterFit = value; }
    bool showClusterFractionUncertainties() const override { return clusterUncertainties; }
    void setShowClusterFractionUncertainties(const bool& value) override { clusterUncertainties = value; }
    bool speedFit = true, speedUncertainties = true;
    bool showMoleculeSpeedStatisticsFit() const override { return speedFit; }
    void setShowMoleculeSpeedStatisticsFit(const bool& value) override { speedFit = value; }
    bool showMoleculeSpeedStatisticsUncertainties() const override { return speedUncertainties; }
    void setShowMoleculeSpeedStatisticsUncertainties(const bool& value) override { speedUncertainties = value; }
};

struct FakeChooser : PDFFileChooser {
    std::optional<std::filesystem::path> answer;
    std::vector<std::string> proposed;
    std::optional<std::filesystem::path> choosePDFFile(const std::string& name) override {
        proposed.push_back(name);
        return answer;
    }
};

template <class Data>
struct FakeRenderer : SequencePDFRenderer<Data> {
    std::optional<platform::Data> page = platform::Data{'%', 'P', 'D', 'F'};
    std::vector<dataplot::PlotTheme> themes;
    std::optional<platform::Data> renderPDF(const Data& data, const PlotViewSize&) override {
        themes.push_back(data.theme);
        return page;
    }
};

/// Runs the blocks it is given when the test says so, in any order.
struct ManualExecutor : platform::Executor {
    std::vector<Block> blocks;
    void execute(Block block) override { blocks.push_back(std::move(block)); }
    void run(std::size_t i) {
        auto block = std::move(blocks.at(i));
        block();
    }
};

} // namespace velorametrics::testing::fakes
