#pragma once

// Stand-ins for the services of the statistics view models: settings in memory, file choosers
// and a PDF renderer that record what they were asked, and an executor that runs its blocks only
// when the test says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Concurrency/Executor.hpp"
#include "Velorametrics/Core/Statistics/SequencePlotExport.hpp"
#include "Velorametrics/Core/Settings/SequenceSettings.hpp"

namespace velorametrics::testing::fakes {

struct FakeSettings : SequenceSettings {
    int writes = 0; // of any switch
    dataplot::PlotTheme theme = dataplot::PlotTheme::black;
    bool moleculeFit = true, moleculeUncertainties = false, clusterFit = true, clusterUncertainties = true;
    dataplot::PlotTheme projectPlotTheme() const override { return theme; }
    bool showMoleculeFit() const override { return moleculeFit; }
    void setShowMoleculeFit(const bool& value) override {
        moleculeFit = value;
        ++writes;
    }
    bool showMoleculeFractionUncertainties() const override { return moleculeUncertainties; }
    void setShowMoleculeFractionUncertainties(const bool& value) override {
        moleculeUncertainties = value;
        ++writes;
    }
    bool showClusterFit() const override { return clusterFit; }
    void setShowClusterFit(const bool& value) override {
        clusterFit = value;
        ++writes;
    }
    bool showClusterFractionUncertainties() const override { return clusterUncertainties; }
    void setShowClusterFractionUncertainties(const bool& value) override {
        clusterUncertainties = value;
        ++writes;
    }
    bool speedFit = true, speedUncertainties = true;
    bool showMoleculeSpeedStatisticsFit() const override { return speedFit; }
    void setShowMoleculeSpeedStatisticsFit(const bool& value) override {
        speedFit = value;
        ++writes;
    }
    bool showMoleculeSpeedStatisticsUncertainties() const override { return speedUncertainties; }
    void setShowMoleculeSpeedStatisticsUncertainties(const bool& value) override {
        speedUncertainties = value;
        ++writes;
    }
    bool clusterSpeedUncertainties = true;
    bool showClusterSpeedStatisticsUncertainties() const override { return clusterSpeedUncertainties; }
    void setShowClusterSpeedStatisticsUncertainties(const bool& value) override {
        clusterSpeedUncertainties = value;
        ++writes;
    }
};

struct FakeChooser : PDFFileChooser {
    std::optional<std::filesystem::path> answer;
    std::vector<std::string> proposed;
    std::optional<std::filesystem::path> choosePDFFile(const std::string& name) override {
        proposed.push_back(name);
        return answer;
    }
};

struct FakeCSVChooser : CSVFileChooser {
    std::optional<std::filesystem::path> answer;
    std::vector<std::string> proposed;
    /// Runs while the panel is open.
    std::function<void()> whileOpen;
    std::optional<std::filesystem::path> chooseCSVFile(const std::string& name) override {
        proposed.push_back(name);
        if (whileOpen) whileOpen();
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

/// Counts the plot actions a view model publishes from now on.
template <class ViewModel>
std::shared_ptr<int> countPlots(ViewModel& model) {
    auto count = std::make_shared<int>(-1);
    model.plotAction.publisher().sink([count](const auto&) { ++*count; }).store(model.subscriptions);
    return count;
}

/// A confirmed export to `file` writes the page of a white record; one without a plot view
/// writes nothing and says why. `settle` runs the tasks started. Leaves the alert on.
template <class ViewModel, class Data>
void expectConfirmedPDFExports(ViewModel& model, FakeChooser& chooser, const FakeRenderer<Data>& renderer,
                               const std::filesystem::path& file, const std::function<void()>& settle) {
    chooser.answer = file;
    model.savePDF(PlotViewSize{400, 300});
    settle();
    EXPECT_EQ(renderer.themes, (std::vector{dataplot::PlotTheme::white}));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(model.presentAlert.value());

    model.savePDF(std::nullopt);
    settle();
    ASSERT_TRUE(model.presentAlert.value());
    EXPECT_EQ(model.alert->title, "Failed to write PDF");
    EXPECT_EQ(model.alert->message, noPlotViewMessage);
}

} // namespace velorametrics::testing::fakes
