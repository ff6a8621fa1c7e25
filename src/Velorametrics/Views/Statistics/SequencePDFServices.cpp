#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"

#include <QFileDialog>

namespace velorametrics {

std::optional<std::filesystem::path> PDFSaveDialog::choosePDFFile(const std::string& proposedName) {
    const QString chosen = QFileDialog::getSaveFileName(parent_.data(), QString(),
                                                        QString::fromStdString(proposedName) + QStringLiteral(".pdf"),
                                                        QStringLiteral("PDF (*.pdf)"));
    if (chosen.isEmpty()) return std::nullopt;
    std::filesystem::path file(chosen.toStdString());
    if (!file.has_extension()) file += ".pdf";
    return file;
}

} // namespace velorametrics
