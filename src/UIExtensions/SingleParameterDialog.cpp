/*
 * Turns a value into field text and back again, and carries the answer to a callback of the
 * matching type. A factory such as forInt() fixes the kind of value and stores one completion;
 * makeContent() then copies the dialog's settings into a view model and builds the panel around
 * it. Edits flow from the line edit into the model's published text, which ok() parses. The result
 * travels through the panel's action to route(), which picks the completion by kind. The kind set
 * at the start survives a failed parse, so routing does not depend on what was typed.
 */
#include "UIExtensions/SingleParameterDialog.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <random>

#include "UIExtensions/PrimaryButtonStyle.hpp"

namespace uiextensions {

namespace {

using Parameter = SingleParameterPanelViewModel::Parameter;

/// The C locale, for number texts that must not depend on the user's locale.
locale_t cLocale() {
    // Made once, on the first call, and kept for the life of the program, so callers use the
    // handle without freeing it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The same six characters that isspace() accepts in the C locale, tested without consulting the
// current locale.
bool isCWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Accepts an optional sign followed by ASCII digits and nothing else: "+7" gives 7, while "", "-",
// " 7" and "7.0" give none. The sign is taken off by hand because std::from_chars refuses a
// leading plus.
std::optional<std::int64_t> parseWholeNumber(std::string_view text) {
    std::size_t start = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        start = 1;
    }
    const std::string_view digits = text.substr(start);
    if (digits.empty()) return std::nullopt;
    // Without this check "+-7" would pass as -7: the plus is stripped, and from_chars would take
    // the remaining minus as the sign.
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // The digits with their sign, so that the smallest value parses too.
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    // What can still fail here is the range: "9223372036854775808" is one above the largest value
    // and gives none, while "-9223372036854775808" is the smallest value and passes.
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) return std::nullopt;
    return value;
}

// Reads the whole text as a float or double with a point as the decimal sign: "1.5" and "-2e3"
// pass, "1,5" and "1.5 " do not. errno is not consulted, so a number too small for the type comes
// back as zero or a tiny value, not as none.
template <class Real>
std::optional<Real> parseReal(std::string_view text) {
    // strtof and strtod skip leading white space, which the end check below could not notice, so "
    // 1" is refused here.
    if (text.empty() || isCWhiteSpace(text.front())) return std::nullopt;
    // A string_view need not end in a NUL, which strtof and strtod rely on, hence the copy.
    const std::string buffer(text);
    char* end = nullptr;
    Real value;
    // A float is read directly; going through a double would round twice.
    if constexpr (std::is_same_v<Real, float>)
        value = strtof_l(buffer.c_str(), &end, cLocale());
    else
        value = strtod_l(buffer.c_str(), &end, cLocale());
    // The whole text must be the number (an embedded NUL ends the conversion early).
    if (end == buffer.c_str() || end != buffer.c_str() + buffer.size()) return std::nullopt;
    // "nan", "inf" and what overflows the type ("1e39" for a float) are no value of the parameter.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Follows the current locale, so the caller selects it first. As with printf, the format must fit
// the type of `value`. An encoding error gives an empty string.
std::string cFormat(const char* format, auto value) {
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length < 0) return {};
    // snprintf returns the full length without the NUL, even when it had to cut the text. Up to
    // 511 characters fit the buffer; a longer text is formatted again into a string with one extra
    // place for the NUL, which resize() then drops.
    if (static_cast<std::size_t>(length) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(length));
    std::string large(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(large.data(), large.size(), format, value);
    large.resize(static_cast<std::size_t>(length));
    return large;
}

/// The "%f" text in the C locale, whatever the user's locale.
std::string fixedText(double value) {
    // uselocale() changes the locale of the calling thread alone; the earlier one has to be put
    // back, or later formatting on this thread would keep the C rules. 1.5 thus reads "1.500000"
    // even where the user's decimal sign is a comma, and parseReal() can read it back.
    const locale_t previous = uselocale(cLocale());
    std::string text = cFormat("%f", value);
    uselocale(previous);
    return text;
}

/// A formatter's number taken as a whole number only when it is one exactly.
std::optional<std::int64_t> exactWholeNumber(double number) {
    // 3.0 passes and 3.5 does not. trunc() leaves an infinity unchanged, so the comparison alone
    // would let it through.
    if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
    // The limits are -2^63 and 2^63, both exact as doubles. The upper one is excluded because the
    // largest int64 value, 2^63 - 1, has no double of its own; casting a number outside this range
    // would be undefined.
    if (number < -9223372036854775808.0 || number >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(number);
}

// Refuses what a float cannot hold, such as 1e39, before the cast, just as parseReal<float>() does
// for typed text. Numbers in range are rounded to float precision.
std::optional<float> singlePrecision(double number) {
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(number);
}

} // namespace

// The arguments are moved into the members first, so the text is computed from this->parameter and
// this->formatter; the bare names would mean the moved-from arguments. This works because `text`
// is declared after both in the class: placed before them, it would read members not yet
// constructed.
SingleParameterPanelViewModel::SingleParameterPanelViewModel(Parameter parameter,
                                                             std::optional<std::string> parameterName,
                                                             std::optional<std::string> unitName,
                                                             std::optional<platform::NumberFormatter> formatter)
    : parameterName(std::move(parameterName)),
      unitName(std::move(unitName)),
      formatter(std::move(formatter)),
      parameter(std::move(parameter)),
      text(initialText(this->parameter, this->formatter).value_or(std::string())) {}

SingleParameterPanelViewModel::SingleParameterPanelViewModel()
    : SingleParameterPanelViewModel(Parameter::intParameter([] {
                                        std::random_device device;
                                        return std::uniform_int_distribution<std::int64_t>(0, 19)(device);
                                    }()),
                                    "Parameter:", "Unit", std::nullopt) {}

std::optional<std::string> SingleParameterPanelViewModel::initialText(
    const Parameter& parameter, const std::optional<platform::NumberFormatter>& formatter) {
    switch (parameter.kind()) {
    case Parameter::Kind::intParameter: {
        const auto value = parameter.intValue();
        if (!value) return std::nullopt;
        // The formatter is handed a double, which holds whole numbers exactly up to 2^53 in
        // magnitude.
        if (formatter) return formatter->string(static_cast<double>(*value));
        return std::to_string(*value);
    }
    case Parameter::Kind::floatParameter: {
        const auto value = parameter.floatValue();
        if (!value) return std::nullopt;
        if (formatter) return formatter->string(*value);
        // Six decimals are kept, so 0.1f reads "0.100000".
        return fixedText(*value);
    }
    case Parameter::Kind::doubleParameter: {
        const auto value = parameter.doubleValue();
        if (!value) return std::nullopt;
        if (formatter) return formatter->string(*value);
        return fixedText(*value);
    }
    case Parameter::Kind::stringParameter:
        if (formatter) return std::nullopt;
        return parameter.stringValue();
    }
    // None of the four kinds gets here; the line gives the function a value on every path.
    return std::nullopt;
}

// Takes only the kind from `kind`, not its value. A text that does not parse still gives a
// parameter of that kind, holding none: for a whole number without a formatter, "12" gives
// intParameter(12) and "12.5" gives intParameter(none). route() needs this to find the completion.
Parameter SingleParameterPanelViewModel::parseParameter(std::string_view text,
                                                        const std::optional<platform::NumberFormatter>& formatter,
                                                        const Parameter& kind) {
    switch (kind.kind()) {
    // An empty field gives an empty string, not none. For texts, none therefore means Cancel; for
    // numbers it can equally mean a failed parse.
    case Parameter::Kind::stringParameter: return Parameter::stringParameter(std::string(text));
    case Parameter::Kind::intParameter:
        if (formatter) {
            const auto number = formatter->number(text);
            // If the formatter reads a fraction such as 12.5, the result is none, not a rounded
            // number.
            return Parameter::intParameter(number ? exactWholeNumber(*number) : std::nullopt);
        }
        return Parameter::intParameter(parseWholeNumber(text));
    case Parameter::Kind::floatParameter:
        if (formatter) {
            const auto number = formatter->number(text);
            return Parameter::floatParameter(number ? singlePrecision(*number) : std::nullopt);
        }
        return Parameter::floatParameter(parseReal<float>(text));
    case Parameter::Kind::doubleParameter:
        if (formatter) return Parameter::doubleParameter(formatter->number(text));
        return Parameter::doubleParameter(parseReal<double>(text));
    }
    return kind;
}

// `viewModel` must not be null, since it is dereferenced while the row is built. The name and unit
// are read once here.
SingleParameterPanelView::SingleParameterPanelView(std::shared_ptr<SingleParameterPanelViewModel> viewModel,
                                                   Binding<bool> isPresented, Action action, QWidget* parent)
    : QWidget(parent), viewModel_(std::move(viewModel)), isPresented_(std::move(isPresented)),
      action_(std::move(action)), textField_(new QLineEdit) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(6, 6, 6, 6);
    stack->setAlignment(Qt::AlignHCenter);
    const auto divider = [] {
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    };
    stack->addSpacing(5);
    stack->addWidget(divider());

    // This row and its widgets have no parent yet; addLayout() below hands them to the panel,
    // which then owns and deletes them. The button row works the same way.
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    if (viewModel_->parameterName) row->addWidget(new QLabel(QString::fromStdString(*viewModel_->parameterName)));
    textField_->setPlaceholderText(tr(""));
    textField_->setText(QString::fromStdString(viewModel_->text.value()));
    // textEdited reports the user's edits but not setText(), so filling the field above sends
    // nothing back to the model, and neither does a later setText() from code. The lambda shares
    // ownership of the model, which lives at least as long as the connection.
    QObject::connect(textField_, &QLineEdit::textEdited, this,
                     [model = viewModel_](const QString& text) { model->text.send(text.toStdString()); });
    row->addWidget(textField_);
    if (viewModel_->unitName) row->addWidget(new QLabel(QString::fromStdString(*viewModel_->unitName)));
    stack->addLayout(row);
    stack->addWidget(divider());
    stack->addSpacing(3);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->addStretch();
    const auto makeButton = [](const QString& title, QColor fill) {
        return new PrimaryButton(title, PrimaryButtonStyle{.backgroundColor = fill, .textColor = Qt::white, .width = 70,
                                                           .height = 20, .cornerRadius = 4, .fontSize = 13,
                                                           .disabled = false, .textSidePadding = 0,
                                                           .weight = QFont::Normal});
    };
    auto* okButton = makeButton(tr("OK"), QColor(52, 199, 89));
    auto* cancelButton = makeButton(tr("Cancel"), QColor(142, 142, 147));
    // Clicks go through the public ok() and cancel(), so calling those from code has the same
    // effect as pressing the buttons.
    QObject::connect(okButton, &QAbstractButton::clicked, this, [this] { ok(); });
    QObject::connect(cancelButton, &QAbstractButton::clicked, this, [this] { cancel(); });
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    stack->addLayout(buttons);
    stack->addSpacing(3);
    setFixedHeight(100);
}

// The action receives a set optional even when the text does not parse; the none then sits inside
// the parameter. Members are still read after the flag changes, so whoever reacts to the flag must
// keep the panel alive until this call returns.
void SingleParameterPanelView::ok() {
    isPresented_.set(false);
    if (action_) action_(viewModel_->parsedText());
}

// Passes an empty optional instead of a parameter, which is how route() tells Cancel from an OK
// whose text did not parse.
void SingleParameterPanelView::cancel() {
    isPresented_.set(false);
    if (action_) action_(std::nullopt);
}

// Leaves the four completions empty; the factories each set the one for their kind afterwards.
SingleParameterDialog::SingleParameterDialog(Binding<bool> isPresented, Parameter parameter,
                                             std::optional<std::string> name, std::optional<std::string> unit,
                                             std::optional<platform::NumberFormatter> formatter)
    : isPresented(std::move(isPresented)), parameter(std::move(parameter)), name(std::move(name)),
      unit(std::move(unit)), formatter(std::move(formatter)) {}

// The pattern of all four factories: the parameter's kind and the completion that is set have to
// match, because route() looks up the completion by that kind. With a mismatch the result of OK
// would be dropped, while Cancel would still arrive.
SingleParameterDialog SingleParameterDialog::forInt(Binding<bool> isPresented, std::optional<std::int64_t> value,
                                                    std::optional<std::string> name, std::optional<std::string> unit,
                                                    std::optional<platform::NumberFormatter> formatter,
                                                    std::function<void(std::optional<std::int64_t>)> onDismiss) {
    SingleParameterDialog dialog(std::move(isPresented), Parameter::intParameter(value), std::move(name),
                                 std::move(unit), std::move(formatter));
    dialog.onDismissInt = std::move(onDismiss);
    return dialog;
}

SingleParameterDialog SingleParameterDialog::forFloat(Binding<bool> isPresented, std::optional<float> value,
                                                      std::optional<std::string> name, std::optional<std::string> unit,
                                                      std::optional<platform::NumberFormatter> formatter,
                                                      std::function<void(std::optional<float>)> onDismiss) {
    SingleParameterDialog dialog(std::move(isPresented), Parameter::floatParameter(value), std::move(name),
                                 std::move(unit), std::move(formatter));
    dialog.onDismissFloat = std::move(onDismiss);
    return dialog;
}

// A formatter's number is passed on unchanged for this kind, whereas whole numbers and floats are
// checked for range first.
SingleParameterDialog SingleParameterDialog::forDouble(Binding<bool> isPresented, std::optional<double> value,
                                                       std::optional<std::string> name, std::optional<std::string> unit,
                                                       std::optional<platform::NumberFormatter> formatter,
                                                       std::function<void(std::optional<double>)> onDismiss) {
    SingleParameterDialog dialog(std::move(isPresented), Parameter::doubleParameter(value), std::move(name),
                                 std::move(unit), std::move(formatter));
    dialog.onDismissDouble = std::move(onDismiss);
    return dialog;
}

// A formatter leaves the field empty at first, whatever `value` holds, and plays no part when the
// text is read back.
SingleParameterDialog SingleParameterDialog::forString(Binding<bool> isPresented, std::optional<std::string> value,
                                                       std::optional<std::string> name, std::optional<std::string> unit,
                                                       std::optional<platform::NumberFormatter> formatter,
                                                       std::function<void(std::optional<std::string>)> onDismiss) {
    SingleParameterDialog dialog(std::move(isPresented), Parameter::stringParameter(std::move(value)),
                                 std::move(name), std::move(unit), std::move(formatter));
    dialog.onDismissString = std::move(onDismiss);
    return dialog;
}

// The action holds a copy of the whole dialog, so the panel keeps working after this object is
// gone, and later changes to its public fields do not reach a panel already made. Each call makes
// a fresh view model, so two panels share no typed text. Without a parent, the caller owns the
// returned panel.
SingleParameterPanelView* SingleParameterDialog::makeContent(QWidget* parent) const {
    auto model = std::make_shared<SingleParameterPanelViewModel>(parameter, name, unit, formatter);
    return new SingleParameterPanelView(std::move(model), isPresented,
                                        [dialog = *this](const std::optional<Parameter>& result) { dialog.route(result); },
                                        parent);
}

void SingleParameterDialog::route(const std::optional<Parameter>& result) const {
    // Cancel names no kind, so there is nothing to choose by. A dialog fresh from a factory has
    // one completion set, and just that one is called.
    if (!result) {
        if (onDismissInt) onDismissInt(std::nullopt);
        if (onDismissFloat) onDismissFloat(std::nullopt);
        if (onDismissDouble) onDismissDouble(std::nullopt);
        if (onDismissString) onDismissString(std::nullopt);
        return;
    }
    // With forInt() and the text "abc", OK delivers intParameter(none): the outer optional is set,
    // so control gets here and onDismissInt receives none.
    switch (result->kind()) {
    case Parameter::Kind::intParameter:
        if (onDismissInt) onDismissInt(result->intValue());
        break;
    case Parameter::Kind::floatParameter:
        if (onDismissFloat) onDismissFloat(result->floatValue());
        break;
    case Parameter::Kind::doubleParameter:
        if (onDismissDouble) onDismissDouble(result->doubleValue());
        break;
    case Parameter::Kind::stringParameter:
        if (onDismissString) onDismissString(result->stringValue());
        break;
    }
}

} // namespace uiextensions
