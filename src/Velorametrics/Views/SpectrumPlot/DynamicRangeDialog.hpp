#pragma once

#include <functional>

#include <QDialog>

#include "Velorametrics/SpectrumPlot/DynamicRangeDialogModel.hpp"

class QLineEdit;
class QAbstractButton;

namespace velorametrics {

/// The dynamic range sheet: one number field. "OK" closes and hands the last accepted value to
/// the completion; "Cancel" only closes.
class DynamicRangeDialog : public QDialog {
public:
    DynamicRangeDialog(double dynamicRange, std::function<void(double)> completion, QWidget* parent = nullptr,
                       platform::Locale locale = platform::Locale::current());

    const DynamicRangeDialogModel& model() const noexcept { return model_; }
    QLineEdit* field() const noexcept { return field_; }
    QAbstractButton* okButton() const noexcept { return ok_; }
    QAbstractButton* cancelButton() const noexcept { return cancel_; }

private:
    void commitField();

    DynamicRangeDialogModel model_;
    std::function<void(double)> completion_;
    QLineEdit* field_ = nullptr;
    QAbstractButton* ok_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
};

} // namespace velorametrics
