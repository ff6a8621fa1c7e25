#include "UIExtensions/TypedFileName.hpp"

#include <QFileDialog>
#include <QLineEdit>

#include "UIExtensions/FileDialogState.hpp"

namespace uiextensions {

void anchorTypedName(QFileDialog& dialog) {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field || !field->text().startsWith(QLatin1Char(':'))) return;
    QString folder = dialog.directory().absolutePath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    field->setText(folder + field->text());
}

namespace {

class FileToReadDialog final : public QFileDialog {
public:
    FileToReadDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title) {}

    void accept() override {
        anchorTypedName(*this);
        QFileDialog::accept();
    }
};

} // namespace

std::optional<std::filesystem::path> chooseFileToRead(QWidget* parent, const QString& title, const QString& nameFilter) {
    FileToReadDialog dialog(parent, title);
    restoreFileDialogState(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(nameFilter);
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    keepFileDialogState(dialog);
    if (!accepted) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

} // namespace uiextensions
