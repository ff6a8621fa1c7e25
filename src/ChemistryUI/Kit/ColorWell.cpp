/*
 * Shows the bound colour as a swatch on a button and edits it through a dialog. Painting and the
 * dialog both read the colour from the binding. A chosen colour goes only into the binding, whose
 * change signal then repaints the swatch.
 */
#include "ChemistryUI/Kit/ColorWell.hpp"

#include <QColorDialog>
#include <QPainter>

#include "ChemistryUI/Kit/QtColors.hpp"

namespace chemistryui {

ColorWell::ColorWell(uiextensions::Binding<platform::PlatformColor> color, QWidget* parent)
    : QPushButton(parent), color_(std::move(color)) {
    setFixedSize(44, 24);
    connect(this, &QPushButton::clicked, this, [this] { openDialog(); });
    if (color_.changes()) subscription_ = color_.changes()->sink([this](const platform::PlatformColor&) { refresh(); });
}

void ColorWell::openDialog() {
    // The QPointer turns null once the dialog is destroyed, so a click while it is open does
    // nothing and a later one builds a new dialog.
    if (dialog_) return;
    dialog_ = new QColorDialog(qColor(color_.get(), palette()), this);
    dialog_->setOption(QColorDialog::ShowAlphaChannel);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &QColorDialog::colorSelected, this,
            [this](const QColor& chosen) { color_.set(platformColor(chosen)); });
    dialog_->open();
}

void ColorWell::refresh() { update(); }

void ColorWell::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(6, 5, -6, -5);
    // White lies under the swatch so that a translucent colour blends with it and not with the
    // button's face.
    painter.fillRect(swatch, Qt::white);
    painter.fillRect(swatch, qColor(color_.get(), palette()));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(swatch);
}

} // namespace chemistryui
