#pragma once

// The General page of the settings window: where updates come from (the system's package
// manager), the resource server that Update Database... fetches from, the running version, and
// the reporting level. A change of the server or the level can be undone from the window's undo
// stack ("Resource server", "Reporting level").

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Settings/ReportingLevel.hpp"

class QComboBox;
class QLabel;
class QLineEdit;

namespace velorametrics {

class PreferenceNavigationViewModel;
class PreferenceViewModel;

class PreferencesGeneralView : public QWidget {
public:
    PreferencesGeneralView(PreferenceViewModel& model, PreferenceNavigationViewModel& navigation,
                           QWidget* parent = nullptr);

    QLabel* updateText() const noexcept { return updateText_; }
    QLabel* versionText() const noexcept { return versionText_; }
    QComboBox* reportingLevelPicker() const noexcept { return picker_; }
    /// The resource server; an address is taken when editing ends (Return, or leaving the field).
    QLineEdit* resourcesHostField() const noexcept { return resourcesHostField_; }
    QLabel* resourcesHostHint() const noexcept { return resourcesHostHint_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeResourcesHost();

    PreferenceViewModel& model_;
    QLabel* updateText_;
    QLineEdit* resourcesHostField_;
    QLabel* resourcesHostHint_;
    QLabel* versionText_;
    QComboBox* picker_;
    uiextensions::UndoProvider<ReportingLevel> undo_;
    uiextensions::UndoProvider<std::string> hostUndo_;
    platform::Cancellable subscription_;
    platform::Cancellable hostSubscription_;
};

} // namespace velorametrics
