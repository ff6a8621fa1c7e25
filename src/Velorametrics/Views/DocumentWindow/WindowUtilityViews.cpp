/*
 * Builds small widgets shared by the application's windows. The progress view wires its two
 * bindings in the constructor, one into the bar and the other into a subscription that can dismiss
 * the sheet around it. The link button decides once, from the address it is given, whether it is
 * usable. The remaining functions stand alone: one dresses a button, and the alert overload of
 * newAlertBox builds on the title overload.
 */
#include "Velorametrics/Views/DocumentWindow/WindowUtilityViews.hpp"

#include <utility>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QIcon>
#include <QUrl>
#include <QVBoxLayout>

#include "UIExtensions/ProgressBarView.hpp"

namespace velorametrics {

ProcessingProgressView::ProcessingProgressView(uiextensions::Binding<bool> showProgress,
                                               uiextensions::Binding<double> value, std::function<void()> dismiss,
                                               QWidget* parent)
    : QWidget(parent) {
    setFixedSize(250, 40);
    auto* layout = new QVBoxLayout(this);
    QColor track = palette().color(QPalette::PlaceholderText);
    track.setAlphaF(0.3f);
    bar_ = new uiextensions::ProgressBarView(std::move(value), palette().color(QPalette::Highlight), track, true, this);
    bar_->setFixedHeight(7);
    layout->addWidget(bar_);
    // A binding that offers no changes gets no subscription, so dismiss is then not called from
    // here.
    if (const auto changes = showProgress.changes()) {
        auto first = std::make_shared<bool>(true);
        subscription_ = changes->sink([first, dismiss = std::move(dismiss)](const bool& shown) {
            // For the values false, true, the false is dropped and the true dismisses. A binding
            // that starts true must go false and true again before it does.
            if (std::exchange(*first, false)) return; // the current value is no change
            if (shown && dismiss) dismiss();
        });
    }
}

ProcessingProgressView::~ProcessingProgressView() = default;

LinkButton::LinkButton(const std::string& url, QWidget* parent) : QToolButton(parent) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    // A bare host name parses as a valid URL without a scheme, so the scheme is tested as well.
    // The explicit hide() also keeps the button hidden when its parent is shown.
    if (url.empty() || !address.isValid() || address.scheme().isEmpty()) {
        hide();
        setEnabled(false);
        return;
    }
    setIcon(QIcon::fromTheme("go-next"));
    setAutoRaise(true);
    setToolTip(QString::fromStdString(url));
    setAccessibleName(tr("Jump to URL", "accessibility label for link button"));
    connect(this, &QToolButton::clicked, this, [address] { QDesktopServices::openUrl(address); });
}

void setBarSymbol(QAbstractButton* button, const char* themeName, const QString& fallback) {
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!icon.isNull()) {
        // Each branch clears what the other one sets, so the same button can be updated repeatedly
        // without showing icon and text together.
        button->setIcon(icon);
        button->setText(QString());
    } else {
        button->setIcon(QIcon());
        button->setText(fallback);
    }
}

QMessageBox* newAlertBox(const QString& title, QWidget* parent) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::Ok, parent);
    // The box deletes itself on closing, so a caller that keeps the pointer must drop it on
    // finished, as openSheetAlert does.
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

QMessageBox* newAlertBox(const std::optional<VelorametricsAlert>& alert, QWidget* parent) {
    auto* box = newAlertBox(alert ? QString::fromStdString(alert->title) : QString(), parent);
    if (alert && alert->message) box->setInformativeText(QString::fromStdString(*alert->message));
    return box;
}

} // namespace velorametrics
