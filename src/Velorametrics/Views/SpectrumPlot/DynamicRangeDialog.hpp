#pragma once

#include <functional>

#include "UIExtensions/SheetBase.hpp"

#include "Velorametrics/Core/SpectrumPlot/DynamicRangeDialogModel.hpp"

class QLineEdit;

namespace velorametrics {

/// The dynamic range sheet: one number field. "OK" closes and hands the last accepted value to
/// the completion, unless the field holds a text it refuses; "Cancel" only closes.
class DynamicRangeDialog : public uiextensions::SheetBase {
public:
    DynamicRangeDialog(double dynamicRange, std::function<void(double)> completion, QWidget* parent = nullptr,
                       platform::Locale locale = platform::Locale::current());

    const DynamicRangeDialogModel& model() const noexcept { return model_; }
    QLineEdit* field() const noexcept { return field_; }

private:
    /// False when the field refused its text (and said so).
    bool commitField();

    DynamicRangeDialogModel model_;
    QLineEdit* field_ = nullptr;
    /// The field refused what was typed last; typing anew forgets it.
    bool refused_ = false;
};

} // namespace velorametrics
