#pragma once

// A small panel that asks for one value of one kind (whole number, single- or double-precision
// number, text): an optional name label, a text field and an optional unit label, with "OK" and
// "Cancel" below. The panel clears its caller's presentation flag, then hands the result to
// the completion of the value's kind: the parsed value on "OK" (none when the text does not
// parse), none on "Cancel".
//
//     auto dialog = uiextensions::SingleParameterDialog::forString(isPresented, catalog.name,
//                                                                  {}, {}, {}, [](auto name) { ... });
//     sheet->setContent(dialog.makeContent());
//
// Main thread only.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "UIExtensions/Binding.hpp"

class QLineEdit;

namespace uiextensions {

class SingleParameterPanelViewModel {
public:
    /// The kind of the asked value, with the value (none: an empty field, or no parse).
    class Parameter {
    public:
        enum class Kind { intParameter, floatParameter, doubleParameter, stringParameter };

        static Parameter intParameter(std::optional<std::int64_t> value) { return Parameter(Value(std::in_place_index<0>, value)); }
        static Parameter floatParameter(std::optional<float> value) { return Parameter(Value(std::in_place_index<1>, value)); }
        static Parameter doubleParameter(std::optional<double> value) { return Parameter(Value(std::in_place_index<2>, value)); }
        static Parameter stringParameter(std::optional<std::string> value) { return Parameter(Value(std::in_place_index<3>, std::move(value))); }

        Kind kind() const noexcept { return static_cast<Kind>(value_.index()); }
        /// The carried value when the parameter is of that kind, none otherwise.
        std::optional<std::int64_t> intValue() const { return carried<0>(); }
        std::optional<float> floatValue() const { return carried<1>(); }
        std::optional<double> doubleValue() const { return carried<2>(); }
        std::optional<std::string> stringValue() const { return carried<3>(); }

        /// Parameters of the same kind are equal whatever their values.
        friend bool operator==(const Parameter& a, const Parameter& b) noexcept { return a.kind() == b.kind(); }

    private:
        using Value = std::variant<std::optional<std::int64_t>, std::optional<float>, std::optional<double>,
                                   std::optional<std::string>>;
        explicit Parameter(Value value) : value_(std::move(value)) {}
        template <std::size_t I> auto carried() const -> std::variant_alternative_t<I, Value> {
            if (value_.index() != I) return std::nullopt;
            return std::get<I>(value_);
        }
        Value value_;
    };

    SingleParameterPanelViewModel(Parameter parameter, std::optional<std::string> parameterName,
                                  std::optional<std::string> unitName,
                                  std::optional<platform::NumberFormatter> formatter);
    /// A whole number drawn from 0...19, "Parameter:" in "Unit": the panel's preview.
    SingleParameterPanelViewModel();

    const std::optional<std::string> parameterName;
    const std::optional<std::string> unitName;
    const std::optional<platform::NumberFormatter> formatter;
    const Parameter parameter;
    /// The text field's content.
    platform::Published<std::string> text{std::string()};

    /// The parameter that the current text gives.
    Parameter parsedText() const { return parseParameter(text.value(), formatter, parameter); }

    /// The field's first text: "%i" for whole numbers and "%f" for the others without a
    /// formatter, the formatter's text with one; none (an empty field) for no value, and for a
    /// text when a formatter is given.
    static std::optional<std::string> initialText(const Parameter& parameter,
                                                  const std::optional<platform::NumberFormatter>& formatter);
    /// The parameter of `kind`'s kind that `text` gives: a text always; a number only when the
    /// whole text is one (strictly, in the C locale, without a formatter).
    static Parameter parseParameter(std::string_view text, const std::optional<platform::NumberFormatter>& formatter,
                                    const Parameter& kind);
};

/// The panel: the row of labels and field, then the "OK" and "Cancel" buttons.
class SingleParameterPanelView : public QWidget {
public:
    using Action = std::function<void(std::optional<SingleParameterPanelViewModel::Parameter>)>;

    SingleParameterPanelView(std::shared_ptr<SingleParameterPanelViewModel> viewModel, Binding<bool> isPresented,
                             Action action, QWidget* parent = nullptr);

    const std::shared_ptr<SingleParameterPanelViewModel>& viewModel() const noexcept { return viewModel_; }
    QLineEdit* textField() const noexcept { return textField_; }
    /// The buttons' actions: clear the flag, then deliver.
    void ok();
    void cancel();

private:
    std::shared_ptr<SingleParameterPanelViewModel> viewModel_;
    Binding<bool> isPresented_;
    Action action_;
    QLineEdit* textField_;
};

class SingleParameterDialog {
public:
    using Parameter = SingleParameterPanelViewModel::Parameter;

    static SingleParameterDialog forInt(Binding<bool> isPresented, std::optional<std::int64_t> value,
                                        std::optional<std::string> name, std::optional<std::string> unit,
                                        std::optional<platform::NumberFormatter> formatter,
                                        std::function<void(std::optional<std::int64_t>)> onDismiss);
    static SingleParameterDialog forFloat(Binding<bool> isPresented, std::optional<float> value,
                                          std::optional<std::string> name, std::optional<std::string> unit,
                                          std::optional<platform::NumberFormatter> formatter,
                                          std::function<void(std::optional<float>)> onDismiss);
    static SingleParameterDialog forDouble(Binding<bool> isPresented, std::optional<double> value,
                                           std::optional<std::string> name, std::optional<std::string> unit,
                                           std::optional<platform::NumberFormatter> formatter,
                                           std::function<void(std::optional<double>)> onDismiss);
    static SingleParameterDialog forString(Binding<bool> isPresented, std::optional<std::string> value,
                                           std::optional<std::string> name, std::optional<std::string> unit,
                                           std::optional<platform::NumberFormatter> formatter,
                                           std::function<void(std::optional<std::string>)> onDismiss);

    /// The panel, with a view model made from the dialog's values now.
    SingleParameterPanelView* makeContent(QWidget* parent = nullptr) const;
    /// Routes a result to the completion of its kind; none (Cancel) to every completion set.
    void route(const std::optional<Parameter>& result) const;

    Binding<bool> isPresented;
    Parameter parameter;
    std::optional<std::string> name;
    std::optional<std::string> unit;
    std::optional<platform::NumberFormatter> formatter;
    std::function<void(std::optional<std::int64_t>)> onDismissInt;
    std::function<void(std::optional<float>)> onDismissFloat;
    std::function<void(std::optional<double>)> onDismissDouble;
    std::function<void(std::optional<std::string>)> onDismissString;

private:
    SingleParameterDialog(Binding<bool> isPresented, Parameter parameter, std::optional<std::string> name,
                          std::optional<std::string> unit, std::optional<platform::NumberFormatter> formatter);
};

} // namespace uiextensions
