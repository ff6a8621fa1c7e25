#pragma once

// Saving the document of one document window: save to the document's file, save under a new
// name (a ".vlr" save dialog), revert to the saved file, and the document's edited state, which
// the window shows as its modified flag.
//
//     auto* controller = new DocumentController(*window, file);   // a child of the window
//     controller->save();          // a document without a file asks for one first
//
// Files are written atomically (a temporary file renamed over the old one): a failed write leaves the file on disk as it was,
// keeps the document edited and ends in an alert that says what happened. The document counts as
// edited while the window's undo stack, which carries the steps of the document's history of
// edits, is not at its clean index; changes made outside that history (a change notice of its
// project sent by something else, a changed order of its spectra) count from the first one after
// the document was read or saved. Main thread only; change notices of other threads are handed to the main thread.
// A save takes a snapshot and encodes and writes it in a task on the worker executor while the
// window stays usable: edits made meanwhile go into the document, not the file, and leave it
// edited. Closing the window waits for the save (the window and the quit ask it to).
//
// A save never replaces unasked what another window holds: a file that another window of the
// program shows is refused (the alert says so), and a save onto the window's own file that has
// changed on disk since the window read or last wrote it (another program, or another window
// that saved there) asks first.

#include <filesystem>
#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

#include "Platform/Foundation/UUID.hpp"
#include "Platform/Observation/Cancellable.hpp"

class QMessageBox;

class QWidget;

namespace velorametrics {

class VelorametricsDocument;
class VelorametricsDocumentView;

class DocumentController : public QObject {
public:
    /// The name filter of the project files in open and save dialogs.
    static QString projectFileFilter();

    /// Attaches to the window, which owns the controller; `file` is where the window's document
    /// was read from (none for a new document).
    DocumentController(VelorametricsDocumentView& window, std::optional<std::filesystem::path> file);
    ~DocumentController() override;

    /// The controller of a window, or none.
    static DocumentController* of(const QWidget* window);

    std::shared_ptr<VelorametricsDocument> document() const;
    const std::optional<std::filesystem::path>& file() const noexcept { return file_; }
    /// True while the document has changes that are not saved.
    bool isEdited() const noexcept { return edited_; }
    /// False when the document cannot be saved at all (its file's spectra were not all read).
    bool canBeSaved() const;

    /// Writes the document to its file; a document without a file asks for one first. True when
    /// a save was started (see `saveTo`).
    bool save();
    /// Asks for a file (the save dialog) and writes the document there; false when cancelled.
    bool saveAs();
    /// The Save As dialog over `parent`, at the window's `file` (else proposing the project's
    /// name): a file ending in the project extension, replaced only once the user said so; none
    /// when cancelled.
    static std::optional<std::filesystem::path> chooseProjectFile(QWidget* parent,
                                                                  const std::optional<std::filesystem::path>& file,
                                                                  const std::string& projectName);
    /// Starts writing a snapshot of the document to `path`, which becomes its file once written,
    /// and returns at once (true; false when no snapshot could be taken). Asked for while a save
    /// runs, the save follows that one. On failure the file at `path` is left as it was and the
    /// alert says why.
    bool saveTo(const std::filesystem::path& path);
    /// True while a save writes the document (the window stays usable meanwhile).
    bool isSaving() const noexcept { return saving_; }
    /// Calls `ended` on the main thread once the running save (and any that follows it) has
    /// ended, with whether the file was written; at once, with the last save's outcome, when
    /// none runs.
    void afterSave(std::function<void(bool written)> ended);
    /// The window is to close once the running save has succeeded.
    void closeWhenSaved() noexcept { closeWhenSaved_ = true; }
    /// The window stays when the running save ends: whoever asked it to close closes it then.
    void keepOpenWhenSaved() noexcept { closeWhenSaved_ = false; }
    /// True when there is a saved file to go back to and the document has changed since.
    bool canRevert() const noexcept { return file_ && edited_ && !saving_ && !reverting_; }
    /// After the user confirms, reads the saved file again and shows it in the window in place of
    /// the edited document. False when not confirmed.
    bool revertToSaved();
    /// Reads the saved file again into the window, without asking: on a worker, as a file is
    /// opened, so that every window goes on answering while a large file is read; the window
    /// shows the saved project once its own settings are read (its spectra fill in). True when
    /// the reading started; a file that cannot be read keeps the window's document, and the
    /// alert says why.
    bool revert();
    /// True while the saved file is being read for a revert.
    bool isReverting() const noexcept { return reverting_; }

    /// Called with the document's new file after it was saved under a new name.
    std::function<void(const std::filesystem::path&)> fileDidChange;
    /// The open document window whose file `path` is, if any (this one included); a save there
    /// from another window is refused. Set by whoever knows the windows.
    std::function<QWidget*(const std::filesystem::path&)> windowOfFile;

    /// The alert of a failed save or revert, while it shows.
    QMessageBox* alertBox() const;

private:
    /// Follows the changes of the window's current content and document.
    void observeDocument();
    void updateEdited();
    /// The document is as the file holds it now.
    void markClean();
    void showAlert(const QString& title, const QString& message);
    /// What a file on disk is: a change of its content or a replacement changes it.
    struct FileStamp {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t modified = 0; // nanoseconds
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    /// The file's stamp now; none when nothing is there.
    static std::optional<FileStamp> stampOf(const std::filesystem::path& path);
    /// Whether a save may write `path`: refused (with an alert) when another window shows that
    /// file; asked first when it is this window's file and has changed since it was read or
    /// written here.
    bool mayWriteTo(const std::filesystem::path& path);
    /// Main thread: a save has ended (`failure` empty when the file was written, `stamp` the
    /// file's as written).
    void saveEnded(const QString& failure, std::optional<FileStamp> stamp, bool incomplete);
    /// What a save's task gives back: `failure` empty when the file was written.
    struct SaveOutcome {
        std::string failure;
        std::optional<FileStamp> stamp;
        bool incomplete = false; // the project's spectra were not all read
    };
    /// `incomplete`: the save failed since the project is not whole, which no save mends.
    void saveFailed(const std::filesystem::path& path, const QString& failure, bool incomplete);
    /// Says that the document cannot be saved at all, before any dialog.
    void tellIncomplete();

    VelorametricsDocumentView& window_;
    std::optional<std::filesystem::path> file_;
    /// The file as this window last read or wrote it.
    std::optional<FileStamp> stamp_;
    bool edited_ = false;
    bool saving_ = false;
    bool reverting_ = false;
    bool closeWhenSaved_ = false;
    bool lastWritten_ = false;
    /// The running save: where it writes, the document and the history's step it saves.
    struct RunningSave {
        std::filesystem::path path;
        std::shared_ptr<VelorametricsDocument> document;
        std::optional<std::uint64_t> step;
        /// It waited for the document's spectra still loading, the loading's progress shown.
        bool waitsForLoad = false;
    };
    RunningSave running_;
    std::optional<std::filesystem::path> queued_;
    std::vector<std::function<void(bool)>> afterSave_;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
