#pragma once

// The read-only instrument setup sheet: the spectrometer settings and the instrument setup of a
// project, as its model made them when the sheet opened, and an "OK" button that closes it.

#include <memory>

#include "UIExtensions/SheetBase.hpp"
#include "Velorametrics/Core/ProjectSettings/InstrumentInfoViewModel.hpp"

class QAbstractButton;
class QFormLayout;
class QGroupBox;

namespace velorametrics {

class PreferenceManager;
class VelorametricsViewModel;

class InstrumentInfoView : public uiextensions::SheetBase {
public:
    explicit InstrumentInfoView(std::shared_ptr<const InstrumentInfoViewModel> model, QWidget* parent = nullptr);

    const InstrumentInfoViewModel& model() const noexcept { return *model_; }
    QGroupBox* spectrometerSection() const noexcept { return spectrometer_; }
    QGroupBox* setupSection() const noexcept { return setup_; }
    QAbstractButton* okButton() const noexcept { return ok_; }
    /// The rows' labels and texts, in order ("Drift Length" → "811 mm").
    static QStringList rows(const QGroupBox* section);

private:
    std::shared_ptr<const InstrumentInfoViewModel> model_;
    QGroupBox* spectrometer_;
    QGroupBox* setup_;
    QAbstractButton* ok_;
};

/// Makes the control bar's button show the sheet for the project of the window's main view
/// model, with the dynamic-range setting of `preferences`, over the button's window.
void connectInstrumentInfoButton(QAbstractButton& button, std::shared_ptr<VelorametricsViewModel> model,
                                 PreferenceManager& preferences);

} // namespace velorametrics
