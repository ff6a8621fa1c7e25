#pragma once

// The dialog for a file the program is about to write. The name the user types gets the kind's
// extension before anything else looks at it ("keep" becomes "keep.csv", "precious.csv" in a PDF
// dialog becomes "precious.csv.pdf"), and the question whether to replace an existing file is
// asked about that final name, by the program itself, so that what is asked about is what is
// written. A name with no base of its own ("folder/", ".csv", "...") names no file: the dialog
// stays open and says so. A name with a double quote is one name, as typed (`Sample "A"` writes
// `Sample "A".csv`), not the list of names in quotes that Qt reads there. Cancelling the question opens the dialog again on the final name; cancelling the
// dialog chooses nothing.
//
//     const auto file = uiextensions::chooseFileToWrite(
//         window, {QStringLiteral("Export CSV"), QStringLiteral("CSV (*.csv)"), "csv"}, proposedName);
//     if (file) write(*file);
//
// Main thread only.

#include <filesystem>
#include <optional>
#include <string>

#include <QString>

class QWidget;

namespace uiextensions {

/// What a save dialog writes.
struct SaveFileKind {
    /// The dialog's title (empty: the platform's).
    QString title;
    /// The dialog's name filter, such as "PDF (*.pdf)".
    QString nameFilter;
    /// The file name extension of the kind, without its dot ("pdf").
    std::string extension;
};

/// `file` with ".extension" added unless its extension is that one already (in any case).
std::filesystem::path withKindExtension(std::filesystem::path file, const std::string& extension);

/// Whether the name `chosen` (as the file dialog gives it) names no file: empty, not absolute
/// (beginning with "/"; a resource's ":name" is none), ending in "/", or with nothing but dots before the kind's extension (".csv", "...").
bool namesNoFile(const QString& chosen, const std::string& extension);

/// The object name of the alert that a name names no file, for finding it.
inline constexpr const char* noFileNameAlertName = "noFileNameAlert";

/// Lets the user choose the file to write, proposing `proposedName` (in `directory`, else in the
/// dialog's own), and gives the final name: with the kind's extension and, when something of that
/// name exists, only once the user said to replace it. None when the user cancelled.
std::optional<std::filesystem::path> chooseFileToWrite(QWidget* parent, const SaveFileKind& kind,
                                                       const QString& proposedName, const QString& directory = {});

/// The object name of the replace question's box, for finding it.
inline constexpr const char* replaceFileQuestionName = "replaceFileQuestion";

/// Asks whether the existing `file` may be replaced (Cancel is the default); true: replace.
bool confirmReplacing(QWidget* parent, const std::filesystem::path& file);

} // namespace uiextensions
