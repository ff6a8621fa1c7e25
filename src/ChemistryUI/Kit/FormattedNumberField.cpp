#include "ChemistryUI/Kit/FormattedNumberField.hpp"

#include <string>

#include "UIExtensions/NumberRefusal.hpp"

namespace chemistryui {

FormattedNumberField::FormattedNumberField(platform::NumberFormatter formatter, uiextensions::Binding<double> value,
                                           QWidget* parent)
    : QLineEdit(parent), formatter_(std::move(formatter)), value_(std::move(value)) {
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
    if (value_.changes()) subscription_ = value_.changes()->sink([this](const double&) { refresh(); });
    refresh();
}

std::optional<double> FormattedNumberField::parse(const QString& typed) const {
    std::string text = typed.trimmed().toStdString();
    if (auto number = formatter_.number(text)) return number;
    // The unit typed without the blank before it ("2500kg/m³").
    std::string unit = QString::fromStdString(formatter_.positiveSuffix).trimmed().toStdString();
    if (!unit.empty() && text.size() > unit.size() && text.ends_with(unit)) {
        text = QString::fromStdString(text.substr(0, text.size() - unit.size())).trimmed().toStdString();
        return formatter_.number(text);
    }
    return std::nullopt;
}

void FormattedNumberField::setFormatter(platform::NumberFormatter formatter) {
    formatter_ = std::move(formatter);
    refresh();
}

QString FormattedNumberField::shownText() const {
    // The formatter's digits where they give the value back, more where they would not: a
    // density of 10⁻⁵ kg/m³ shows as such, not as "0 kg/m³", a text that reads as another value.
    return QString::fromStdString(platform::exactString(formatter_, value_.get()).value_or(""));
}

void FormattedNumberField::refresh() {
    const QString shown = shownText();
    if (text() != shown) setText(shown);
    setModified(false);
}

void FormattedNumberField::commit() {
    if (!isModified()) return;
    // The value's own text typed again is no entry: a stored value outside the field's range
    // (from an older database or another program) stays as it is, and so does its last digit.
    if (text().trimmed() == shownText()) {
        refresh();
        return;
    }
    // A text that is no finite number of the formatter's range keeps the value, and says so.
    if (const auto number = parse(text()); number && range_.holds(*number)) {
        uiextensions::clearNumberRefusal(this);
        value_.set(*number);
    } else {
        uiextensions::sayNumberRefused(this, text(), range_);
    }
    refresh();
}

} // namespace chemistryui
