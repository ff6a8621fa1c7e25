#pragma once

// The Appearance page of the settings window: the plot theme of the project plots ("Black Theme"
// or "White Theme"). A change can be undone from the window's undo stack ("Theme").

#include <QWidget>

#include "DataPlot/PlotTheme.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/UndoProvider.hpp"

class QComboBox;

namespace velorametrics {

class PreferenceNavigationViewModel;
class PreferenceViewModel;

class PreferencesAppearanceView : public QWidget {
public:
    PreferencesAppearanceView(PreferenceViewModel& model, PreferenceNavigationViewModel& navigation,
                              QWidget* parent = nullptr);

    QComboBox* themePicker() const noexcept { return picker_; }

private:
    QComboBox* picker_;
    uiextensions::UndoProvider<dataplot::PlotTheme> undo_;
    platform::Cancellable subscription_;
};

} // namespace velorametrics
