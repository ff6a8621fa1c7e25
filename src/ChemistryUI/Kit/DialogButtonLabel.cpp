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

} // namespace chemistryui
