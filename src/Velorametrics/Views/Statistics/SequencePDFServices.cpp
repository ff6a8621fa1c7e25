/*
 * Both save dialogs delegate to one shared file chooser, differing only in the file filter and
 * extension they pass.
 */
#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"

#include "UIExtensions/SaveFileDialog.hpp"

namespace velorametrics {

std::optional<std::filesystem::path> PDFSaveDialog::choosePDFFile(const std::string& proposedName) {
    // The guarded pointer turns null once the parent widget is destroyed, so no dangling parent is
    // passed on.
    return uiextensions::chooseFileToWrite(parent_.data(), {QString(), QStringLiteral("PDF (*.pdf)"), "pdf"},
                                           QString::fromStdString(proposedName));
}

std::optional<std::filesystem::path> CSVSaveDialog::chooseCSVFile(const std::string& proposedName) {
    return uiextensions::chooseFileToWrite(parent_.data(), {QString(), QStringLiteral("CSV (*.csv)"), "csv"},
                                           QString::fromStdString(proposedName));
}

} // namespace velorametrics
