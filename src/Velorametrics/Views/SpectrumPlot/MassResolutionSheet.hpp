#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>


#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "Velorametrics/Core/SpectrumPlot/MassResolutionViewModel.hpp"

class QLabel;
class QLineEdit;

namespace velorametrics {

/// The mass resolution sheet of one line. "OK" hands the drift length (m) to `onDismiss`, or
/// nothing when none follows from the input; "Cancel" hands nothing. Both close the sheet.
class MassResolutionSheet : public uiextensions::SheetBase {
public:
    using OnDismiss = std::function<void(std::optional<double>)>;

    MassResolutionSheet(std::shared_ptr<MassResolutionViewModel> model, const Line& line, OnDismiss onDismiss,
                        QWidget* parent = nullptr);

    MassResolutionViewModel& model() noexcept { return *model_; }
    QLineEdit* field() const noexcept { return field_; }
    QLabel* footer() const noexcept { return footer_; }

private:
    std::shared_ptr<MassResolutionViewModel> model_;
    std::shared_ptr<platform::NumberFormatter> formatter_;
    QLineEdit* field_ = nullptr;
    QLabel* footer_ = nullptr;
    /// The field refused what was typed last; typing anew forgets it.
    bool refused_ = false;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
