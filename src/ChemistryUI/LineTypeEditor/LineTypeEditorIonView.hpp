#pragma once

// The "Ion" page of the line type editor: the polarity ("Cation" or "Anion"), the degree of
// ionisation, the mass and the mass range (minimum ... peak ... maximum), each edit one undo step
// ("Polarity", "Degree of Ionization", "Mass", "Mass Range"). Return moves the focus from the
// degree to the mass, the minimum, the peak and the maximum, where it stays. Entering a mass moves
// the peak with it; the range fields are written as entered, unchecked for order.
//
// Main thread only.

#include <memory>

#include "ChemistryUI/LineTypeEditor/LineTypeEditorPage.hpp"

class QComboBox;
class QLineEdit;

namespace chemistryui {

class LineTypeEditorIonView : public LineTypeEditorPage {
public:
    explicit LineTypeEditorIonView(std::shared_ptr<LineTypeEditorViewModel> model, QWidget* parent = nullptr);

    QComboBox* polarity() const noexcept { return polarity_; }
    QLineEdit* degreeField() const noexcept { return degree_; }
    QLineEdit* massField() const noexcept { return mass_; }
    QLineEdit* minimumField() const noexcept { return minimum_; }
    QLineEdit* peakField() const noexcept { return peak_; }
    QLineEdit* maximumField() const noexcept { return maximum_; }

protected:
    void refresh() override;

private:
    QComboBox* polarity_ = nullptr;
    QLineEdit* degree_ = nullptr;
    QLineEdit* mass_ = nullptr;
    QLineEdit* minimum_ = nullptr;
    QLineEdit* peak_ = nullptr;
    QLineEdit* maximum_ = nullptr;
};

} // namespace chemistryui
