/*
 * Makes the OK and Cancel buttons from one style that varies only in its background, and sets them
 * between two stretches that keep them in the middle.
 */
#include "Velorametrics/Views/SpectrumPlot/SpectrumSheetButtons.hpp"

namespace velorametrics {

namespace {
uiextensions::PrimaryButtonStyle sheetStyle(QColor background) {
    return {background, Qt::white, 70, 20, 4, 13, false, 0, QFont::Normal};
}
} // namespace

SpectrumSheetButtons makeSpectrumSheetButtons(QWidget* parent, int spacing) {
    SpectrumSheetButtons buttons;
    buttons.ok = new uiextensions::PrimaryButton(QStringLiteral("OK"), sheetStyle(QColor(40, 205, 65)), parent);
    buttons.cancel = new uiextensions::PrimaryButton(QStringLiteral("Cancel"), sheetStyle(Qt::gray), parent);
    // Made without a parent, unlike the buttons, so nothing owns the row until the caller adds it
    // to a layout.
    buttons.row = new QHBoxLayout;
    if (spacing >= 0) buttons.row->setSpacing(spacing);
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    buttons.row->addStretch();
    return buttons;
}

} // namespace velorametrics
