#pragma once

// The General page of the settings window: where updates come from (the system's package
// manager), the running version, and the reporting level. A change of the level can be undone
// from the window's undo stack ("Reporting level").

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "Velorametrics/Core/Settings/ReportingLevel.hpp"

class QComboBox;
class QLabel;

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

private:
    QLabel* updateText_;
    QLabel* versionText_;
    QComboBox* picker_;
    uiextensions::UndoProvider<ReportingLevel> undo_;
    platform::Cancellable subscription_;
};

} // namespace velorametrics
