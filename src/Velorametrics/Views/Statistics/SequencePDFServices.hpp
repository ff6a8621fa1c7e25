#pragma once

// The exports' services on screen: save dialogs that allow only PDF or only CSV files, and the
// renderer that draws a record in a plot data source of its own, off screen at the on-screen
// plot's size, into one PDF page. Main thread; need the running application.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <QPointer>
#include <QWidget>

#include "DataPlot/DataPlot.hpp"
#include "DataPlot/Model/View.hpp"
#include "Velorametrics/Core/Statistics/SequencePlotExport.hpp"
#include "Velorametrics/Core/Statistics/SequenceWindowCore.hpp"

namespace velorametrics {

class PDFSaveDialog : public PDFFileChooser {
public:
    explicit PDFSaveDialog(QWidget* parent) : parent_(parent) {}
    /// The chosen file, ending in ".pdf" (added unless typed) and, when it exists, replaced only
    /// once the user said so; none when cancelled.
    std::optional<std::filesystem::path> choosePDFFile(const std::string& proposedName) override;

private:
    QPointer<QWidget> parent_;
};

class CSVSaveDialog : public CSVFileChooser {
public:
    explicit CSVSaveDialog(QWidget* parent) : parent_(parent) {}
    /// The same for a file ending in ".csv".
    std::optional<std::filesystem::path> chooseCSVFile(const std::string& proposedName) override;

private:
    QPointer<QWidget> parent_;
};

template <class Plot, class Data>
class SequencePlotPDFRenderer : public SequencePDFRenderer<Data> {
public:
    std::optional<platform::Data> renderPDF(const Data& data, const PlotViewSize& size) override {
        if (!(size.width > 0 && size.height > 0)) return std::nullopt;
        auto container = dataplot::View::make({0, 0, size.width, size.height});
        auto plot = dataplot::DataPlot::make<Plot>(container, dataplot::PlotTheme::white);
        // A plot holds its record as such or behind a shared base pointer.
        if constexpr (std::is_assignable_v<decltype(plot->plotData)&, const Data&>)
            plot->plotData = data;
        else
            plot->plotData = std::make_shared<const Data>(data);
        plot->theme = dataplot::PlotTheme::white;
        plot->setupGraph();
        auto page = plot->createPDF({0, 0, size.width, size.height});
        plot->removeViews();
        return page;
    }
};

/// A sequence window's PDF export: `chooser` (a PDF save dialog over `parent` when none) and
/// the off-screen renderer of `Plot`.
template <class Plot, class Data>
SequencePDFExport<Data> sequencePDFExport(std::shared_ptr<PDFFileChooser> chooser, QWidget* parent) {
    return {chooser ? std::move(chooser) : std::make_shared<PDFSaveDialog>(parent),
            std::make_shared<SequencePlotPDFRenderer<Plot, Data>>()};
}

} // namespace velorametrics
