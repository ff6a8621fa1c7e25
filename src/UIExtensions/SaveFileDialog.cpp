#include "UIExtensions/SaveFileDialog.hpp"

#include <algorithm>
#include <system_error>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/FileDialogState.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/TypedFileName.hpp"
#include "UIExtensions/WindowDialogs.hpp"

namespace uiextensions {

namespace {

QString qtPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

QString kindSuffix(const std::string& extension) { return QStringLiteral(".") + QString::fromStdString(extension); }

} // namespace

std::filesystem::path withKindExtension(std::filesystem::path file, const std::string& extension) {
    // By the name's text: the library takes a name that starts with its only dot (".csv") for
    // one without an extension, and the extension would be added a second time.
    if (!QString::fromStdString(file.filename().string()).endsWith(kindSuffix(extension), Qt::CaseInsensitive))
        file += "." + extension;
    return file;
}

bool namesNoFile(const QString& chosen, const std::string& extension) {
    // A name the dialog did not make absolute would land in the working folder. By its first
    // character: Qt calls a resource's path (":name") absolute too.
    if (chosen.isEmpty() || chosen.endsWith(QLatin1Char('/')) || !chosen.startsWith(QLatin1Char('/'))) return true;
    QString base = chosen.mid(chosen.lastIndexOf(QLatin1Char('/')) + 1);
    if (base.endsWith(kindSuffix(extension), Qt::CaseInsensitive)) base.chop(kindSuffix(extension).size());
    return std::all_of(base.begin(), base.end(), [](QChar c) { return c == QLatin1Char('.'); });
}

namespace {

/// Whether the user said to replace `file`; none when the question ended unanswered (its window
/// closing, a quit).
std::optional<bool> askReplacing(QWidget* parent, const std::filesystem::path& file) {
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
    const auto answer = askNow(request, parent, 1);
    if (!answer) return std::nullopt;
    return *answer == 0u;
}

} // namespace

bool confirmReplacing(QWidget* parent, const std::filesystem::path& file) {
    return askReplacing(parent, file).value_or(false);
}

namespace {

void tellNoFileName(QWidget* parent, const std::string& extension) {
    platform::PresentationRequest request;
    request.kind = platform::PresentationRequest::Kind::alert;
    request.name = noFileNameAlertName;
    request.text = {QObject::tr("Please type a name for the file.").toStdString(),
                    QObject::tr("A name made only of dots or of the extension \u201c%1\u201d, or one that ends in "
                                "\u201c/\u201d, names no file.")
                        .arg(kindSuffix(extension))
                        .toStdString()};
    request.buttons = {{QObject::tr("OK").toStdString(), platform::ConfirmationButton::Role::accept}};
    askNow(request, parent);
}

// The file dialog, which keeps itself open on a name that names no file and says so. A folder of
// the name typed is opened by the dialog's own accepting.
class FileToWriteDialog final : public QFileDialog {
public:
    FileToWriteDialog(QWidget* parent, const QString& title, std::string extension)
        : QFileDialog(parent, title), extension_(std::move(extension)) {}

    void accept() override {
        anchorTypedName(*this);
        chosen_ = quotedTypedName(*this);
        const QStringList files = chosen_ ? QStringList{*chosen_} : selectedFiles();
        if (!files.isEmpty() && !QFileInfo(files.front()).isDir() && namesNoFile(files.front(), extension_)) {
            chosen_.reset();
            // Told once the accepting has returned, from the dialog's own loop.
            QTimer::singleShot(0, this, [this] { tellNoFileName(this, extension_); });
            return;
        }
        if (chosen_) {
            // Qt would read the quotes as a list of names and write another file: the name is
            // taken as typed here. A folder of that name is opened, as the dialog does.
            if (const QFileInfo folder(*chosen_); folder.isDir()) {
                chosen_.reset();
                setDirectory(folder.absoluteFilePath());
                if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) field->clear();
                return;
            }
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

    /// The name chosen, once accepted.
    std::optional<QString> chosen() const { return chosenFile(*this, chosen_); }

private:
    std::string extension_;
    std::optional<QString> chosen_;
};

} // namespace

std::optional<std::filesystem::path> chooseFileToWrite(QWidget* parent, const SaveFileKind& kind,
                                                       const QString& proposedName, const QString& directory) {
    QString folder = directory;
    QString name = proposedName;
    for (;;) {
        FileToWriteDialog dialog(parent, kind.title, kind.extension);
        restoreFileDialogState(dialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(kind.nameFilter);
        dialog.setDefaultSuffix(QString::fromStdString(kind.extension));
        // The dialog would ask about the name as typed, before the extension is added to it:
        // the question below asks about the file that will be written.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!folder.isEmpty()) dialog.setDirectory(folder);
        // Selected, a name that begins with ":" would take the dialog into Qt's resources, as
        // their path: it is only written into the name field.
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (field && name.startsWith(QLatin1Char(':')))
            field->setText(name);
        else
            dialog.selectFile(name);
        const bool accepted = runDialog(dialog) == QDialog::Accepted;
        keepFileDialogState(dialog);
        const auto typed = accepted ? dialog.chosen() : std::nullopt;
        if (!typed) return std::nullopt;
        const QString selected = *typed;
        // The platform's own dialog, where one is used, takes any name: it is asked again.
        if (!QFileInfo(selected).isDir() && namesNoFile(selected, kind.extension)) {
            tellNoFileName(parent, kind.extension);
            folder = dialog.directory().absolutePath();
            continue;
        }
        const auto file = withKindExtension(std::filesystem::path(selected.toStdString()), kind.extension);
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
        if (!std::filesystem::exists(status)) return file;
        // A question ended unanswered (its window closing, a quit) ends the choice: no dialog
        // opens again.
        const auto replace = askReplacing(parent, file);
        if (!replace) return std::nullopt;
        if (*replace) return file;
    }
}

} // namespace uiextensions
