/*
 * Joins each control to its binding in two directions: a signal of the control writes the value,
 * and a shared helper shows the binding's changes. To keep a shown value from being written back,
 * the line edit and the check box use signals that setText and setChecked do not emit, while the
 * other two raise a flag during the update. The returned subscription covers only the direction
 * towards the control; the signal connection lasts as long as the control.
 */
#include "ChemistryUI/Kit/FieldBindings.hpp"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <cmath>

namespace chemistryui {

namespace {

/// Runs `show` now and after every change of the binding's value, while `control` lives.
template <class T, class W, class F>
platform::Cancellable follow(const uiextensions::Binding<T>& binding, W* control, F show) {
    show(control, binding.get());
    // Without a source of changes the value is shown this once and the subscription returned is
    // empty.
    if (!binding.changes()) return {};
    // The subscription can outlive the control; the QPointer is then null and the change is
    // dropped.
    QPointer<W> target(control);
    return binding.changes()->sink([target, show](const T& value) {
        if (target) show(target.data(), value);
    });
}

QDateTime dateTime(const platform::Date& date) {
    // Rounds to the nearest millisecond: 1.0006 s gives 1001 ms, where a plain cast would give
    // 1000.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(date.timeIntervalSince1970() * 1000.0)));
}

} // namespace

platform::Cancellable bindLineEdit(QLineEdit* field, uiextensions::Binding<std::string> text) {
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [text](const QString& value) { text.set(value.toStdString()); });
    return follow(text, field, [](QLineEdit* f, const std::string& value) {
        const QString shown = QString::fromStdString(value);
        // setText moves the cursor to the end, so a user's own edit coming back through the
        // binding must not set the text again.
        if (f->text() != shown) f->setText(shown);
    });
}

platform::Cancellable bindPlainTextEdit(QPlainTextEdit* field, uiextensions::Binding<std::string> text) {
    // Both lambdas outlive this call, hence a flag on the heap that they own together.
    auto following = std::make_shared<bool>(false);
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, text, following] {
        if (!*following) text.set(field->toPlainText().toStdString());
    });
    return follow(text, field, [following](QPlainTextEdit* f, const std::string& value) {
        const QString shown = QString::fromStdString(value);
        // setPlainText also drops the undo history and resets the cursor, so equal text is left
        // alone.
        if (f->toPlainText() == shown) return;
        *following = true;
        f->setPlainText(shown);
        *following = false;
    });
}

platform::Cancellable bindCheckBox(QCheckBox* box, uiextensions::Binding<bool> value) {
    QObject::connect(box, &QCheckBox::clicked, box, [value](bool checked) { value.set(checked); });
    return follow(value, box, [](QCheckBox* b, const bool& checked) {
        const QSignalBlocker blocker(b);
        b->setChecked(checked);
    });
}

platform::Cancellable bindDateTimeEdit(QDateTimeEdit* edit, uiextensions::Binding<platform::Date> date) {
    auto following = std::make_shared<bool>(false);
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [date, following](const QDateTime& value) {
        // Dividing by 1000.0 keeps the fraction: 1500 ms becomes 1.5 s, not 1 s.
        if (!*following) date.set(platform::Date::fromTimeIntervalSince1970(value.toMSecsSinceEpoch() / 1000.0));
    });
    return follow(date, edit, [following](QDateTimeEdit* e, const platform::Date& value) {
        const QDateTime shown = dateTime(value);
        if (e->dateTime() == shown) return;
        *following = true;
        e->setDateTime(shown);
        *following = false;
    });
}

} // namespace chemistryui
