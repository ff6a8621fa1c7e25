#pragma once

// The mass line pane of the project settings sheet: the plasma properties (polarity, plasma
// temperature, minimum abundance) and the line shape defaults (profile, ion retention and decay
// times, mixing). Every row is one undo step under its own name on the sheet's stack; text that
// does not read as a number leaves the value as it was.

#include <memory>
#include <vector>

#include <QWidget>

#include "Platform/Observation/Cancellable.hpp"
#include "Velorametrics/Core/Model/VelorametricsFormatter.hpp"

class QComboBox;
class QLineEdit;

namespace velorametrics {

class ProjectViewModel;

class ProjectLineView : public QWidget {
public:
    ProjectLineView(std::shared_ptr<ProjectViewModel> model, VelorametricsFormatter formatter,
                    QWidget* parent = nullptr);
    ~ProjectLineView() override;

    QComboBox* polarityPicker() const noexcept { return polarity_; }
    QComboBox* profilePicker() const noexcept { return profile_; }
    /// The text fields, in row order: plasma temperature, minimum abundance, retention time,
    /// decay time⁺, retention time⁻, decay time⁻, mixing.
    const std::vector<QLineEdit*>& fields() const noexcept { return fields_; }

private:
    void fillProfiles();

    std::shared_ptr<ProjectViewModel> model_;
    VelorametricsFormatter formatter_;
    QComboBox* polarity_ = nullptr;
    QComboBox* profile_ = nullptr;
    std::vector<QLineEdit*> fields_;
    bool filling_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
