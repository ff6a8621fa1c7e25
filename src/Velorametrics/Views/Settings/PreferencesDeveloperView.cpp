#include "Velorametrics/Views/Settings/PreferencesDeveloperView.hpp"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Velorametrics/Views/Settings/PreferencesFormView.hpp"

namespace velorametrics {

PreferencesDeveloperView::PreferencesDeveloperView(PreferenceNavigationViewModel& navigation, QWidget* parent)
    : QWidget(parent) {
    auto* form = new PreferencesFormView(navigation, 0, this);
    form->addSection()->addRow(new QLabel("No Developer Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
}

} // namespace velorametrics
