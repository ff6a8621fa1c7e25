#pragma once

// The instrument pane of the project settings sheet: which instrument's spectrometer settings
// are edited, those settings (geometry, drift length, resolution, reference and stretch) and
// the project's acceleration and reflectron voltages. Rows come and go with the values shown:
// the geometry can be changed for the user's own instrument only, a large-area reflectron has
// no drift length, a linear one no reflectron voltage, and the resolution type decides between
// the detector response time and a fixed mass resolution. Every row but the instrument picker
// and "Set to Defaults" is one undo step under its own name. No range is checked.

#include <memory>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"

class QAbstractButton;
class QComboBox;
class QFormLayout;
class QLineEdit;

namespace velorametrics {

class ProjectViewModel;

class ProjectInstrumentView : public QWidget {
public:
    ProjectInstrumentView(std::shared_ptr<ProjectViewModel> model, VelorametricsFormatter formatter,
                          QWidget* parent = nullptr);
    ~ProjectInstrumentView() override;

    QComboBox* instrumentPicker() const noexcept { return instrument_; }
    QComboBox* typePicker() const noexcept { return type_; }
    QComboBox* resolutionPicker() const noexcept { return resolution_; }
    QLineEdit* driftLengthField() const noexcept { return driftLength_; }
    QLineEdit* detectorResponseField() const noexcept { return detectorResponse_; }
    QLineEdit* massResolutionField() const noexcept { return massResolution_; }
    QLineEdit* referenceVoltageField() const noexcept { return referenceVoltage_; }
    QLineEdit* stretchField() const noexcept { return stretch_; }
    QLineEdit* accelerationVoltageField() const noexcept { return accelerationVoltage_; }
    QLineEdit* reflectronVoltageField() const noexcept { return reflectronVoltage_; }
    QAbstractButton* defaultsButton() const noexcept { return defaults_; }

    /// The labels of the rows shown, section by section, in order ("Set to Defaults" included).
    QStringList shownRows() const;

private:
    void applyRowRules();

    std::shared_ptr<ProjectViewModel> model_;
    VelorametricsFormatter formatter_;
    QFormLayout* parameters_ = nullptr;
    QFormLayout* setup_ = nullptr;
    QComboBox* instrument_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* resolution_ = nullptr;
    QLineEdit* driftLength_ = nullptr;
    QLineEdit* detectorResponse_ = nullptr;
    QLineEdit* massResolution_ = nullptr;
    QLineEdit* referenceVoltage_ = nullptr;
    QLineEdit* stretch_ = nullptr;
    QLineEdit* accelerationVoltage_ = nullptr;
    QLineEdit* reflectronVoltage_ = nullptr;
    QAbstractButton* defaults_ = nullptr;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
