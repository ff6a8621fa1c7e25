#include "Velorametrics/Views/Statistics/SequencePDFServices.hpp"

#include <QFileDialog>

namespace velorametrics {

namespace {

std::optional<std::filesystem::path> chooseFile(QWidget* parent, const std::string& proposedName, const char* extension,
                                                const QString& filter) {
    const QString chosen = QFileDialog::getSaveFileName(
        parent, QString(), QString::fromStdString(proposedName) + QStringLiteral(".") + QLatin1String(extension), filter);
    if (chosen.isEmpty()) return std::nullopt;
    return withKindExtension(std::filesystem::path(chosen.toStdString()), extension);
}

} // namespace

std::filesystem::path withKindExtension(std::filesystem::path file, const std::string& extension) {
    const auto has = QString::fromStdString(file.extension().string());
    if (has.compare(QStringLiteral(".") + QString::fromStdString(extension), Qt::CaseInsensitive) != 0)
        file += "." + extension;
    return file;
}

std::optional<std::filesystem::path> PDFSaveDialog::choosePDFFile(const std::string& proposedName) {
    return chooseFile(parent_.data(), proposedName, "pdf", QStringLiteral("PDF (*.pdf)"));
}

std::optional<std::filesystem::path> CSVSaveDialog::chooseCSVFile(const std::string& proposedName) {
    return chooseFile(parent_.data(), proposedName, "csv", QStringLiteral("CSV (*.csv)"));
}

} // namespace velorametrics
