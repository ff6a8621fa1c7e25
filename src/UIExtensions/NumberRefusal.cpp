/*
 * Builds range checks for number fields and shows a refused entry's message at the field. The
 * state lives on the QLineEdit itself, in two dynamic properties: the message and a pointer to the
 * label that displays it. sayNumberRefused makes the label once and reuses it, clearNumberRefusal
 * drops both, and the query functions read them back.
 */
#include "UIExtensions/NumberRefusal.hpp"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace uiextensions {

namespace {
constexpr const char* refusalProperty = "numberRefusal";
constexpr const char* labelProperty = "numberRefusalLabel";

// An unset property yields a null pointer, so a field without a label gives null.
QLabel* shownLabel(const QLineEdit* field) {
    return field ? qobject_cast<QLabel*>(field->property(labelProperty).value<QObject*>()) : nullptr;
}

// Keeps six significant digits: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
std::string numberText(double value) { return QString::number(value, 'g', 6).toStdString(); }
} // namespace

// Finiteness is tested first, so contains never receives NaN or infinity, and the open-ended
// ranges below need no test of their own for them.
bool NumberRange::holds(double value) const { return std::isfinite(value) && (!contains || contains(value)); }

NumberRange NumberRange::positive() {
    return {[](double value) { return value > 0; }, "a positive finite number"};
}

NumberRange NumberRange::notNegative() {
    return {[](double value) { return value >= 0; }, "a finite number of 0 or more"};
}

NumberRange NumberRange::positiveUpTo(double maximum, std::string words) {
    return {[maximum](double value) { return value > 0 && value <= maximum; }, std::move(words)};
}

NumberRange NumberRange::between(double low, double high, std::string words) {
    if (words.empty()) words = "a number from " + numberText(low) + " to " + numberText(high);
    return {[low, high](double value) { return value >= low && value <= high; }, std::move(words)};
}

NumberRange NumberRange::zeroOrBetween(double low, double high, std::string words) {
    // With low 10 and high 20, 0 and 15 are held but 5 is not.
    return {[low, high](double value) { return value == 0 || (value >= low && value <= high); }, std::move(words)};
}

std::string refusedNumberText(std::string_view typed, const NumberRange& range) {
    const std::string words = range.words.empty() ? "a finite number in this field's range" : range.words;
    return "\u201C" + std::string(typed) + "\u201D is not " + words + ", so the value was kept.";
}

void sayNumberRefused(QLineEdit* field, const QString& typed, const NumberRange& range) {
    if (!field) return;
    const auto words = QString::fromStdString(refusedNumberText(typed.trimmed().toStdString(), range));
    field->setProperty(refusalProperty, words);
    field->setToolTip(words);
    // Beneath the field, over the window: a tooltip would go with the next key press or Tab.
    QWidget* host = field->window();
    QLabel* label = shownLabel(field);
    if (!label) {
        label = new QLabel(host);
        label->setObjectName(QStringLiteral("numberRefusal"));
        label->setWordWrap(true);
        label->setAutoFillBackground(true);
        label->setForegroundRole(QPalette::ToolTipText);
        label->setBackgroundRole(QPalette::ToolTipBase);
        label->setFrameShape(QFrame::Box);
        label->setMargin(3);
        // What lies beneath stays within reach.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        field->setProperty(labelProperty, QVariant::fromValue<QObject*>(label));
        // The label is a child of the window, not of the field, so it would otherwise outlive the
        // field.
        QObject::connect(field, &QObject::destroyed, label, &QObject::deleteLater);
        // Typing anew uncovers what lies beneath; the words stay on the field's tooltip.
        QObject::connect(field, &QLineEdit::textEdited, label, &QWidget::hide);
    }
    label->setText(words);
    // At least 240 wide, yet inside the window: a field 100 wide in a window 200 wide gets
    // min(240, 196) = 196.
    const int width = std::min(std::max(field->width(), 240), std::max(host->width() - 4, 1));
    // The width is fixed before adjustSize, so the height fits the wrapped words.
    label->setFixedWidth(width);
    label->adjustSize();
    QPoint at = field->mapTo(host, QPoint(0, field->height()));
    // Shifts the label left when it would cross the right edge: x 150 becomes 4 for width 196 in a
    // window of 200.
    at.setX(std::clamp(at.x(), 0, std::max(host->width() - width, 0)));
    label->move(at);
    label->raise();
    label->show();
}

void clearNumberRefusal(QLineEdit* field) {
    if (!field) return;
    if (auto* label = shownLabel(field)) {
        // deleteLater leaves the label alive until the event loop runs, so the pointer is dropped
        // first; a refusal said meanwhile then makes a new label.
        field->setProperty(labelProperty, QVariant());
        label->deleteLater();
    }
    // Without a refusal the tooltip is left alone, as it may be the field's own.
    if (numberRefusal(field).isEmpty()) return;
    field->setProperty(refusalProperty, QVariant());
    field->setToolTip(QString());
}

QString numberRefusal(const QLineEdit* field) {
    return field ? field->property(refusalProperty).toString() : QString();
}

QLabel* numberRefusalLabel(const QLineEdit* field) {
    QLabel* label = shownLabel(field);
    // isHidden, unlike isVisible, does not depend on the window being on the screen. After typing
    // hides the label this gives null, while numberRefusal still returns the words.
    return label && !label->isHidden() ? label : nullptr;
}

} // namespace uiextensions
