#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>


#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/SheetBase.hpp"
#include "Velorametrics/Core/SpectrumPlot/SpectrumEditorViewModel.hpp"

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace velorametrics {

/// The spectrum editor sheet: name, selection and impact speed. "OK" hands an edited copy of the
/// spectrum to `onDismiss`, whose owner applies it as one edit of the document; "Cancel" hands
/// nothing and the spectrum stays as it was. Both close the sheet.
class SpectrumEditorSheet : public uiextensions::SheetBase {
public:
    using OnDismiss = std::function<void(std::shared_ptr<const Spectrum>)>;

    SpectrumEditorSheet(std::shared_ptr<const Spectrum> spectrum, OnDismiss onDismiss, QWidget* parent = nullptr);

    SpectrumEditorViewModel& model() noexcept { return model_; }
    QLineEdit* nameField() const noexcept { return name_; }
    QCheckBox* selectedSwitch() const noexcept { return selected_; }
    QCheckBox* speedSwitch() const noexcept { return hasSpeed_; }
    QLineEdit* speedField() const noexcept { return speed_; }

private:
    /// Takes the speed field's text; false (with a message, the text kept) when it is no speed.
    bool commitSpeedText();
    QString shownSpeed() const;
    /// Tells why the text of `field` is refused; the field keeps it and gets the focus back.
    void refuse(QLineEdit* field, const std::string& title, const std::string& message);

    SpectrumEditorViewModel model_;
    std::shared_ptr<const platform::NumberFormatter> speedFormatter_;
    QLineEdit* name_ = nullptr;
    QCheckBox* selected_ = nullptr;
    QCheckBox* hasSpeed_ = nullptr;
    QLabel* speedLabel_ = nullptr;
    QStackedWidget* speedRow_ = nullptr;
    QLineEdit* speed_ = nullptr;
    std::vector<platform::Cancellable> subscriptions_;
};

} // namespace velorametrics
