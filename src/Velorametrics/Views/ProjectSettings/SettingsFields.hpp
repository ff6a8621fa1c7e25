#pragma once

// The rows the project settings panes are made of: a number field and a choice picker, each
// bound to one value of the settings model and, with an undo name, one undo step per change on
// the window's stack. A field writes when editing ends (Return or leaving it), and only a text
// that differs from the one it shows; text that does not read, or a value outside the physical
// range of the field's quantity, leaves the value, the field says so and shows the value again.
// Main thread only.

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include "Platform/Foundation/NumberFormatter.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "Platform/Observation/Subjects.hpp"
#include "UIExtensions/UndoProvider.hpp"
#include "UIExtensions/NumberRefusal.hpp"

namespace velorametrics::settingsfields {

using Text = std::function<QString(double)>;
using Reading = std::function<std::optional<double>(const QString&)>;

/// The formatter's text with the digits the value needs to read back as itself: 0.5 mm in a
/// field of whole millimetres shows "0.5 mm", not "0 mm".
inline Text formatted(const std::shared_ptr<const platform::NumberFormatter>& formatter) {
    return [formatter](double value) {
        return QString::fromStdString(platform::exactString(*formatter, value).value_or(""));
    };
}
inline Reading read(const std::shared_ptr<const platform::NumberFormatter>& formatter) {
    return [formatter](const QString& text) { return formatter->number(text.toStdString()); };
}
/// Plain numbers in the user's locale as it is when the text is made or read, with the fewest
/// digits that read back as the value.
inline Text plainText() {
    return [](double value) { return QLocale().toString(value, 'g', QLocale::FloatingPointShortest); };
}
inline Reading plainReading() {
    return [](const QString& text) -> std::optional<double> {
        bool ok = false;
        const double value = QLocale().toDouble(text, &ok);
        // Qt reads "nan" and "inf" too: a setting is a finite number; "-0" is 0.
        if (!ok || !std::isfinite(value)) return std::nullopt;
        return value == 0 ? 0.0 : value;
    };
}

/// A right-aligned field showing `property` through `text`; what `reading` accepts and `range`
/// holds is written through an undo step named `undoName`. The field follows every later change
/// of the value.
inline QLineEdit* numberField(QWidget* owner, platform::Published<double>& property, const std::string& undoName,
                              Text text, Reading reading, std::vector<platform::Cancellable>& subscriptions,
                              uiextensions::NumberRange range = {}) {
    auto* field = new QLineEdit(owner);
    field->setAlignment(Qt::AlignRight);
    auto undo = std::make_shared<uiextensions::UndoProvider<double>>(uiextensions::Binding<double>::to(property),
                                                                     undoName);
    undo->attach(field);
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, undo, &property, text, reading, range] {
        // The text as shown is no entry: read back, its rounded value would replace the stored one.
        // (Leaving the field after a refusal ends its editing again: the words said stay.)
        if (field->text().trimmed() == text(property.value())) {
            field->setText(text(property.value()));
            return;
        }
        auto value = reading(field->text());
        if (value && !range.holds(*value)) value.reset();
        if (value && *value != property.value()) undo->undoBinding().set(*value);
        // A text that is no finite number of the field's range keeps the value, and says so.
        if (value)
            uiextensions::clearNumberRefusal(field);
        else
            uiextensions::sayNumberRefused(field, field->text(), range);
        field->setText(text(property.value()));
    });
    subscriptions.push_back(property.sink([field, text](double value) { field->setText(text(value)); }));
    return field;
}

/// The same, shown and read through `formatter` (its unit suffix, multiplier and digits).
inline QLineEdit* numberField(QWidget* owner, platform::Published<double>& property, const std::string& undoName,
                              const std::shared_ptr<const platform::NumberFormatter>& formatter,
                              std::vector<platform::Cancellable>& subscriptions, uiextensions::NumberRange range = {}) {
    return numberField(owner, property, undoName, formatted(formatter), read(formatter), subscriptions,
                       std::move(range));
}

/// A pop-up of `choices` (value, text) for `property`; a value that is not among them shows no
/// choice. With an undo name a pick is one undo step; without one it is written directly.
template <class Value>
QComboBox* choicePicker(QWidget* owner, platform::Published<Value>& property,
                        const std::vector<std::pair<Value, QString>>& choices,
                        const std::optional<std::string>& undoName,
                        std::vector<platform::Cancellable>& subscriptions) {
    auto* picker = new QComboBox(owner);
    for (const auto& [value, label] : choices) picker->addItem(label, QVariant::fromValue<qlonglong>(
                                                                          static_cast<qlonglong>(value)));
    std::shared_ptr<uiextensions::UndoProvider<Value>> undo;
    if (undoName) {
        undo = std::make_shared<uiextensions::UndoProvider<Value>>(uiextensions::Binding<Value>::to(property),
                                                                   *undoName);
        undo->attach(picker);
    }
    QObject::connect(picker, &QComboBox::activated, picker, [picker, undo, &property](int index) {
        const auto chosen = static_cast<Value>(picker->itemData(index).toLongLong());
        if (chosen == property.value()) return;
        if (undo)
            undo->undoBinding().set(chosen);
        else
            property.send(chosen);
    });
    subscriptions.push_back(property.sink([picker](const Value& value) {
        picker->setCurrentIndex(picker->findData(QVariant::fromValue<qlonglong>(static_cast<qlonglong>(value))));
    }));
    return picker;
}

} // namespace velorametrics::settingsfields
