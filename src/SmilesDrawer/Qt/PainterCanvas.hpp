#pragma once

// The structure drawer's canvas on a QPainter. Clearing (bond halos, label discs) uses the
// painter's clear composition, so the device must have an alpha channel (an ARGB QImage); text
// is set in DejaVu Sans (the face the layout measures, LabelFontMetrics) at the options' sizes,
// medium weight, and measured with QFontMetricsF.

#include <QFont>
#include <QPainter>

#include "SmilesDrawer/Drawing/Canvas.hpp"
#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Drawing/SmilesView.hpp"
#include "SmilesDrawer/Options/DrawerOptions.hpp"

namespace smilesdrawer {

class PainterCanvas : public Canvas {
public:
    PainterCanvas(QPainter& painter, const DrawerOptions& options);

    double width(std::string_view text, LabelFont font) const override;
    void scale(double s) override;
    void clearLine(const Vector2& a, const Vector2& b, double width) override;
    void strokeGradientLine(const Vector2& a, const Vector2& b, double width, bool dashed, ThemeColor colorA,
                            ThemeColor colorB) override;
    void fillRadialGradientPolygon(const std::vector<Vector2>& polygon, const Vector2& center, double radius,
                                   ThemeColor inner, ThemeColor outer) override;
    void strokeSegments(const std::vector<std::pair<Vector2, Vector2>>& segments, double width,
                        ThemeColor color) override;
    void fillDisc(const Vector2& center, double radius, ThemeColor color) override;
    void clearDisc(const Vector2& center, double radius) override;
    void strokeCircle(const Vector2& center, double radius, double width, ThemeColor color) override;
    TextSize measure(const AttributedText& line) const override;
    void drawText(const AttributedText& line, const Vector2& origin) override;
    void drawDebugText(const std::string& text, const Vector2& origin, ThemeColor color) override;

    /// The font a run in `which` is set in.
    const QFont& font(LabelFont which) const { return which == LabelFont::large ? large_ : small_; }

private:

    QPainter& painter_;
    QFont large_;
    QFont small_;
    QFont debug_;
};

/// One drawing pass of a laid-out model into width × height (renderSmiles with a painter
/// canvas). The painter's device needs alpha: halos and labels clear what lies beneath them.
void paintMolecule(DrawerModel& model, const SmilesEnvironment& environment, QPainter& painter, double width,
                   double height);

} // namespace smilesdrawer
