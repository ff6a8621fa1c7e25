/*
 * Exports the spectrum plot as a PDF in two ways: straight from the plot view's export object, and
 * through the document's view model, which writes the file or raises an alert. The view supplies
 * the page size and the exporter, while the data to draw is handed over separately. The exporter
 * may outlive its view, but then yields no PDF. The written bytes are summarised and compared by
 * header, page count and media box.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../Core/ViewModelFixtures.hpp"
#include "PdfSummary.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"
#include "../QtTestApplication.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumPlotGraph.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotDataBuilder.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsViewModel.hpp"
#include "Velorametrics/Views/SpectrumPlot/VelorametricsPlotView.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;


// Binary mode keeps the PDF bytes as they are on platforms that translate line endings. A file
// that can't be opened gives an empty string.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// A spectrum of a few Gaussian lines over 1 to 60 u.
std::shared_ptr<const SpectrumPlotData> picture() {
    VelorametricsPlotModel model;
    auto spectrum = Spectrum::makeUntitled();
    // The same 1e-6 goes into the first shape parameter of each line below, so the spectrum's
    // stretch and the line positions agree.
    spectrum->stretchParameter = 1e-6;
    model.spectrum = spectrum;
    model.theme = dataplot::PlotTheme::white;
    for (double mass : {12.0, 23.0, 39.0}) model.lines.push_back(gaussianLine(mass, 0.5));
    // The first parameter is the stretch times the root of the mass, about 3.46e-6 for mass 12.
    // The other two are the same for the three lines: a width of 2e-9 and a height of 0.5.
    for (auto& line : model.lines) line.shapeParameter = {1e-6 * std::sqrt(line.massAtPeak), 2e-9, 0.5};
    model.lineTypeLookup = [](const std::optional<platform::UUID>&) { return std::optional<chemistry::LineType>(); };
    // The result of plotData() is dereferenced at once, so the range must be one that yields data;
    // 1 to 60 takes in the masses 12, 23 and 39.
    return std::make_shared<const SpectrumPlotData>(*model.plotData(dataplot::PlotRange(1.0, 60.0), false));
}

TEST(SpectrumPlotExport, OnePdfPageAtTheSizeOfThePlotOnScreen) {
    testsupport::qtApplication();
    auto model = std::make_shared<VelorametricsPlotViewModel>();
    // Declared outside the block so that it outlives the view, which the last check of this test
    // depends on.
    std::shared_ptr<SpectrumPlotExportView> exporter;
    {
        VelorametricsPlotView view(model);
        view.resize(700, 400);
        view.show();
        view.setPlotAction(PlotAction::show(picture()));
        // Taken before the export, to prove afterwards that drawing the PDF did not replace the
        // graph on screen.
        const auto onScreen = view.graph()->graph();
        exporter = view.exportView();
        ASSERT_TRUE(exporter);

        // A second picture, separate from the one on screen: the exporter draws the data it is
        // given, not the data the view holds.
        const auto data = picture();
        const auto pdf = exporter->pdfData(*data, "Impact 050");
        ASSERT_TRUE(pdf);
        const auto summary = testsupport::summarizePdf(*pdf);
        EXPECT_TRUE(summary.header);
        EXPECT_EQ(summary.pages, 1);
        // The view's 700 by 400 pixels become the same number of PDF units, with the origin at 0,
        // 0.
        EXPECT_EQ(summary.mediaBox, (std::vector<double>{0, 0, 700, 400}));
        // A lower bound only: a page without a drawing would be expected to stay below it, while
        // the exact size may change.
        EXPECT_GT(pdf->size(), 2000u);
        // For a reviewer to look at, beside the screenshots.
        std::filesystem::create_directories(VELO_SCREENSHOTS_DIR);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement.
        std::ofstream(std::filesystem::path(VELO_SCREENSHOTS_DIR) / "spectrum-plot.pdf", std::ios::binary)
            .write(reinterpret_cast<const char*>(pdf->data()), static_cast<std::streamsize>(pdf->size()));
        // The plot on screen keeps its own graph.
        EXPECT_EQ(view.graph()->graph(), onScreen);
        // Export must not leave an extra plot view attached to the graph on screen.
        EXPECT_EQ(view.graph()->plotViews.size(), 1u);
    }
    // Once the plot has left the screen there is nothing to draw: the caller reports it.
    EXPECT_FALSE(exporter->pdfData(*picture(), ""));
}

class PlotExportThroughTheViewModel : public ViewModelTest {
protected:
    // Both the file that is written and the path that can't be written lie under this folder.
    testsupport::TemporaryFolder folder_;
};

TEST_F(PlotExportThroughTheViewModel, WritesThePdfOrReportsWhyNot) {
    testsupport::qtApplication();
    std::vector<Line> lines;
    for (double mass : {12.0, 23.0, 39.0}) {
        lines.push_back(gaussianLine(mass, 0.5));
        // Replaces the parameters of the line just added. The factor 1e-6 matches the stretch
        // given to the spectrum below.
        lines.back().shapeParameter = {1e-6 * std::sqrt(mass), 2e-9, 0.5};
    }
    auto spectrum = std::make_shared<Spectrum>(platform::UUID::random(), lines, "S", 1e-6, std::nullopt);
    project_->setSpectra({spectrum});
    // Sets the mass range before the view model is made and the spectrum loaded, so that the three
    // lines fall inside the plotted range.
    project_->windowState().plotRange = dataplot::PlotRange(1.0, 60.0);
    // The view model and its edit history are given the same project, so they work on one state.
    auto model = VelorametricsViewModel::make(project_, preferences_, std::make_shared<VelorametricsPlotDataBuilder>(),
                                              std::make_shared<ProjectEditHistory>(project_));
    model->loadSpectrum(spectrum->id());
    // Loading has to settle before the export, since savePDF() is handed no plot data and relies
    // on what the model has loaded.
    settle();

    // This view has a plot view model of its own and is never shown the spectrum. It only provides
    // the exporter and the page size, so what gets drawn has to come from the document's view
    // model.
    VelorametricsPlotView view(std::make_shared<VelorametricsPlotViewModel>());
    view.resize(640, 360);
    view.show();

    const auto file = folder_.path / "spectrum.pdf";
    model->savePDF(file, view.exportView());
    settle();
    ASSERT_TRUE(std::filesystem::exists(file));
    // The file is read back from disk, so this covers the writing as well as the drawing.
    const auto summary = testsupport::summarizePdf(contents(file));
    EXPECT_TRUE(summary.header);
    EXPECT_EQ(summary.mediaBox, (std::vector<double>{0, 0, 640, 360}));
    // Success is silent: the flag that asks for an alert stays false.
    EXPECT_FALSE(model->presentAlert.value());

    // The parent folder does not exist, so the write fails although the PDF itself can be drawn as
    // before.
    model->savePDF(folder_.path / "missing" / "spectrum.pdf", view.exportView());
    settle();
    ASSERT_TRUE(model->alert());
    EXPECT_EQ(model->alert()->title, "Failed to write PDF");
    EXPECT_TRUE(model->presentAlert.value());
    // A failed export must not create the missing folder on the way.
    EXPECT_FALSE(std::filesystem::exists(folder_.path / "missing"));
}

} // namespace
} // namespace velorametrics
