#pragma once

// Plot data sources with four marker lines: a vertical and a horizontal one that follow the
// mouse, and a permanent vertical and horizontal one. Each marker is a scatter plot of its own
// whose records the adopter answers; this layer adds, reloads and removes it and keeps the
// positions (plot coordinates: data values times the axis scale).

#include <optional>
#include <string>
#include <string_view>

#include "DataPlot/DataPlot.hpp"

namespace dataplot {

enum class DataPlotMarker { permanentHorizontal, horizontal, vertical, permantentVertical };

/// "perHori", "hori", "verti", "perVerti".
std::string_view rawValue(DataPlotMarker marker);
/// The marker of a raw value; none for any other text.
std::optional<DataPlotMarker> dataPlotMarker(std::string_view rawValue);
/// The raw value as a plot identifier object.
inline PlotIdentifierObject identifier(DataPlotMarker marker) { return std::string(rawValue(marker)); }

class DataPlotWithMarkers : public DataPlot {
public:
    double xMarker = 0;
    double yMarker = 0;
    double xPermanentMarker = 0;
    double yPermanentMarker = 0;

    void setPermanentVerticalMarker(const MouseEvent& event, const std::shared_ptr<XYGraph>& graph,
                                    const PlotRange& xRange, double xScale);
    void setPermanentVerticalMarker(double at, const std::shared_ptr<XYGraph>& graph, const PlotRange& xRange,
                                    double xScale);
    void removePermanentVerticalMarker(const std::shared_ptr<XYGraph>& graph);
    void setVerticalPlotMarker(const MouseEvent& event, const std::shared_ptr<XYGraph>& graph, const PlotRange& xRange,
                               double xScale);
    void setVerticalPlotMarker(double at, const std::shared_ptr<XYGraph>& graph, const PlotRange& xRange, double xScale);
    void updateVerticalPlotMarker(const MouseEvent& event, const std::shared_ptr<XYGraph>& graph,
                                  const PlotRange& xRange, double xScale);
    void removeVerticalPlotMarker(const std::shared_ptr<XYGraph>& graph);
    void setPermanentHorizontalMarker(double at, const std::shared_ptr<XYGraph>& graph, const PlotRange& yRange,
                                      double yScale);
    void removePermanentHorizontalMarker(const std::shared_ptr<XYGraph>& graph);
    void setHorizontalPlotMarker(double at, const std::shared_ptr<XYGraph>& graph, const PlotRange& yRange,
                                 double yScale);
    void setHorizontalPlotMarker(const MouseEvent& event, const std::shared_ptr<XYGraph>& graph,
                                 const PlotRange& yRange, double yScale);
    void updateHorizontalPlotMarker(const MouseEvent& event, const std::shared_ptr<XYGraph>& graph,
                                    const PlotRange& yRange, double yScale);
    void removeHorizontalPlotMarker(const std::shared_ptr<XYGraph>& graph);

    /// Sets the four positions to 0, stores view and theme, forgets the kept constraints and
    /// creates the hosting views; unlike the plain placement it leaves the view's subviews.
    void initPlot(const std::shared_ptr<View>& view, PlotTheme theme) override;

    /// The identifier of a marker's plot: the raw-value text, unless the adopter's identifier
    /// type names the markers (`markerIdentifierOf`).
    virtual PlotIdentifierObject markerIdentifier(DataPlotMarker marker) const { return identifier(marker); }

    template <class Id> static PlotIdentifierObject markerIdentifierOf(DataPlotMarker marker) {
        if constexpr (DataPlotWithMarkersIdentifier<Id>) {
            using Cases = PlotIdentifierCases<Id>;
            switch (marker) {
            case DataPlotMarker::vertical: return identifierObject<Id>(Cases::verticalIdentifier);
            case DataPlotMarker::horizontal: return identifierObject<Id>(Cases::horizontalIdentifier);
            case DataPlotMarker::permantentVertical: return identifierObject<Id>(Cases::permantentVerticalIdentifier);
            case DataPlotMarker::permanentHorizontal:
                return identifierObject<Id>(Cases::permantentHorizontalIdentifier);
            }
        }
        return identifier(marker);
    }

    /// `p` within r.x0 × s ... r.x1 × s, compared in that order (NaN passes both).
    static double clamp(double p, const PlotRange& r, double s);

private:
    void addMarkerPlot(const std::shared_ptr<XYGraph>& graph, DataPlotMarker marker, bool themeColor);
    enum class Coordinate { first, second, last };
    static std::optional<double> eventPosition(const MouseEvent& event, const XYGraph& graph, Coordinate coordinate);
    void addMarker(DataPlotMarker marker, const std::shared_ptr<XYGraph>& graph, std::optional<double> position,
             const PlotRange& range, double scale, double& store);
    void moveMarker(DataPlotMarker marker, const MouseEvent& event, const std::shared_ptr<XYGraph>& graph, Coordinate coordinate,
              const PlotRange& range, double scale, double& store);
};

} // namespace dataplot
