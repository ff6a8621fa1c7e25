#pragma once

// A colour well: a button filled with the bound colour that opens a colour dialog (with
// opacity) and writes the colour chosen there. Changes made elsewhere show at once. Main
// thread only.

#include <QPointer>
#include <QPushButton>

#include "Platform/Foundation/PlatformColor.hpp"
#include "Platform/Observation/Cancellable.hpp"
#include "UIExtensions/Binding.hpp"

#include <QColorDialog>

namespace chemistryui {

class ColorWell : public QPushButton {
public:
    explicit ColorWell(uiextensions::Binding<platform::PlatformColor> color, QWidget* parent = nullptr);

    /// The colour dialog while it is open.
    QColorDialog* dialog() const noexcept { return dialog_; }
    /// Opens the colour dialog on the bound colour.
    void openDialog();
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uiextensions::Binding<platform::PlatformColor> color_;
    QPointer<QColorDialog> dialog_;
    platform::Cancellable subscription_;
};

} // namespace chemistryui
