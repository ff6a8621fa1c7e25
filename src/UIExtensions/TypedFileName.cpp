/*
 * Runs an open dialog in which a typed name with a leading colon or a double quote means a file of
 * exactly that name. On accepting, a leading colon is first hidden behind the folder's path, then
 * a name with quotes is resolved and checked here, past Qt's own parsing; other names go on to Qt.
 * A name resolved here is remembered by the dialog and takes precedence over Qt's selection when
 * the result is read.
 */
#include "UIExtensions/TypedFileName.hpp"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "Platform/Foundation/PresentationQueue.hpp"
#include "UIExtensions/FileDialogState.hpp"
#include "UIExtensions/Presenter.hpp"
#include "UIExtensions/WindowDialogs.hpp"

namespace uiextensions {

namespace {

// Looks the field up by the object name Qt's own dialog gives it. The result is null when the
// dialog has no such child, so callers test it.
QLineEdit* nameField(const QFileDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

QString shownFolder(const QFileDialog& dialog) {
    QString folder = dialog.directory().absolutePath();
    // The root folder already ends in a slash; other folders get one, so a name can be appended
    // directly.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

} // namespace

// With /data shown, ":report" becomes "/data/:report", which no longer begins with a colon, so a
// second call changes nothing.
void anchorTypedName(QFileDialog& dialog) {
    auto* field = nameField(dialog);
    if (!field || !field->text().startsWith(QLatin1Char(':'))) return;
    field->setText(shownFolder(dialog) + field->text());
}

std::optional<QString> quotedTypedName(const QFileDialog& dialog) {
    const auto* field = nameField(dialog);
    if (!field || !field->text().contains(QLatin1Char('"'))) return std::nullopt;
    QString typed = field->text();
    // As Qt reads a name without quotes: "~" stands for the home folder.
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/"))) typed = QDir::homePath() + typed.mid(1);
    // Whole paths are taken as they are, including a name that anchorTypedName has just put behind
    // its folder. Otherwise, with /data shown, a"b gives /data/a"b.
    if (typed.startsWith(QLatin1Char('/'))) return typed;
    return shownFolder(dialog) + typed;
}

std::optional<QString> chosenFile(const QFileDialog& dialog, const std::optional<QString>& typed) {
    // Must come first: selectedFiles() would read the quotes in the field as a list again.
    if (typed) return typed;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.front();
}

namespace {

// The folder named is that of the typed path, which can differ from the one the dialog shows when
// a whole path was typed.
void tellNoSuchFile(QWidget* parent, const QFileInfo& file) {
    platform::PresentationRequest request;
    request.kind = platform::PresentationRequest::Kind::alert;
    request.name = noSuchFileAlertName;
    request.text = {QObject::tr("There is no file \u201c%1\u201d.").arg(file.fileName()).toStdString(),
                    QObject::tr("The folder \u201c%1\u201d holds no file of that name. Check the name, or choose "
                                "the file in the list.")
                        .arg(QDir::toNativeSeparators(file.absolutePath()))
                        .toStdString()};
    request.buttons = {{QObject::tr("OK").toStdString(), platform::ConfirmationButton::Role::accept}};
    askNow(request, parent);
}

class FileToReadDialog final : public QFileDialog {
public:
    // Qt calls slots in the order of their connection, and the base constructor has made its own
    // by now, so this one has the last word on the button. For a name without quotes it leaves
    // Qt's decision alone.
    FileToReadDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title) {
        // Qt greys Open for a name with quotes unless the names it reads in them exist: the name
        // as typed decides, after Qt's own look at the text.
        if (auto* field = nameField(*this))
            connect(field, &QLineEdit::textChanged, this, [this] {
                const auto typed = quotedTypedName(*this);
                auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                if (auto* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr; open && typed)
                    open->setEnabled(QFileInfo::exists(*typed));
            });
    }

    // Returning without calling a base accept keeps the dialog open, as happens for a folder or a
    // missing file. The anchoring has to precede the quote test, because a name may have both a
    // leading colon and a quote.
    void accept() override {
        anchorTypedName(*this);
        // A name left from an earlier accept would otherwise win over the present selection.
        chosen_.reset();
        if (const auto typed = quotedTypedName(*this)) {
            // Qt would read the quotes as a list of names: the name is read as typed here.
            const QFileInfo file(*typed);
            // A folder is opened rather than chosen, and the field is emptied for a name inside
            // it.
            if (file.isDir()) {
                setDirectory(file.absoluteFilePath());
                if (auto* field = nameField(*this)) field->clear();
                return;
            }
            if (!file.exists()) {
                // Told once the accepting has returned, from the dialog's own loop.
                QTimer::singleShot(0, this, [this, file] { tellNoSuchFile(this, file); });
                return;
            }
            chosen_ = *typed;
            // Goes past QFileDialog::accept, which would parse the field; the file signals that
            // function emits are therefore not sent for such a name.
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

    /// The file chosen, once accepted.
    std::optional<QString> chosen() const { return chosenFile(*this, chosen_); }

private:
    std::optional<QString> chosen_;
};

} // namespace

std::optional<std::filesystem::path> chooseFileToRead(QWidget* parent, const QString& title, const QString& nameFilter) {
    FileToReadDialog dialog(parent, title);
    restoreFileDialogState(dialog);
    // Mode and filter are set after the restoring, so they hold whatever the restored state
    // brought along.
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(nameFilter);
    const bool accepted = runDialog(dialog) == QDialog::Accepted;
    // Runs after a cancel too, so the state is kept either way.
    keepFileDialogState(dialog);
    const auto chosen = accepted ? dialog.chosen() : std::nullopt;
    if (!chosen) return std::nullopt;
    return std::filesystem::path(chosen->toStdString());
}

} // namespace uiextensions
