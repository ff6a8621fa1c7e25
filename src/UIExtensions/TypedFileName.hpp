#pragma once

// A name typed into a file dialog is a file in the folder the dialog shows. Qt takes a name that
// begins with ":" for the path of one of its resources, which are no place on disk: the dialog
// gives it back as typed (to be read or written in the working folder), or as a name in the root
// folder, and an open dialog finds no such file.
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

/// The file dialog for an existing file to read, titled `title` and showing `nameFilter`; none
/// when cancelled.
std::optional<std::filesystem::path> chooseFileToRead(QWidget* parent, const QString& title, const QString& nameFilter);

} // namespace uiextensions
