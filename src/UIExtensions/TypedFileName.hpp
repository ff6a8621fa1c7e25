#pragma once

// A name typed into a file dialog is a file in the folder the dialog shows, as typed. Qt takes a
// name that begins with ":" for the path of one of its resources, which are no place on disk: the
// dialog gives it back as typed (to be read or written in the working folder), or as a name in
// the root folder, and an open dialog finds no such file. And Qt reads a name with a double quote
// as a list of names in quotes (`Sample "A"` is "A", `"::report"` is "::report" in the root
// folder); a dialog for one file has no list to read, and the quotes are part of the name.
//
//     chooseFileToRead(window, QStringLiteral("Open"), QStringLiteral("Projects (*.vlr)"));
//
// Main thread only.

#include <filesystem>
#include <optional>

#include <QString>

class QFileDialog;
class QWidget;

namespace uiextensions {

/// Makes the name in the dialog's name field, when it begins with ":", the path of that name in
/// the folder shown. For an accepting of the dialog, before it reads the field.
void anchorTypedName(QFileDialog& dialog);

/// The path of the name in the dialog's name field as typed (in the folder shown, unless it is
/// a whole path or begins with "~/"), where Qt would read it as a list: a name with a double
/// quote. None for a name without one, which Qt reads as typed.
std::optional<QString> quotedTypedName(const QFileDialog& dialog);

/// The file an accepted dialog chose: `typed` (a name read as typed by `quotedTypedName`) when
/// there is one, else the dialog's first selected file; none without one.
std::optional<QString> chosenFile(const QFileDialog& dialog, const std::optional<QString>& typed);

/// The object name of the alert that a name typed into an open dialog names no file there.
inline constexpr const char* noSuchFileAlertName = "noSuchFileAlert";

/// The file dialog for an existing file to read, titled `title` and showing `nameFilter`; none
/// when cancelled.
std::optional<std::filesystem::path> chooseFileToRead(QWidget* parent, const QString& title, const QString& nameFilter);

} // namespace uiextensions
