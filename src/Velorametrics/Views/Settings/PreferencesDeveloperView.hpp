#pragma once

// The Developer page of the settings window (shown with F12): it says that there are none.

#include <QWidget>

namespace velorametrics {

class PreferenceNavigationViewModel;

class PreferencesDeveloperView : public QWidget {
public:
    explicit PreferencesDeveloperView(PreferenceNavigationViewModel& navigation, QWidget* parent = nullptr);
};

} // namespace velorametrics
