#pragma once

// The widths of label text as the painter sets it, without a font system: the advance widths of
// DejaVu Sans (the face the painter names) at the pixel sizes the options' point sizes take at
// 96 dots per inch. The layout measures labels with it, so that what it keeps apart is what is
// painted; the painter's own measurements agree to within a sixty-fourth of a pixel a character.

#include <string_view>

#include "SmilesDrawer/Labels/Label.hpp"
#include "SmilesDrawer/Options/DrawerOptions.hpp"

namespace smilesdrawer {

class LabelFontMetrics final : public TextMeasurer {
public:
    /// The face the painter sets labels in.
    static constexpr std::string_view family = "DejaVu Sans";

    explicit LabelFontMetrics(const DrawerOptions& options);

    /// Printable ASCII by the table; any other character (a byte that starts one in UTF-8) as
    /// wide as a digit.
    double width(std::string_view text, LabelFont font) const override;

private:
    double largePixels_;
    double smallPixels_;
};

} // namespace smilesdrawer
