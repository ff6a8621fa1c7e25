#pragma once

// The plot data source of a sequence window: it owns one hosting view inside the container it is
// placed in, builds the graph (title, four linear axes, the error bars, points, labels, fit
// curve and annotations) from the record it holds, and answers the renderer's questions (record
// counts, numbers, labels, symbols) from that record. The molecule and the cluster sequence
// plots are the two members; they differ in their titles, their fit records and their point
// symbols. Main thread only.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "DataPlot/DataPlotIdentifier.hpp"
#include "DataPlot/PlotTheme.hpp"
#include "Velorametrics/Core/Statistics/StatisticsPlot.hpp"

namespace velorametrics {

/// The plots of a sequence graph; the renderer knows them by their raw values.
enum class SequencePlotIdentifier : std::int64_t { values = 0, errors = 1, fit = 2, labels = 3 };

/// The plot an identifier object names: an integer 0 … 3 (a whole real counts as one); none for
/// no object, another number or a text.
std::optional<SequencePlotIdentifier> sequencePlotIdentifier(const dataplot::PlotIdentifierObject& object);

} // namespace velorametrics

template <> struct dataplot::PlotIdentifierCases<velorametrics::SequencePlotIdentifier> {
    static constexpr std::int64_t count = 4;
};

namespace velorametrics {

template <class Data>
class SequencePlot : public StatisticsPlot {
public:
    using PlotIdentifier = SequencePlotIdentifier;

    // Areas in V·s are labelled as powers of ten ("1.2·10⁻⁹"): they and the title need more
    // room than fractions in per cent.
    SequencePlot() { plotAreaPaddingLeft_ = 75; }

    /// The record held, when it is this member's type.
    const Data* record() const { return std::any_cast<Data>(&plotData); }

    // The family's differences.
    virtual std::string xAxisTitle() const = 0;
    virtual std::string yAxisTitle() const = 0;
    virtual std::uint64_t fitRecordCount(const Data& data) const = 0;
    virtual std::optional<dataplot::GraphSymbol> pointSymbol(const Data& data, std::uint64_t record) const = 0;

    // The answers, by plot identifier (none: a plot without a valid identifier).
    std::uint64_t recordCount(std::optional<PlotIdentifier> id) const {
        const Data* data = record();
        if (!data || !id) return 0;
        switch (*id) {
        case PlotIdentifier::values: return data->x.size();
        case PlotIdentifier::errors: return data->dy.size();
        case PlotIdentifier::fit: return fitRecordCount(*data);
        case PlotIdentifier::labels: return data->markers.size();
        }
        return 0;
    }
    std::optional<double> number(std::optional<PlotIdentifier> id, std::uint64_t field, std::uint64_t record) const {
        // The identifier first: a plot without one gets 0 even without a record.
        if (!id) return 0.0;
        const Data* data = this->record();
        if (!data) return std::nullopt;
        switch (*id) {
        case PlotIdentifier::values: return data->value(field, record);
        case PlotIdentifier::errors: return data->error(field, record);
        case PlotIdentifier::fit: return data->fitValue(field, record);
        case PlotIdentifier::labels: return data->labelsValue(field, record);
        }
        return std::nullopt;
    }
    std::optional<dataplot::TextLayer> label(std::optional<PlotIdentifier> id, std::uint64_t record) const {
        if (id != PlotIdentifier::labels) return std::nullopt;
        const Data* data = this->record();
        if (!data || record >= data->markers.size()) return std::nullopt;
        return data->markers[record].graphLabel();
    }
    std::optional<dataplot::GraphSymbol> recordSymbol(std::optional<PlotIdentifier> id, std::uint64_t record) const {
        if (id != PlotIdentifier::values) return std::nullopt;
        const Data* data = this->record();
        if (!data || record >= data->x.size()) return std::nullopt;
        return pointSymbol(*data, record);
    }

    // The renderer's questions.
    std::uint64_t numberOfRecords(const dataplot::Plot& plot) override {
        return recordCount(sequencePlotIdentifier(plot.identifier));
    }
    std::optional<double> number(const dataplot::Plot& plot, std::uint64_t field, std::uint64_t record) override {
        return number(sequencePlotIdentifier(plot.identifier), field, record);
    }
    std::optional<dataplot::TextLayer> dataLabel(const dataplot::Plot& plot, std::uint64_t record) override {
        return label(sequencePlotIdentifier(plot.identifier), record);
    }
    std::optional<dataplot::GraphSymbol> symbol(const dataplot::Plot& plot, std::uint64_t record) override {
        return recordSymbol(sequencePlotIdentifier(plot.identifier), record);
    }

protected:
    void buildGraph(const std::shared_ptr<dataplot::XYGraph>& graph) override {
        if (const Data* data = record())
            setupFromRecord(graph, *data);
        else
            setupEmptyAxes(graph);
    }

private:
    void setupFromRecord(const std::shared_ptr<dataplot::XYGraph>& graph, const Data& data) {
        add(data.title, graph, {0, 0});
        setupAxes(graph, data.xRange, data.yRange, yAxisTitle());
        // Error bars under the points; labels and the fit curve over them.
        const dataplot::ScatterPlotOptions line{.lineWidth = 1};
        if (!data.dy.empty()) addPlot(graph, PlotIdentifier::errors, std::nullopt, std::nullopt, line);
        addPlot(graph, PlotIdentifier::values, std::nullopt, std::nullopt, {.lineWidth = 1, .circle = true});
        if (!data.markers.empty()) {
            if (auto labels = addPlot(graph, PlotIdentifier::labels, std::nullopt, std::nullopt, line)) {
                labels->dataLineStyle.reset();
                labels->labelOffset = 5;
                // Points of neighbouring sizes and at the top of the range have no room above.
                labels->labelsKeptApart = true;
            }
        }
        if (fitRecordCount(data) > 0) addPlot(graph, PlotIdentifier::fit, std::nullopt, std::nullopt, {.lineWidth = 2});
        placeAnnotations(graph, data.annotations);
    }

    void setupEmptyAxes(const std::shared_ptr<dataplot::XYGraph>& graph) {
        setupAxes(graph, {1.0, 10.0}, {0.0, 1.0}, "Area");
    }

    /// The four axes on the ranges as given, both scales linear.
    void setupAxes(const std::shared_ptr<dataplot::XYGraph>& graph, const dataplot::PlotRange& x,
                   const dataplot::PlotRange& y, const std::string& yTitle) {
        auto bottom = formatXAxis(graph, {.title = xAxisTitle(), .xRange = x, .xScale = 1});
        auto top = formatXAxis(graph,
                               {.xRange = x, .xScale = 1, .gridLines = true, .noLabels = true, .tickMarks = false,
                                .upperAxis = true});
        auto left = formatYAxis(graph, {.title = yTitle, .yRange = y, .yScale = 1});
        auto right = formatYAxis(graph, {.yRange = y, .yScale = 1, .gridLines = true, .tickMarks = false,
                                         .rightAxis = true});
        setupAxis(graph, bottom, top, left, right, dataplot::ScaleType::linear, dataplot::ScaleType::linear);
    }
};

} // namespace velorametrics
