#include "UIExtensions/SaveFileDialog.hpp"

#include <system_error>

#include <QFileDialog>
#include <QFileInfo>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/Presenter.hpp"

namespace uiextensions {

namespace {

QString qtPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

} // namespace

std::filesystem::path withKindExtension(std::filesystem::path file, const std::string& extension) {
    const auto has = QString::fromStdString(file.extension().string());
    if (has.compare(QStringLiteral(".") + QString::fromStdString(extension), Qt::CaseInsensitive) != 0)
        file += "." + extension;
    return file;
}

bool confirmReplacing(QWidget* parent, const std::filesystem::path& file) {
    using Role = platform::ConfirmationButton::Role;
    const QFileInfo info(qtPath(file));
    platform::PresentationRequest request;
    request.kind = platform::PresentationRequest::Kind::confirmation;
    request.name = replaceFileQuestionName;
    request.text = {QObject::tr("\u201c%1\u201d already exists. Do you want to replace it?")
                        .arg(info.fileName())
                        .toStdString(),
                    QObject::tr("A file with the same name already exists in the folder \u201c%1\u201d. Replacing it "
                                "will overwrite its current contents.")
                        .arg(info.dir().dirName())
                        .toStdString()};
    request.buttons = {{QObject::tr("Replace").toStdString(), Role::destructive},
                       {QObject::tr("Cancel").toStdString(), Role::cancel}};
    return askNow(request, parent, 1) == 0u;
}

std::optional<std::filesystem::path> chooseFileToWrite(QWidget* parent, const SaveFileKind& kind,
                                                       const QString& proposedName, const QString& directory) {
    QString folder = directory;
    QString name = proposedName;
    for (;;) {
        QFileDialog dialog(parent, kind.title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(kind.nameFilter);
        dialog.setDefaultSuffix(QString::fromStdString(kind.extension));
        // The dialog would ask about the name as typed, before the extension is added to it:
        // the question below asks about the file that will be written.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!folder.isEmpty()) dialog.setDirectory(folder);
        dialog.selectFile(name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        const auto file = withKindExtension(std::filesystem::path(dialog.selectedFiles().front().toStdString()),
                                            kind.extension);
        std::error_code error;
        const auto status = std::filesystem::symlink_status(file, error);
        const QFileInfo chosen(qtPath(file));
        folder = chosen.absolutePath();
        name = chosen.fileName();
        if (std::filesystem::is_directory(std::filesystem::status(file, error))) {
            // A folder of that name is not replaced: the dialog opens in it.
            folder = chosen.absoluteFilePath();
            name.clear();
            continue;
        }
        if (!std::filesystem::exists(status) || confirmReplacing(parent, file)) return file;
    }
}

} // namespace uiextensions
