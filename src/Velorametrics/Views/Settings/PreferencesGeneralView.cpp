#include "Velorametrics/Views/Settings/PreferencesGeneralView.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Platform/Coding/Enumeration.hpp"
#include "Velorametrics/Core/Application/AppBundle.hpp"
#include "Velorametrics/Core/Application/AppInfo.hpp"
#include "Velorametrics/Core/Settings/PreferenceViewModel.hpp"
#include "Velorametrics/Views/Settings/PreferencesFormView.hpp"

namespace velorametrics {

PreferencesGeneralView::PreferencesGeneralView(PreferenceViewModel& model, PreferenceNavigationViewModel& navigation,
                                               QWidget* parent)
    : QWidget(parent), undo_(uiextensions::Binding<ReportingLevel>::to(model.reportingLevel), "Reporting level") {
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

} // namespace velorametrics
