#pragma once

// Fakes of the settings and the spectrum plot, and the reference database fixture, for the tests
// of the line identification view models.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "ModelFixtures.hpp"
#include "ReferenceDatabaseFixture.hpp"
#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Concurrency/Task.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "TemporaryFolder.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotting.hpp"
#include "Velorametrics/Core/Settings/VelorametricsViewModelPreferences.hpp"

namespace velorametrics::testing {

class FakePreferences : public VelorametricsViewModelPreferences {
public:
    platform::CurrentValueSubject<dataplot::PlotTheme> theme{dataplot::PlotTheme::black};
    bool labels = true, onlyMajor = false, restrict = false, pins = false;
    ReportingLevel level = ReportingLevel::debug;

    platform::Publisher<dataplot::PlotTheme> projectPlotThemePublisher() const override { return theme.publisher(); }
    dataplot::PlotTheme projectPlotTheme() const override { return theme.value(); }
    bool showLineLabels() const override { return labels; }
    void setShowLineLabels(const bool& value) override { labels = value; }
    bool onlyLabelMajor() const override { return onlyMajor; }
    void setOnlyLabelMajor(const bool& value) override { onlyMajor = value; }
    bool restrictToDynamicRange() const override { return restrict; }
    void setRestrictToDynamicRange(const bool& value) override { restrict = value; }
    bool pinsPlotRangeToLine() const override { return pins; }
    void setPinsPlotRangeToLine(const bool& value) override { pins = value; }
    ReportingLevel reportingLevel() const override { return level; }
};

/// Records every model it is asked to plot; gives one curve per line, or fails when told to.
class FakePlotBuilder : public SpectrumPlotDataBuilder {
public:
    std::atomic<bool> fails{false};

    std::shared_ptr<const SpectrumPlotData> plotData(const VelorametricsPlotModel& model, bool, double lower,
                                                     double upper, const std::stop_token& stop) override {
        platform::checkCancellation(stop);
        {
            std::lock_guard lock(mutex_);
            models_.push_back(model);
            ranges_.emplace_back(lower, upper);
        }
        if (fails) throw platform::Error("no plot today");
        auto data = std::make_shared<SpectrumPlotData>();
        data->linePlotData.resize(model.lines.size());
        return data;
    }
    std::vector<VelorametricsPlotModel> models() const {
        std::lock_guard lock(mutex_);
        return models_;
    }
    std::vector<dataplot::PlotRange> ranges() const {
        std::lock_guard lock(mutex_);
        return ranges_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<VelorametricsPlotModel> models_;
    std::vector<dataplot::PlotRange> ranges_;
};

class FakeExportView : public SpectrumPlotExportView {
public:
    std::optional<platform::Data> page = platform::dataFromString("%PDF-1.4 page");
    int calls = 0;
    std::vector<std::string> titles;
    std::optional<platform::Data> pdfData(const SpectrumPlotData&, const std::string& title) override {
        ++calls;
        titles.push_back(title);
        return page;
    }
};

/// The surroundings of a view model's test: the test executor, a reference database, a new
/// project and fake settings.
class ViewModelTest : public ::testing::Test {
protected:
    /// Runs everything due, then lets debounce and delayed work pass.
    void settle() {
        executor_->runUntilIdle();
        executor_->advance(0.1);
        executor_->runUntilIdle();
    }

    platform::TestExecutor::Installation executor_ = platform::TestExecutor::install();
    ReferenceDatabaseFixture database_;
    std::shared_ptr<Project> project_ = Project::makeNew();
    std::shared_ptr<FakePreferences> preferences_ = std::make_shared<FakePreferences>();
};

/// A line of a stored type, with a Gaussian shape at the type's mass.
inline Line lineOfType(const chemistry::LineType& type, double area, const std::string& molecule = "W") {
    Line line = gaussianLine(type.mass(), 1e5 * area, area);
    line.lineTypeUUID = type.uuid;
    line.typeMass = type.mass();
    line.abundance = type.abundance;
    line.molecule = molecule;
    return line;
}

} // namespace velorametrics::testing
