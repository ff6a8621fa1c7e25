#pragma once

// The tab "Line Type" of the template type editor: the line type picker (only when there are
// line types to offer), the read-only mass of the chosen line type, the mass margin, the label
// colour and, as footer, the template type's own uuid. Main thread only.

#include "ChemistryUI/TemplateTypeEditor/TemplateTypeEditorTab.hpp"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace chemistryui {

class ColorWell;
class FormattedNumberField;

class TemplateTypeEditorLineTypeView : public TemplateTypeEditorTab {
public:
    explicit TemplateTypeEditorLineTypeView(std::shared_ptr<TemplateTypeEditorViewModel> model,
                                            QWidget* parent = nullptr);

    /// None when there are no line types to offer.
    QComboBox* lineTypePicker() const noexcept { return lineType_; }
    QLineEdit* massField() const noexcept { return mass_; }
    FormattedNumberField* massMarginField() const noexcept { return massMargin_; }
    ColorWell* colorWell() const noexcept { return color_; }
    QLabel* footer() const noexcept { return footer_; }

private:
    void refresh();

    platform::NumberFormatter massFormatter_;
    QComboBox* lineType_ = nullptr;
    QLineEdit* mass_;
    FormattedNumberField* massMargin_;
    ColorWell* color_;
    QLabel* footer_;
};

} // namespace chemistryui
