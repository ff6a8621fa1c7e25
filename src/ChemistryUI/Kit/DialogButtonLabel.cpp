/*
 * Labels and styles dialog buttons: the ones created here all get their text and least width from
 * the same labelling function, and the tones and the divided row build on that.
 */
#include "ChemistryUI/Kit/DialogButtonLabel.hpp"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "UIExtensions/ButtonTheme.hpp"

namespace chemistryui {

void dialogButtonLabel(QAbstractButton& button, const char* key) {
    // Without a translation for it, Qt returns the key itself, so the key must be readable text.
    button.setText(QCoreApplication::translate("ChemistryUI", key));
    button.setMinimumWidth(dialogButtonMinimumWidth);
}

QPushButton* dialogButton(const char* key, QWidget* parent) {
    auto* button = new QPushButton(parent);
    dialogButtonLabel(*button, key);
    return button;
}

QPushButton* makeSaveButton(QWidget* parent) {
    auto* button = dialogButton("Save", parent);
    uiextensions::applyButtonTone(button, uiextensions::ButtonTone::confirm);
    button->setAutoDefault(false);
    return button;
}

void markDestructive(QAbstractButton& button) {
    QPalette palette = button.palette();
    // Disabled is not in the list and keeps its colour; setColor without a group would overwrite
    // all three.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, uiextensions::buttonToneColor(uiextensions::ButtonTone::destructive));
    button.setPalette(palette);
}

void addDividedButtonRow(QVBoxLayout& column, QPushButton* leading, QPushButton* trailing) {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column.addWidget(line);
    auto* row = new QHBoxLayout;
    row->addWidget(leading);
    row->addStretch(1);
    row->addWidget(trailing);
    column.addLayout(row);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return could press
    // one. Both pointers are dereferenced, so neither may be null.
    for (auto* button : {leading, trailing}) button->setAutoDefault(false);
}

} // namespace chemistryui
