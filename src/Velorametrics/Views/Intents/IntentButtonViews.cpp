/*
 * Turns intent button descriptions into push buttons and menu actions whose click runs the
 * description's own click on an intent service. Shared templates do the building, and the public
 * overloads select them by button type. Buttons that need a file also pass a chooser, which is a
 * given callable or a dialog made here. The handlers keep a reference to the service, so it must
 * outlive the widgets and actions.
 */
#include "Velorametrics/Views/Intents/IntentButtonViews.hpp"


#include "UIExtensions/SaveFileDialog.hpp"
#include "UIExtensions/TypedFileName.hpp"
#include <QIcon>
#include <QStyle>

#include "Platform/Foundation/Paths.hpp"

namespace velorametrics {

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The icon theme wins over the program's own file. With neither, the result is a null icon, which
// callers must test for: "chart" is looked up in the theme, then as "icons/chart.svg".
QIcon iconNamed(const std::string& name) {
    const auto themed = QIcon::fromTheme(QString::fromStdString(name));
    if (!themed.isNull()) return themed;
    if (const auto file = platform::resourceFile("icons/" + name + ".svg"))
        return QIcon(QString::fromStdString(file->string()));
    return {};
}

/// The button's look; the caller connects the click.
template <typename Button> QPushButton* styledPushButton(const Button& button, QWidget* parent) {
    auto* widget = new QPushButton(parent);
    // A description without an icon name and a name that cannot be found both end as a null icon,
    // so one test below covers the two cases.
    const QIcon icon = button.icon ? iconNamed(*button.icon) : QIcon();
    if (!icon.isNull()) {
        // The icon alone, at the large image scale; the title stays as tool tip and accessible name.
        widget->setIcon(icon);
        // The size comes from the widget's style, so the button matches the platform's large
        // icons.
        const int size = widget->style()->pixelMetric(QStyle::PM_LargeIconSize);
        widget->setIconSize(QSize(size, size));
        widget->setFlat(true);
        widget->setToolTip(qText(button.title()));
        widget->setAccessibleName(qText(button.title()));
    } else {
        // No icon, or one that neither the icon theme nor the program has: the title, so that
        // the button never shows blank.
        widget->setText(qText(button.title()));
    }
    return widget;
}

template <typename Button>
QPushButton* pushButtonFor(const Button& button, QWidget* parent, AppIntentService& service) {
    auto* widget = styledPushButton(button, parent);
    // The description is copied into the handler because the caller's object may be gone by the
    // time of a click. With the widget as context, the connection ends when the widget is
    // destroyed.
    QObject::connect(widget, &QPushButton::clicked, widget, [button, &service] { button.click(service); });
    return widget;
}

// The action takes the title alone, even where the description names an icon. Copy and reference
// are held as in the push button's handler.
template <typename Button> QAction* actionFor(const Button& button, QObject* parent, AppIntentService& service) {
    auto* action = new QAction(qText(button.title()), parent);
    QObject::connect(action, &QAction::triggered, action, [button, &service] { button.click(service); });
    return action;
}

} // namespace

// Nothing opens until the returned function is called. It keeps the plain parent pointer, so that
// widget must still exist at each call.
ImportDataButton::FileChooser openDialogChooser(QWidget* dialogParent) {
    return [dialogParent](std::string_view extension) -> std::optional<std::filesystem::path> {
        // "sqlite" selects the database title and filter; any other extension, "h5" among them,
        // gets the HDF5 ones.
        const bool database = extension == "sqlite";
        return uiextensions::chooseFileToRead(
            dialogParent, database ? QStringLiteral("Import Reference Database") : QStringLiteral("Add H5 Data"),
            database ? QStringLiteral("SQLite database (*.sqlite)") : QStringLiteral("HDF5 data set (*.h5)"));
    };
}

// The parent pointer is kept for later calls here too, so the returned function must not be used
// after that widget is gone.
ExportDataButton::FileChooser databaseSaveDialogChooser(QWidget* dialogParent) {
    return [dialogParent]() {
        return uiextensions::chooseFileToWrite(dialogParent,
                                               {QStringLiteral("Export Reference Database"),
                                                QStringLiteral("SQLite database (*.sqlite)"), "sqlite"},
                                               QStringLiteral("reference"));
    };
}

QPushButton* makePushButton(const OpenStatisticsButton& button, QWidget* parent, AppIntentService& service) {
    return pushButtonFor(button, parent, service);
}
QPushButton* makePushButton(const CatalogButton& button, QWidget* parent, AppIntentService& service) {
    return pushButtonFor(button, parent, service);
}
QAction* makeAction(const OpenStatisticsButton& button, QObject* parent, AppIntentService& service) {
    return actionFor(button, parent, service);
}
QAction* makeAction(const CatalogButton& button, QObject* parent, AppIntentService& service) {
    return actionFor(button, parent, service);
}

QAction* makeAction(const ExportDataButton& button, QWidget* dialogParent, ExportDataButton::FileChooser chooseFile,
                    AppIntentService& service) {
    // An empty std::function throws when called, so the default is put in before the handler
    // copies the chooser.
    if (!chooseFile) {
        chooseFile = databaseSaveDialogChooser(dialogParent);
    }
    // The dialog's parent also owns the action. The action is destroyed with it, so the default
    // chooser's pointer is not used afterwards through this action.
    auto* action = new QAction(qText(button.title()), dialogParent);
    QObject::connect(action, &QAction::triggered, action,
                     [button, chooseFile, &service] { button.click(chooseFile, service); });
    return action;
}

QPushButton* makePushButton(const ImportDataButton& button, QWidget* dialogParent,
                            ImportDataButton::FileChooser chooseFile, AppIntentService& service) {
    if (!chooseFile) chooseFile = openDialogChooser(dialogParent);
    // Only the look is shared with the simpler buttons; the click is connected here because it
    // also needs the chooser.
    auto* widget = styledPushButton(button, dialogParent);
    QObject::connect(widget, &QPushButton::clicked, widget,
                     [button, chooseFile, &service] { button.click(chooseFile, service); });
    return widget;
}

QAction* makeAction(const ImportDataButton& button, QWidget* dialogParent, ImportDataButton::FileChooser chooseFile,
                    AppIntentService& service) {
    // Filled in before the copy below, so a click finds a callable chooser whether or not the
    // caller gave one.
    if (!chooseFile) chooseFile = openDialogChooser(dialogParent);
    auto* action = new QAction(qText(button.title()), dialogParent);
    QObject::connect(action, &QAction::triggered, action,
                     [button, chooseFile, &service] { button.click(chooseFile, service); });
    return action;
}

} // namespace velorametrics
