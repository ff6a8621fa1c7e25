#pragma once

// The "OK" (green) and "Cancel" (gray) buttons that every small spectrum sheet ends with.

#include <QHBoxLayout>

#include "UIExtensions/PrimaryButtonStyle.hpp"

namespace velorametrics {

struct SpectrumSheetButtons {
    uiextensions::PrimaryButton* ok = nullptr;
    uiextensions::PrimaryButton* cancel = nullptr;
    QHBoxLayout* row = nullptr;
};

/// A centred row of the two buttons, `spacing` apart (the style's spacing when negative).
SpectrumSheetButtons makeSpectrumSheetButtons(QWidget* parent, int spacing = -1);

} // namespace velorametrics
