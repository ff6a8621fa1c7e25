#pragma once

// One parameter of a contamination model: a section headed by its name with the value and its
// uncertainty ("Δ") in the user's decimal format, undoable as the name and the name followed
// by "Δ". Main thread only.

#include <string>

#include <QGroupBox>

#include "UIExtensions/Binding.hpp"

namespace chemistryui {

class FormattedNumberField;

class ParameterView : public QGroupBox {
public:
    ParameterView(uiextensions::Binding<double> parameter, uiextensions::Binding<double> sigma, const std::string& name,
                  QWidget* parent = nullptr);

    FormattedNumberField* valueField() const noexcept { return value_; }
    FormattedNumberField* sigmaField() const noexcept { return sigma_; }

private:
    FormattedNumberField* value_;
    FormattedNumberField* sigma_;
};

} // namespace chemistryui
