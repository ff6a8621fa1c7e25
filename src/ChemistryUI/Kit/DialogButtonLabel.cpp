#include "ChemistryUI/Kit/DialogButtonLabel.hpp"

#include <QCoreApplication>
#include <QPushButton>

namespace chemistryui {

void dialogButtonLabel(QAbstractButton& button, const char* key) {
    button.setText(QCoreApplication::translate("ChemistryUI", key));
    button.setMinimumWidth(dialogButtonMinimumWidth);
}

QPushButton* dialogButton(const char* key, QWidget* parent) {
    auto* button = new QPushButton(parent);
    dialogButtonLabel(*button, key);
    return button;
}

void showUnsavedEdits(QPushButton& save, bool unsaved) {
    save.setEnabled(unsaved);
    const QPalette base = save.parentWidget() ? save.parentWidget()->palette() : save.palette();
    QPalette fill = base;
    fill.setColor(QPalette::Button, base.color(unsaved ? QPalette::Highlight : QPalette::Window));
    fill.setColor(QPalette::ButtonText, base.color(unsaved ? QPalette::HighlightedText : QPalette::ButtonText));
    save.setPalette(fill);
}

} // namespace chemistryui
