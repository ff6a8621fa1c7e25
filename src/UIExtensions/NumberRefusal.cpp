#include "UIExtensions/NumberRefusal.hpp"

#include <QLineEdit>
#include <QString>
#include <QToolTip>
#include <QVariant>

namespace uiextensions {

namespace {
constexpr const char* refusalProperty = "numberRefusal";
}

std::string refusedNumberText(std::string_view typed) {
    return "\u201C" + std::string(typed) + "\u201D is not a finite number in this field's range, so the value was kept.";
}

void sayNumberRefused(QLineEdit* field, const QString& typed) {
    if (!field) return;
    const auto words = QString::fromStdString(refusedNumberText(typed.trimmed().toStdString()));
    field->setProperty(refusalProperty, words);
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), words, field);
}

void clearNumberRefusal(QLineEdit* field) {
    if (!field || numberRefusal(field).isEmpty()) return;
    field->setProperty(refusalProperty, QVariant());
    QToolTip::hideText();
}

QString numberRefusal(const QLineEdit* field) {
    return field ? field->property(refusalProperty).toString() : QString();
}

} // namespace uiextensions
