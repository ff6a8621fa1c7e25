/*
 * Drives the spectrum plot pane inside a real document window and checks what reaches the plot,
 * the view models, the project and the disk. The window is opened by open(), which passes the
 * template project_ through its file form, so from then on the live data is project(), the
 * document's own copy. Commands go in through context menu items, dialogs or view model subjects,
 * and settle() lets their queued work finish before results are read. The steps of a test build on
 * the state left by the steps before them, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <QAbstractButton>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QMessageBox>

#include "DocumentWindowFixture.hpp"
#include "Velorametrics/Views/DocumentWindow/SpectrumPlotPane.hpp"
#include "Velorametrics/Core/SpectrumPlot/VelorametricsPlotViewModel.hpp"
#include "Velorametrics/Core/DocumentWindow/VelorametricsDocumentModel.hpp"
#include "Velorametrics/Views/DocumentWindow/VelorametricsNavigatorView.hpp"
#include "Velorametrics/Views/Import/ImportSelectionView.hpp"
#include "Velorametrics/Views/SpectrumPlot/ClusterFilterDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/DynamicRangeDialog.hpp"
#include "Velorametrics/Views/SpectrumPlot/SpectrumPlotContextMenu.hpp"
#include "Velorametrics/Views/SpectrumPlot/VelorametricsPlotView.hpp"

namespace velorametrics {
namespace {

using namespace velorametrics::testing;
using Dialogs = VelorametricsViewModel::Dialogs;

/// A window over a project of two spectra: "Dust 1" with lines of the cluster types "Carbon" and
/// "Nitride" and one line without type, "Dust 2" with one line.
class PlotPane : public DocumentWindowFixture {
protected:
    // Builds the template project only; there is no window until a test calls open(). The cluster
    // types go into database_ first because the lines are made from the stored types.
    PlotPane() {
        const chemistry::LineType types[] = {database_.storeClusterLineType("CO", "Carbon"),
                                             database_.storeClusterLineType("CN", "Nitride")};
        // The optional is dereferenced unchecked, so a type without a cluster type UUID must not
        // be put in this list. The order is kept: index 0 is Carbon and index 1 is Nitride, which
        // the cluster filter test relies on when it expects clusters_[1].
        for (const auto& type : types) clusters_.push_back(*type.clusterIon->clusterTypeUUID);
        project_->projectName = "Saturn dust";
        project_->setSpectra(
            {std::make_shared<Spectrum>(platform::UUID::random(),
                                        std::vector<Line>{lineOfType(types[0], 30, "CO"), lineOfType(types[1], 10, "CN"),
                                                          gaussianLine(23, 1e5, 20)},
                                        "Dust 1", 4.71e-7, std::nullopt),
             std::make_shared<Spectrum>(platform::UUID::random(), std::vector<Line>{gaussianLine(56, 1e5, 5)}, "Dust 2",
                                        4.71e-7, std::nullopt)});
    }
    // Hides the base class's open(), hence the qualified call. The base has settled already, but
    // the resize comes after that, so its layout and redraw need another pass.
    void open() {
        DocumentWindowFixture::open(*project_);
        window_->resize(1400, 800);
        settle();
    }
    VelorametricsPlotView* plotView() const { return spectrumPlotView(dataView().plotPane()); }
    /// A secondary click on the plot; the menu it opens.
    SpectrumPlotContextMenu* rightClick() {
        // The event goes to the plot's event view, not to the pane around it. sendEvent() delivers
        // it before returning, so the menu can be looked for at once, without settle().
        const QPoint at(100, 100);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, plotView()->eventView()->mapToGlobal(at));
        QApplication::sendEvent(plotView()->eventView(), &event);
        SpectrumPlotContextMenu* opened = nullptr;
        // Menus of earlier clicks may still be children of the pane, so only a visible one counts
        // as opened. This works as long as each menu is closed before the next click. The result
        // is null if no menu came up.
        for (auto* menu : dataView().plotPane()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            if (auto* plotMenu = dynamic_cast<SpectrumPlotContextMenu*>(menu); plotMenu && plotMenu->isVisible())
                opened = plotMenu;
        return opened;
    }
    // The assertions return from this helper only, not from the calling test: a missing menu or
    // item is recorded as a failure and the test runs on.
    void choose(SpectrumPlotContextMenu* menu, const QString& item) {
        ASSERT_TRUE(menu);
        ASSERT_TRUE(menu->action(item)) << item.toStdString();
        menu->action(item)->trigger();
        // Triggering an action from code does not close its menu, and a menu left open could be
        // taken for the new one by the next rightClick().
        menu->close();
        settle();
    }

    // Only the source for open(). Edits made in the window never reach this object, so
    // expectations must read project() instead.
    std::shared_ptr<Project> project_ = Project::makeNew();
    std::vector<platform::UUID> clusters_;
};

TEST_F(PlotPane, IsThePlotViewAndShowsEachSelectedSpectrumsPlot) {
    open();
    ASSERT_TRUE(plotView()) << "the pane holds the plot view";
    EXPECT_EQ(dataView().spectrumPlotModel()->plot(), plotView()->coordinator().plot());

    const auto first = mainModel().plot().plotData();
    ASSERT_TRUE(first) << "the program's plot builder made the first spectrum's plot";
    EXPECT_EQ(mainModel().plot().plotAction.value().kind, PlotAction::Kind::show);
    EXPECT_EQ(plotView()->coordinator().dataID(), first->id);
    EXPECT_EQ(plotView()->coordinator().plot()->plotData, first);
    // A peak without a label has an empty optional here. "Dust 1" has three lines, so the count of
    // 3 includes the one without a cluster type.
    const auto labelled = std::count_if(first->peakLabels.begin(), first->peakLabels.end(),
                                        [](const auto& label) { return label.has_value(); });
    EXPECT_EQ(labelled, 3) << "every line is labelled with the settings' defaults";
    writeWindowScreenshot("DocumentWindowSpectrumPlot");

    // The selection is changed in the project's window state, not in the navigator's list, so this
    // covers the way from the project to the plot. The different data id below shows that new plot
    // data was made.
    project()->windowState().selectedSpectrumIDSubject.send(project()->spectra()[1]->id());
    settle();
    EXPECT_EQ(mainModel().spectrum(), project()->spectra()[1]);
    ASSERT_TRUE(mainModel().plot().plotData());
    EXPECT_NE(mainModel().plot().plotData()->id, first->id);
    EXPECT_EQ(plotView()->coordinator().dataID(), mainModel().plot().plotData()->id) << "the new spectrum's plot is shown";
}

TEST_F(PlotPane, TheImportSelectionSheetPreviewsTheChosenSpectrum) {
    const auto importedSpectrum = [](std::string title, std::vector<Line> lines) {
        H5Spectrum spectrum;
        spectrum.uuid = platform::UUID::random();
        spectrum.nr = 1;
        spectrum.title = std::move(title);
        spectrum.stretchParameter = 4.71e-7;
        spectrum.lines = std::move(lines);
        return spectrum;
    };
    open();
    // Imported lines come fitted: centred at their own time of flight.
    const auto fitted = [](double mass, double height) {
        // Uses the same 4.71e-7 that importedSpectrum sets as stretch parameter, so the fitted
        // centre and the spectrum's scale agree. For mass 12 the centre is 4.71e-7 * sqrt(12),
        // about 1.63e-6.
        Line line = gaussianLine(mass, height, height);
        line.shapeParameter = {4.71e-7 * std::sqrt(mass), 2e-8, height};
        return line;
    };
    const auto carrier = Project::makeNew();
    window_->content()->documentModel()->presentImportSelectionDialog.send(
        ImportedData{platform::UUID::random(),
                     {importedSpectrum("Run 7", {fitted(12, 3e4), fitted(56, 1e4)}),
                      importedSpectrum("Run 8", {fitted(28, 2e4)})},
                     {},
                     carrier});
    settle();
    // The cast gives null both when no sheet is up and when the sheet is of another type, so the
    // assertion below covers the two cases.
    auto* sheet = dynamic_cast<ImportSelectionView*>(window_->content()->navigator()->importSheet());
    ASSERT_TRUE(sheet) << "the window presents the import selection sheet";
    auto* plot = dynamic_cast<VelorametricsPlotView*>(sheet->plotArea());
    ASSERT_TRUE(plot) << "the preview is the spectrum plot view";
    const auto first = sheet->model().plotData();
    ASSERT_TRUE(first) << "the selected spectrum was previewed";
    EXPECT_EQ(plot->coordinator().plot()->plotData, first);
    EXPECT_EQ(plot->coordinator().dataID(), first->id);
    EXPECT_FALSE(first->x.empty()) << "the program's plot builder made the preview";
    testsupport::writeScreenshot(*sheet, "ImportSelectionSheetPreview");

    sheet->list()->setCurrentRow(1);
    settle();
    ASSERT_TRUE(sheet->model().plotData());
    EXPECT_NE(sheet->model().plotData()->id, first->id);
    EXPECT_EQ(plot->coordinator().dataID(), sheet->model().plotData()->id) << "the plot follows the selection";
    sheet->cancelButton()->click();
    settle();
}

TEST_F(PlotPane, ContextMenuItemsReachTheViewModel) {
    open();
    choose(rightClick(), "Filter Lines");
    EXPECT_TRUE(project()->windowState().isFiltering);
    // Labels are on by default, so choosing the item once turns them off. The next menu is opened
    // in that state.
    choose(rightClick(), "Label Mass Lines");
    EXPECT_FALSE(preferences_->labels);
    auto* menu = rightClick();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->action("Hide Minor Lines")) << "shown only while lines are labelled";
    menu->close();

    // The cluster filter: Cancel changes nothing, OK hands the switched-off cluster types over.
    choose(rightClick(), "Ion Cluster Filter...");
    EXPECT_EQ(mainModel().presentDialog.value(), Dialogs::presentClusterFilterDialog);
    auto* filter = dynamic_cast<ClusterFilterDialog*>(dataView().sheet());
    ASSERT_TRUE(filter);
    ASSERT_EQ(filter->switches().size(), 2u);
    filter->switches()[0]->setChecked(false);
    filter->cancelButton()->click();
    settle();
    EXPECT_FALSE(mainModel().presentDialog.value());
    EXPECT_TRUE(project()->removedClusters.empty());

    // "Filter Lines" above left filtering on. It is switched off here so that finding it on after
    // OK proves that the dialog turned it on.
    project()->windowState().isFiltering = false;
    choose(rightClick(), "Ion Cluster Filter...");
    // The pointer from the first dialog is not used again: the sheet is fetched anew each time it
    // is presented.
    filter = dynamic_cast<ClusterFilterDialog*>(dataView().sheet());
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->switches()[1]->text(), "Nitride");
    filter->switches()[1]->setChecked(false);
    testsupport::writeScreenshot(*filter, "DocumentWindowClusterFilter");
    filter->okButton()->click();
    settle();
    EXPECT_EQ(project()->removedClusters, std::vector<platform::UUID>{clusters_[1]});
    EXPECT_TRUE(project()->windowState().isFiltering);
    // Of the three lines of "Dust 1", Carbon and the line without type remain.
    EXPECT_EQ(mainModel().table().filteredRows().size(), 2u) << "the Nitride line is left out";
    EXPECT_FALSE(mainModel().presentDialog.value());
    EXPECT_FALSE(dataView().sheet() && dataView().sheet()->isVisible());

    // The dynamic range: its item shows once the setting is on; the entered value is stored.
    menu = rightClick();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->action("Set Dynamic Range..."));
    menu->close();
    choose(rightClick(), "Apply Dynamic Range");
    EXPECT_TRUE(preferences_->restrict);
    choose(rightClick(), "Set Dynamic Range...");
    auto* range = dynamic_cast<DynamicRangeDialog*>(dataView().sheet());
    ASSERT_TRUE(range);
    range->field()->setText("500");
    // setText() does not emit editingFinished, which a user leaving the field would cause, so the
    // test emits it.
    emit range->field()->editingFinished();
    range->okButton()->click();
    settle();
    EXPECT_EQ(project()->dynamicRange, 500);
    ASSERT_TRUE(mainModel().plot().plotData());
    const auto& shown = *mainModel().plot().plotData();
    // The entered 500 becomes the fraction 1 / 500 = 0.002, which is combined with the highest
    // plotted amplitude.
    EXPECT_EQ(shown.yRange, VelorametricsPlotModel::amplitudeRange(1.0 / 500, *std::max_element(shown.y.begin(), shown.y.end())))
        << "the plot's baseline follows the new range";
    EXPECT_FALSE(mainModel().presentDialog.value());
}

TEST_F(PlotPane, APdfRequestWritesThePanesPlotViewPdfAndAFailedWriteEndsInAnAlert) {
    open();
    const auto file = database_.folder.path / "Saturn dust.pdf";
    mainModel().plot().requestSavePDF.send(file);
    settle();
    std::ifstream in(file, std::ios::binary);
    // If the file was not written, the string is empty and substr(0, 5) gives an empty string
    // instead of throwing, so the comparison below fails cleanly.
    const std::string written(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(written.substr(0, 5), "%PDF-");
    EXPECT_FALSE(mainModel().alert());

    // The parent folder does not exist, which makes the write fail without depending on file
    // permissions.
    const auto unwritable = database_.folder.path / "no such folder" / "Saturn dust.pdf";
    mainModel().plot().requestSavePDF.send(unwritable);
    settle();
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    ASSERT_TRUE(mainModel().alert());
    EXPECT_EQ(mainModel().alert()->title, "Failed to write PDF");
    ASSERT_TRUE(dataView().messageBox());
    EXPECT_EQ(dataView().messageBox()->text(), "Failed to write PDF");
}

} // namespace
} // namespace velorametrics
