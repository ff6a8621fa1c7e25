#pragma once

// The widget that shows a molecule from its SMILES text: the line type editor's molecule page
// puts it under the SMILES field and sets its text at every keystroke. The page sets the six
// drawing settings; the text and the settings reach the drawer model at the next reload (when
// the widget is first shown and at every change of the text), except the theme and the debug
// flag, which apply at every paint. A text that cannot be parsed shows a window-modal alert
// "Failed to parse SMILES" with the parser's message, once per failed change.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Drawing/SmilesView.hpp"

namespace smilesdrawer {

class SmilesWidget : public QWidget {
public:
    explicit SmilesWidget(QWidget* parent = nullptr);

    QString text() const { return text_; }
    /// Reloads when the text differs from the current one and the widget has been shown.
    void setText(const QString& text);

    void setDrawerOptions(const DrawerOptions& options) { environment_.drawerOptions = options; }
    void setDrawerTheme(Theme theme);
    void setAtomVisualization(DrawerOptions::AtomVisualization visualization) {
        environment_.atomVisualization = visualization;
    }
    void setTerminalCarbons(bool on) { environment_.terminalCarbons = on; }
    void setExplicitHydrogens(bool on) { environment_.explicitHydrogens = on; }
    void setDrawerDebug(bool on);
    const SmilesEnvironment& environment() const { return environment_; }

    const DrawerModel& model() const { return model_; }
    /// The alert on screen, if any.
    QMessageBox* alertBox() const { return alertBox_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void reload();
    void presentAlert();

    QString text_;
    SmilesEnvironment environment_;
    DrawerModel model_;
    bool shown_ = false;
    QPointer<QMessageBox> alertBox_;
};

} // namespace smilesdrawer
