#include "Velorametrics/Views/Settings/PreferencesGeneralView.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdlib>

#include "Platform/Coding/Enumeration.hpp"
#include "Velorametrics/Core/Application/AppBundle.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Settings/AppResources.hpp"
#include "Velorametrics/Core/Settings/PreferenceViewModel.hpp"
#include "Velorametrics/Views/Settings/PreferencesFormView.hpp"

namespace velorametrics {

PreferencesGeneralView::PreferencesGeneralView(PreferenceViewModel& model, PreferenceNavigationViewModel& navigation,
                                               QWidget* parent)
    : QWidget(parent), model_(model),
      undo_(uiextensions::Binding<ReportingLevel>::to(model.reportingLevel), "Reporting level"),
      hostUndo_(uiextensions::Binding<std::string>::to(model.resourcesHost), "Resource server") {
    auto* form = new PreferencesFormView(navigation, 0, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // Both update settings stay in the store; the program itself has nothing to switch.
    QFormLayout* updates = form->addSection(QString::fromStdString(
        PreferenceViewModel::versionText(AppBundle::main().version(), AppBundle::main().build())));
    versionText_ = form->lastFooter();
    updateText_ = new QLabel(packageManagerUpdatesText);
    updateText_->setWordWrap(true);
    updates->addRow("Update", updateText_);

    resourcesHostField_ = new QLineEdit;
    resourcesHostField_->setPlaceholderText(QString::fromStdString(AppResources::builtInHost()));
    updates->addRow("Resource server", resourcesHostField_);
    QString hint = "Update Database... fetches the reference database from this address: HTTPS, or plain HTTP to "
                   "this machine. Empty: the program's own server.";
    if (const char* variable = std::getenv(AppResources::hostVariable); variable && *variable)
        hint += QString("\n%1 is set: this run fetches from %2.").arg(AppResources::hostVariable, variable);
    resourcesHostHint_ = new QLabel(hint);
    resourcesHostHint_->setWordWrap(true);
    resourcesHostHint_->setForegroundRole(QPalette::PlaceholderText);
    updates->addRow(QString(), resourcesHostHint_);
    hostUndo_.attach(resourcesHostField_);
    connect(resourcesHostField_, &QLineEdit::editingFinished, this, [this] { takeResourcesHost(); });
    hostSubscription_ = model.resourcesHost.sink(
        [this](const std::string& address) { resourcesHostField_->setText(QString::fromStdString(address)); });

    QFormLayout* reporting = form->addSection();
    picker_ = new QComboBox;
    const auto levels = platform::allCases<ReportingLevel>();
    for (const auto level : levels) {
        const auto label = description(level);
        picker_->addItem(QString::fromUtf8(label.data(), static_cast<int>(label.size())),
                         QVariant::fromValue(static_cast<qlonglong>(caseNumber(level))));
    }
    reporting->addRow("Reporting level", picker_);
    undo_.attach(picker_);

    const auto binding = undo_.undoBinding();
    connect(picker_, &QComboBox::activated, this, [binding, this](int index) {
        const auto level = reportingLevelFromCaseNumber(picker_->itemData(index).toLongLong());
        if (level) binding.set(*level);
    });
    subscription_ = model.reportingLevel.sink([this](const ReportingLevel& level) {
        picker_->setCurrentIndex(picker_->findData(QVariant::fromValue(static_cast<qlonglong>(caseNumber(level)))));
    });
}

void PreferencesGeneralView::takeResourcesHost() {
    const std::string typed = resourcesHostField_->text().toStdString();
    if (typed == model_.resourcesHost.value()) return;
    // A refused address stays in the field to be corrected; nothing is stored.
    const auto address = model_.checkedResourcesHost(typed);
    if (!address) return;
    if (*address != model_.resourcesHost.value()) hostUndo_.undoBinding().set(*address);
    resourcesHostField_->setText(QString::fromStdString(*address));
}

void PreferencesGeneralView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The page shows what is stored, not an address refused before it was last hidden.
    resourcesHostField_->setText(QString::fromStdString(model_.resourcesHost.value()));
}

} // namespace velorametrics
