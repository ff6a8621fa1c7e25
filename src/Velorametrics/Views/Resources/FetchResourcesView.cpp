#include "Velorametrics/Views/Resources/FetchResourcesView.hpp"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "UIExtensions/Binding.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Application/VelorametricsAppModel.hpp"
#include "Velorametrics/Core/Settings/PreferenceManager.hpp"
#include "Velorametrics/Views/Kit/WindowUtilityViews.hpp"
#include "Velorametrics/Views/Resources/AppIconView.hpp"

namespace velorametrics {

using Phase = FetchResourcesViewModel::Phase;

namespace {

QWidget* buttonRow(QPushButton* button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(button);
    layout->addStretch();
    return row;
}

} // namespace

std::string FetchResourcesView::versionText(const std::string& version, const std::string& build) {
    return version + " (" + build + ")";
}

FetchResourcesView::FetchResourcesView(std::shared_ptr<FetchResourcesViewModel> model, VelorametricsAppModel& appModel,
                                       PreferenceManager& preferences, FetchResourcesWindowOptions options,
                                       QWidget* parent)
    : QWidget(parent), model_(std::move(model)), appModel_(appModel), preferences_(preferences) {
    setWindowTitle("Fetch Resources");
    setFixedSize(400, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignHCenter);
    // The header and the phase area share the fixed 400 × 200 points closely.
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(2);
    if (options.contains(FetchResourcesWindowOptions::appIcon)) {
        icon_ = new AppIconView(80);
        layout->addWidget(icon_, 0, Qt::AlignHCenter);
    }
    if (options.contains(FetchResourcesWindowOptions::appName)) {
        name_ = new QLabel("Velorametrics");
        QFont bold = name_->font();
        bold.setBold(true);
        name_->setFont(bold);
        layout->addWidget(name_, 0, Qt::AlignHCenter);
    }
    if (options.contains(FetchResourcesWindowOptions::appVersion)) {
        version_ = new QLabel(QString::fromStdString(versionText(AppInfo::versionString(), AppInfo::buildString())));
        QFont caption = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        caption.setPointSizeF(name_ ? name_->font().pointSizeF() * 0.85 : caption.pointSizeF());
        version_->setFont(caption);
        version_->setForegroundRole(QPalette::PlaceholderText); // the tertiary text colour
        layout->addWidget(version_, 0, Qt::AlignHCenter);
    }
    layout->addSpacing(20);
    layout->addStretch();

    // The phase area: 100 points high where the window has room, less where the header needs it.
    phases_ = new QStackedWidget;
    phases_->setMinimumHeight(56);
    phases_->setMaximumHeight(100);
    messagePage_ = new QWidget;
    auto* messageLayout = new QVBoxLayout(messagePage_);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLabel_ = new QLabel;
    messageLabel_->setAlignment(Qt::AlignHCenter);
    // The failure message alone says nothing of what failed: the model's status line does.
    reasonLabel_ = new QLabel;
    reasonLabel_->setAlignment(Qt::AlignHCenter);
    reasonLabel_->setWordWrap(true);
    reasonLabel_->setTextFormat(Qt::PlainText);
    reasonLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reasonLabel_->setForegroundRole(QPalette::PlaceholderText);
    QFont small = reasonLabel_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    reasonLabel_->setFont(small);
    reasonLabel_->setVisible(false);
    fetch_ = new QPushButton("Fetch");
    restart_ = new QPushButton("Restart");
    messageLayout->addWidget(messageLabel_);
    messageLayout->addWidget(reasonLabel_);
    messageLayout->addWidget(buttonRow(fetch_));
    messageLayout->addWidget(buttonRow(restart_));
    messageLayout->addStretch();
    progressPage_ = new ProcessingProgressView(uiextensions::Binding<bool>::constant(true),
                                               uiextensions::Binding<double>::to(model_->progress), [] {});
    auto* progressHolder = new QWidget;
    auto* progressLayout = new QVBoxLayout(progressHolder);
    progressLayout->setContentsMargins(0, 8, 0, 0);
    progressLayout->addWidget(progressPage_, 0, Qt::AlignHCenter);
    progressLayout->addStretch();
    phases_->addWidget(messagePage_);
    phases_->addWidget(progressHolder);
    layout->addWidget(phases_);

    connect(fetch_, &QPushButton::clicked, this, [this] { model_->fetchAndInstall(); });
    connect(restart_, &QPushButton::clicked, this, [this] { model_->restart(); });
    subscriptions_.push_back(model_->phase.publisher().sink([this](Phase phase) { showPhase(phase); }));
    subscriptions_.push_back(model_->action.publisher().sink([this](const std::string& action) {
        // At most a few lines of it: the window keeps its size.
        const QString text = QString::fromUtf8(action.data(), static_cast<qsizetype>(action.size()));
        reasonLabel_->setText(text.size() > 400 ? text.left(400) + QStringLiteral("…") : text);
    }));
    subscriptions_.push_back(model_->fetchedRessources.publisher().sink([this](bool fetched) {
        if (!fetched) return;
        appModel_.needsToFetchResources.send(false);
        preferences_.setPendingRessourceUpdate(false);
    }));
}

FetchResourcesView::~FetchResourcesView() { model_->cancel(); }

void FetchResourcesView::showPhase(Phase phase) {
    const auto message = [this](const char* text, bool fetch, bool restart) {
        messageLabel_->setText(text);
        reasonLabel_->setVisible(false);
        phases_->setMaximumHeight(100);
        setFixedSize(400, 200);
        fetch_->parentWidget()->setVisible(fetch);
        restart_->parentWidget()->setVisible(restart);
        phases_->setCurrentWidget(messagePage_);
    };
    switch (phase) {
    case Phase::preparing: message("Need to fetch App resources!", true, false); break;
    case Phase::fetching: phases_->setCurrentIndex(1); break;
    case Phase::installing: message("Installing the App resources...", false, false); break;
    case Phase::finishing:
    case Phase::failing:
        if (phase == Phase::finishing)
            message("Installed the App resources. Restart App!", false, true);
        else
            message("Resource Installation Failed. Please try later.", false, true);
        if (!reasonLabel_->text().isEmpty()) {
            reasonLabel_->setVisible(true);
            // The window grows by the reason's lines, so that the header keeps its room.
            const int extra = reasonLabel_->heightForWidth(width() - 20) + 4;
            phases_->setMaximumHeight(100 + extra);
            setFixedSize(400, 200 + extra);
        }
        break;
    }
}

QString FetchResourcesView::message() const {
    return phases_->currentWidget() == messagePage_ ? messageLabel_->text() : QString();
}

QString FetchResourcesView::reason() const {
    return phases_->currentWidget() == messagePage_ && reasonLabel_->isVisibleTo(messagePage_) ? reasonLabel_->text()
                                                                                               : QString();
}

bool FetchResourcesView::showsIcon() const { return icon_ != nullptr; }
bool FetchResourcesView::showsName() const { return name_ != nullptr; }
bool FetchResourcesView::showsVersion() const { return version_ != nullptr; }

void FetchResourcesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_->phase.send(Phase::preparing);
}

void FetchResourcesView::closeEvent(QCloseEvent* event) {
    // A download never outlives its window (it would restart the program later), and the wish
    // for one ends with it: a failed, cancelled or never started download is not asked for
    // again at the next start, and the program goes on with the database it has.
    model_->cancel();
    if (!model_->fetchedRessources.value()) {
        preferences_.setPendingRessourceUpdate(false);
        appModel_.needsToFetchResources.send(false);
    }
    QWidget::closeEvent(event);
}

} // namespace velorametrics
