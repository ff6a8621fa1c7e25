#pragma once

// How a statistics window exports its plot as PDF: the user picks a file, the plot data is built
// again in the `white` theme and drawn off screen at the size of the plot on screen, and the
// page is written atomically. The file chooser and the renderer are the views' business; the
// view models reach them through these two interfaces (tests use fakes).

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/Foundation/Data.hpp"

namespace velorametrics {

/// The project name a proposed file name starts with: trailing white space and line breaks cut,
/// a name of nothing else kept as it is.
inline std::string withoutTrailingBlanks(std::string name) {
    const auto last = name.find_last_not_of(" \t\n\r\f\v");
    if (last != std::string::npos) name.erase(last + 1);
    return name;
}

/// The size of the plot's container on screen, in points.
struct PlotViewSize {
    double width = 0;
    double height = 0;
};

/// A save panel that allows only PDF files.
class PDFFileChooser {
public:
    virtual ~PDFFileChooser() = default;
    /// The file the user confirmed, proposing `proposedName`; none when cancelled.
    virtual std::optional<std::filesystem::path> choosePDFFile(const std::string& proposedName) = 0;
};

/// A save panel that allows only CSV files.
class CSVFileChooser {
public:
    virtual ~CSVFileChooser() = default;
    /// The file the user confirmed, proposing `proposedName`; none when cancelled.
    virtual std::optional<std::filesystem::path> chooseCSVFile(const std::string& proposedName) = 0;
};

/// Draws a plot record off screen, in a plot of its own, and gives one PDF page.
template <class PlotData>
class SequencePDFRenderer {
public:
    virtual ~SequencePDFRenderer() = default;
    /// The page of `plotData` at `size`; none when it cannot be drawn. May throw.
    virtual std::optional<platform::Data> renderPDF(const PlotData& plotData, const PlotViewSize& size) = 0;
};

/// What a failed export tells the user, under the title "Failed to write PDF".
inline constexpr const char* noPlotViewMessage = "There is no plot on screen to draw the PDF from.";
inline constexpr const char* noPlotDataMessage = "There is no plot data to write.";
inline constexpr const char* noPDFDataMessage = "The plot could not be drawn as a PDF page.";

} // namespace velorametrics
