#pragma once

// Small views of the application's windows: a compact progress bar that can dismiss the sheet
// it is shown in, a button that opens a web address, and the warning box of an alert.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QMessageBox>
#include <QToolButton>
#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"
#include "Velorametrics/App/VelorametricsAlert.hpp"

class QAbstractButton;

namespace uiextensions {
class ProgressBarView;
}

namespace velorametrics {

/// A 250 × 40 progress bar in the accent colour. Whenever `showProgress` becomes true it calls
/// `dismiss` once; becoming false leaves it shown.
class ProcessingProgressView : public QWidget {
public:
    ProcessingProgressView(uiextensions::Binding<bool> showProgress, uiextensions::Binding<double> value,
                           std::function<void()> dismiss, QWidget* parent = nullptr);
    ~ProcessingProgressView() override;

    uiextensions::ProgressBarView* bar() const noexcept { return bar_; }

private:
    uiextensions::ProgressBarView* bar_ = nullptr;
    platform::Cancellable subscription_;
};

/// A circled arrow that opens `url` with the desktop's handler; its tooltip is the address.
/// An empty or unparsable address shows nothing.
class LinkButton : public QToolButton {
public:
    explicit LinkButton(const std::string& url, QWidget* parent = nullptr);
};

/// Gives a small button the icon theme's symbol, or a text symbol when the theme has none, so
/// that it never shows blank.
void setBarSymbol(QAbstractButton* button, const char* themeName, const QString& fallback);

/// A new warning box with an OK button, deleted when it closes; the caller opens it. The title is
/// also its text: window titles of dialogs are not shown by every desktop.
QMessageBox* newAlertBox(const QString& title, QWidget* parent);
/// The same for an alert, whose message (if any) is the informative text; none gives an empty box.
QMessageBox* newAlertBox(const std::optional<VelorametricsAlert>& alert, QWidget* parent);

/// Opens the window-modal box of a sheet model's `alert` over `sheet`, held in `box` while it
/// shows; closing it sends false to the model's `presentAlert` and clears the alert.
template <class Model>
void openSheetAlert(QWidget* sheet, Model& model, QMessageBox*& box) {
    box = newAlertBox(model.alert, sheet);
    box->setWindowModality(Qt::WindowModal);
    QObject::connect(box, &QMessageBox::finished, sheet, [&model, &box] {
        box = nullptr;
        model.presentAlert.send(false);
        model.alert.reset();
    });
    box->open();
}

} // namespace velorametrics
