#include "Velorametrics/Views/Settings/PreferencesAppearanceView.hpp"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "Velorametrics/Core/Settings/PreferenceViewModel.hpp"
#include "Velorametrics/Views/Settings/PreferencesFormView.hpp"

namespace velorametrics {

namespace {

// The themes offered, in this order; the other themes are not offered.
constexpr std::pair<const char*, dataplot::PlotTheme> themes[]{{"Black Theme", dataplot::PlotTheme::black},
                                                              {"White Theme", dataplot::PlotTheme::white}};

} // namespace

PreferencesAppearanceView::PreferencesAppearanceView(PreferenceViewModel& model,
                                                     PreferenceNavigationViewModel& navigation, QWidget* parent)
    : QWidget(parent), undo_(uiextensions::Binding<dataplot::PlotTheme>::to(model.plotTheme), "Theme") {
    auto* form = new PreferencesFormView(navigation, 0, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    picker_ = new QComboBox;
    for (const auto& [title, theme] : themes) picker_->addItem(title);
    form->addSection()->addRow("Theme", picker_);
    undo_.attach(picker_);

    const auto binding = undo_.undoBinding();
    connect(picker_, &QComboBox::activated, this, [binding](int index) {
        if (index >= 0 && index < static_cast<int>(std::size(themes))) binding.set(themes[index].second);
    });
    subscription_ = model.plotTheme.sink([this](const dataplot::PlotTheme& current) {
        int index = -1;
        for (std::size_t i = 0; i < std::size(themes); ++i)
            if (themes[i].second == current) index = static_cast<int>(i);
        picker_->setCurrentIndex(index);
    });
}

} // namespace velorametrics
