#pragma once

// The widgets of the intent buttons: push buttons for windows and toolbars, actions for menus.
// A click performs the button's intent on the service; the windows observing it do the rest.

#include <QAction>
#include <QPushButton>

#include "Velorametrics/Core/Export/ExportDataIntent.hpp"
#include "Velorametrics/Core/Import/ImportDataIntent.hpp"
#include "Velorametrics/Core/Intents/IntentButtons.hpp"

namespace velorametrics {

/// The button's icon (by icon-theme name, else the program's own "icons/<name>.svg") alone at a
/// large size, or its title when it has no icon or the icon cannot be found.
QPushButton* makePushButton(const OpenStatisticsButton& button, QWidget* parent,
                            AppIntentService& service = AppIntentService::shared());
QPushButton* makePushButton(const CatalogButton& button, QWidget* parent,
                            AppIntentService& service = AppIntentService::shared());

/// Menu items titled as the buttons.
QAction* makeAction(const OpenStatisticsButton& button, QObject* parent,
                    AppIntentService& service = AppIntentService::shared());
QAction* makeAction(const CatalogButton& button, QObject* parent, AppIntentService& service = AppIntentService::shared());
/// For the reference database a save dialog over `dialogParent` asks for the file (proposed
/// name "reference", type sqlite); `chooseFile` replaces the dialog where given.
QAction* makeAction(const ExportDataButton& button, QWidget* dialogParent, ExportDataButton::FileChooser chooseFile = {},
                    AppIntentService& service = AppIntentService::shared());

/// The import command as a button (its icon alone when it has one that can be found, else its
/// title) and as a menu item. A click asks for the source's file with an open dialog over
/// `dialogParent` ("h5" or "sqlite" files only); `chooseFile` replaces the dialog where given.
QPushButton* makePushButton(const ImportDataButton& button, QWidget* dialogParent,
                            ImportDataButton::FileChooser chooseFile = {},
                            AppIntentService& service = AppIntentService::shared());
QAction* makeAction(const ImportDataButton& button, QWidget* dialogParent, ImportDataButton::FileChooser chooseFile = {},
                    AppIntentService& service = AppIntentService::shared());
/// The save dialog of the reference database's export over `dialogParent`: proposes "reference",
/// writes a file ending in ".sqlite" and asks before an existing one is named.
ExportDataButton::FileChooser databaseSaveDialogChooser(QWidget* dialogParent);
/// The open dialog of the import command over `dialogParent` ("h5" or "sqlite" files only).
ImportDataButton::FileChooser openDialogChooser(QWidget* dialogParent);

} // namespace velorametrics
