#include <gtest/gtest.h>

#include <cmath>
#include <stop_token>

#include "../SpeedDependenceFixture.hpp"
#include "DataPlot/ColorConversions.hpp"
#include "Velorametrics/Core/Statistics/SpeedDependence/CompositionSpeedDependencePlotModel.hpp"

namespace velorametrics {
namespace {

using chemistry::ClusterType;
using chemistry::LineType;
using dataplot::PlotTheme;
using Model = CompositionSpeedDependencePlotModel;

class CompositionSpeedDependence : public testing::SpeedDependenceFixture {
protected:
    Model model(const std::vector<std::shared_ptr<Spectrum>>& spectra, PlotTheme theme = PlotTheme::white) const {
        const auto selected = selectedSpeedRange({spectra.begin(), spectra.end()}, theme);
        return Model{selected.theme, selected.spectra, dataplot::PlotRange(selected.lowest, selected.highest)};
    }
    /// A line type that is not stored, of a cluster type when given.
    static LineType localType(std::optional<platform::UUID> uuid, const std::optional<ClusterType>& cluster = std::nullopt) {
        LineType type(uuid);
        if (cluster) type.clusterIon = chemistry::ClusterIon(std::nullopt, cluster->uuid, 1);
        return type;
    }
    static std::vector<std::string> names(const std::vector<LineType>& types) {
        std::vector<std::string> result;
        for (const auto& type : types) result.push_back(type.name());
        return result;
    }
};

TEST_F(CompositionSpeedDependence, SpeciesComeFromNonIgnoredLinesOfSelectedSpectraWithASpeed) {
    const auto a = storeType("A", 10), b = storeType("B", 20), c = storeType("C", 20), d = storeType("D", 5);
    const auto e = storeType("E", 1), f = storeType("F", 2);
    Line unknown;
    unknown.lineTypeUUID = platform::UUID::random(); // not stored: no species
    auto unselected = spectrumAt(1.0, {line(e, 1)});
    unselected->isSelected = false;
    const std::vector<std::shared_ptr<Spectrum>> spectra{
        spectrumAt(3.0, {line(c, 1), line(a, 1), line(d, 1, 0, true), unknown}), spectrumAt(1.0, {line(b, 1), line(a, 1)}),
        unselected, spectrumAt(std::nullopt, {line(f, 1)})};
    // By mass; C and B have equal masses and keep the order in which they were first met.
    EXPECT_EQ(names(model(spectra).speciesLineTypes()), (std::vector<std::string>{"A", "C", "B"}));

    const auto range = selectedSpeedRange({spectra.begin(), spectra.end()}, PlotTheme::print);
    EXPECT_EQ(range.spectra.size(), 3u);
    EXPECT_EQ(range.lowest, 1.0);
    EXPECT_EQ(range.highest, 3.0);
    EXPECT_EQ(range.theme, PlotTheme::print);
    EXPECT_EQ(selectedSpeedRange({unselected}, PlotTheme::black).highest, 0.0);

    // A type that the look-ups hold without a row in the database is a species as well; many
    // identifiers that no database holds are none.
    auto held = LineType::water();
    held.uuid = platform::UUID::random();
    held.shortName = "H";
    held.setMass(7);
    auto types = LineType::referenceTypes();
    types.insert_or_assign(held.uuid, held);
    LineType::setReferenceTypes(types);
    std::vector<Line> many{line(held, 1)};
    for (int i = 0; i < 300; ++i) {
        many.push_back(unknown);
        many.back().lineTypeUUID = platform::UUID::random();
    }
    auto withHeld = spectra;
    withHeld.push_back(spectrumAt(2.0, many));
    EXPECT_EQ(names(model(withHeld).speciesLineTypes()), (std::vector<std::string>{"H", "A", "C", "B"}));

    // A failing read of a line type ends the computation with its own error.
    LineType::clearReferenceTypes();
    execute("DROP TABLE \"LineType\"");
    EXPECT_THROW(model(spectra).speciesLineTypes(), CompositionSpeedDependencError);
    try {
        model(spectra).plotData();
    } catch (const CompositionSpeedDependencError& error) {
        EXPECT_EQ(error.kind(), CompositionSpeedDependencError::Case::undefinedLineType);
    }
}

TEST_F(CompositionSpeedDependence, CumulativeFractionsAndTheirTotals) {
    const auto a = storeType("A", 1), missing = storeType("M", 2), b = storeType("B", 3), c = storeType("C", 4);
    // The first line of a species counts (the second A line is ignored, so the area is 100); a
    // species missing from the spectrum repeats the running total.
    const auto spectrum = spectrumAt(2.5, {line(a, 30), line(b, 50), line(a, 10, 0, true), line(c, 20)});
    const auto row = Model::cumulativeIonFractions(*spectrum, {a, missing, b, c});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->speed, 2.5);
    EXPECT_EQ(row->fractions, (std::vector<double>{30, 30, 80, 100}));
    EXPECT_FALSE(Model::cumulativeIonFractions(*spectrumAt(std::nullopt, {line(a, 1)}), {a}));

    // An ignored line of a species adds beyond the spectrum's area: within 0.0001 it passes.
    struct Case {
        double ignoredArea;
        bool passes;
    };
    for (const auto& [ignoredArea, passes] : {Case{0.5, true}, Case{2.0, false}}) {
        const auto s = spectrumAt(7.5, {line(a, 1e6), line(b, ignoredArea, 0, true)});
        if (passes) {
            EXPECT_NEAR(Model::cumulativeIonFractions(*s, {a, b})->fractions.back(), 100.00005, 1e-9);
            continue;
        }
        try {
            Model::cumulativeIonFractions(*s, {a, b});
            ADD_FAILURE() << "a total of 100.0002 passed";
        } catch (const CompositionSpeedDependencError& error) {
            EXPECT_EQ(error.kind(), CompositionSpeedDependencError::Case::inconsistentData);
            EXPECT_EQ(error.speed(), 7.5);
        }
    }
    // A spectrum of area 0 has no fractions at all: inconsistent, not NaN in the table.
    try {
        Model::cumulativeIonFractions(*spectrumAt(9.0, {line(a, 0)}), {a});
        ADD_FAILURE() << "a NaN total passed";
    } catch (const CompositionSpeedDependencError& error) {
        EXPECT_EQ(error, CompositionSpeedDependencError::inconsistentData(9.0));
    }
}

TEST_F(CompositionSpeedDependence, FillsAndBoundaryLines) {
    const auto alpha = storeCluster("Alpha", std::nullopt, platform::PlatformColor::sRGB(0.1, 0.2, 0.3, 1.0));
    namespace fixed = composition;
    const auto graph = [](const support::Color& color) { return *dataplot::graphColor(color); };
    const auto lightGrey = graph(support::Color::macOsLightGray(1.0)), darkGrey = graph(support::Color::macOsDarkGray(1.0));
    struct Case {
        LineType type;
        PlotTheme theme;
        dataplot::GraphColor fill;
    };
    const Case cases[] = {
        {localType(fixed::hydrogenLineType(), alpha), PlotTheme::white, {0.1, 0.2, 0.3, 1.0}}, // the cluster type wins
        {localType(fixed::hydrogenLineType()), PlotTheme::white, graph(support::Color::blueVioletCrayola(1.0))},
        {localType(fixed::celestialLineType()), PlotTheme::black, graph(support::Color::celestialBlue(1.0))},
        {localType(fixed::blueBellLineType()), PlotTheme::black, graph(support::Color::blueBellCrayola(1.0))},
        {localType(fixed::oxygenLineType()), PlotTheme::white, lightGrey}, // no "WxO" stored
        {localType(fixed::oxygenLineType()), PlotTheme::black, darkGrey},
        {localType(platform::UUID::random()), PlotTheme::print, lightGrey},
        {localType(platform::UUID::random()), PlotTheme::none, darkGrey},
    };
    for (const auto& c : cases) EXPECT_EQ(Model::fillColor(c.type, c.theme), c.fill) << c.type.uuid.uuidString();

    // The members of one family in shades of its colour: neighbours in size differ, the
    // first five all differ, and the sixth is drawn as the first.
    std::vector<dataplot::GraphColor> shades;
    for (std::int64_t n = 1; n <= 6; ++n) {
        auto member = localType(std::nullopt, alpha);
        member.clusterIon->length = n;
        shades.push_back(Model::fillColor(member, PlotTheme::white));
    }
    EXPECT_EQ(shades[0], (dataplot::GraphColor{0.1, 0.2, 0.3, 1.0}));
    EXPECT_EQ(shades[5], shades[0]);
    for (std::size_t i = 0; i < 5; ++i)
        for (std::size_t j = i + 1; j < 5; ++j) EXPECT_NE(shades[i], shades[j]) << i << " " << j;
    EXPECT_GT(shades[1].blue, shades[0].blue) << "lighter";
    EXPECT_LT(shades[2].blue, shades[0].blue) << "darker";

    storeCluster("WxO", fixed::wxOClusterType(), platform::PlatformColor::sRGB(0.5, 0.25, 0.125, 1.0));
    EXPECT_EQ(Model::fillColor(localType(fixed::oxygenLineType()), PlotTheme::white),
              (dataplot::GraphColor{0.5, 0.25, 0.125, 1.0}));

    struct Bound {
        LineType type;
        double width;
        support::Color::Kind color;
        bool isDefault;
    };
    for (const auto& c : {Bound{localType(std::nullopt, waterCluster), 3.0, support::Color::Kind::antiFlashWhite, true},
                          Bound{localType(std::nullopt, alpha), 1.0, support::Color::Kind::grayCrayola, false},
                          Bound{localType(std::nullopt), 1.0, support::Color::Kind::antiFlashWhite, false}}) {
        EXPECT_EQ(Model::bound(c.type), c.width);
        EXPECT_EQ(Model::boundColor(c.type).kind(), c.color);
        EXPECT_EQ(Model::hasDefaultClusterType(c.type), c.isDefault);
    }

    // The cluster types that colour oxygen and hydroxyl cannot be read: the run fails with
    // their names; other lookups count as no cluster type.
    ClusterType::reset();
    execute("DROP TABLE \"ClusterType\"");
    for (const auto& [uuid, name] : {std::pair{fixed::oxygenLineType(), "WxO"}, std::pair{fixed::hydroxylLineType(), "WxOH"}}) {
        try {
            Model::fillColor(localType(uuid), PlotTheme::white);
            ADD_FAILURE() << name;
        } catch (const CompositionSpeedDependencError& error) {
            EXPECT_EQ(error, CompositionSpeedDependencError::undefinedClusterType(name));
        }
    }
    EXPECT_EQ(Model::fillColor(localType(platform::UUID::random(), alpha), PlotTheme::white), lightGrey);
    EXPECT_EQ(Model::bound(localType(std::nullopt, waterCluster)), 1.0);
}

TEST_F(CompositionSpeedDependence, EachSpeciesLabelStandsInsideItsOwnBandAndTheFrame) {
    namespace fixed = composition;
    using Rows = std::vector<Model::Row>;
    struct Case {
        const char* name;
        std::vector<LineType> species;
        Rows rows;
        dataplot::PlotRange speeds;
        // The species labelled, in the order of the labels.
        std::vector<std::size_t> labelled;
    };
    const auto water = localType(std::nullopt, waterCluster);
    const std::vector<Case> cases{
        // Celestial first (its right band is empty), two default-cluster species of bands 3.0 and
        // 37.0 at the lowest speed, hydrogen last.
        {"bands at the edges",
         {localType(fixed::celestialLineType()), water, water, localType(fixed::hydrogenLineType())},
         {{2, {10, 13, 50, 100}}, {7, {5, 20, 40, 100}}, {12, {0, 0, 60, 100}}},
         {2.0, 12.0},
         {2, 3}},
        // A cluster band low at the first speed that climbs (10–22 % at 2 km/s, 44–54 % from
        // 7.7 km/s on) under a sodium band, and hydrogen at the top up to the last speed: a label
        // at the band's first middle ran over the sodium band, hydrogen's over the right frame.
        {"a climbing band",
         {localType(std::nullopt), water, localType(std::nullopt), localType(fixed::hydrogenLineType())},
         {{2, {10, 22, 80, 100}}, {4, {25, 36, 85, 100}}, {7.7, {44, 54, 88, 100}}, {10, {44, 54, 90, 100}},
          {15, {44, 54, 90, 100}}, {20, {44, 54, 90, 100}}},
         {2.0, 20.0},
         {1, 3}},
    };
    // Plot areas of the window's default size and of a larger one, the texts about as wide as
    // 12-point glyphs with the label's padding; y from 1 to 99 inside the frame's ticks.
    const auto room = [](const dataplot::PlotRange& speeds, double width, double height, const std::string& text) {
        std::size_t characters = 0;
        for (const unsigned char c : text) characters += (c & 0xC0) != 0x80;
        Model::Room r{speeds.x0, speeds.x1, 1.0, 99.0, width, height, 4.0 + 7.0 * double(characters), 19.0};
        return r;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto theme : {PlotTheme::white, PlotTheme::black}) {
            const auto labels = Model::speciesAnnotations(c.rows, c.species, theme, c.speeds);
            ASSERT_EQ(labels.size(), c.labelled.size());
            for (std::size_t k = 0; k < labels.size(); ++k) {
                const auto i = c.labelled[k];
                const auto& label = *labels[k];
                ASSERT_TRUE(label.label());
                EXPECT_EQ(*label.label(), c.species[i].name());
                ASSERT_TRUE(label.placement());
                for (const auto& [width, height] : {std::pair{335.0, 290.0}, std::pair{500.0, 400.0}}) {
                    SCOPED_TRACE(width);
                    const auto r = room(c.speeds, width, height, *label.label());
                    const auto at = label.placement()(r);
                    ASSERT_TRUE(at) << *label.label();
                    // The text's box in data units.
                    const double halfWidth = r.textWidth / 2 * (r.x1 - r.x0) / r.width;
                    const double halfHeight = r.textHeight / 2 * (r.y1 - r.y0) / r.height;
                    const double left = at->x - halfWidth, right = at->x + halfWidth;
                    EXPECT_GE(left, r.x0 - 1e-9) << "inside the left frame";
                    EXPECT_LE(right, r.x1 + 1e-9) << "inside the right frame";
                    EXPECT_GE(at->y - halfHeight, r.y0) << "inside the bottom frame";
                    EXPECT_LE(at->y + halfHeight, r.y1) << "inside the top frame";
                    // The whole box inside its band at every row under it and at both of its ends.
                    const auto band = [&](double speed) {
                        auto next = std::find_if(c.rows.begin(), c.rows.end(), [&](const auto& row) { return row.speed >= speed; });
                        if (next == c.rows.begin()) next = next + 1;
                        if (next == c.rows.end()) next = next - 1;
                        const auto& a = *(next - 1);
                        const auto& b = *next;
                        const double t = std::clamp((speed - a.speed) / (b.speed - a.speed), 0.0, 1.0);
                        const auto edge = [&](const Model::Row& row, std::size_t j) { return j == 0 ? 0.0 : row.fractions[j - 1]; };
                        return std::pair(edge(a, i) + t * (edge(b, i) - edge(a, i)),
                                         a.fractions[i] + t * (b.fractions[i] - a.fractions[i]));
                    };
                    std::vector<double> under{left, right};
                    for (const auto& row : c.rows)
                        if (row.speed > left && row.speed < right) under.push_back(row.speed);
                    for (const double speed : under) {
                        const auto [low, high] = band(speed);
                        EXPECT_GE(at->y - halfHeight, low) << "above its band's floor at " << speed;
                        EXPECT_LE(at->y + halfHeight, high) << "below its band's ceiling at " << speed;
                    }
                }
                EXPECT_EQ(label.coordinates(), dataplot::PlotAnnotation::Coordinates::data);
                EXPECT_EQ(label.fontSize(), 12.0f);
                const auto grey =
                    theme == PlotTheme::white ? support::Color::macOsDarkGray(1.0) : support::Color::macOsLightGray(1.0);
                EXPECT_EQ(label.color(), grey.nsColor());
            }
        }
    }
}

// A band thinner than its label's text, or a text wider than the plot area, leaves the label out
// rather than letting it run over the neighbouring bands or the frame.
// A label keeps the theme's grey where it stands out from its band and takes black or white where
// the grey would all but vanish (dark blue and violet in the white theme, light bands in the black).
TEST_F(CompositionSpeedDependence, ALabelStandsOutFromItsBandInBothThemes) {
    const auto violet = *dataplot::graphColor(support::Color::blueVioletCrayola(1.0));
    const auto celestial = *dataplot::graphColor(support::Color::celestialBlue(1.0));
    const struct {
        const char* name;
        dataplot::GraphColor fill;
        PlotTheme theme;
        support::Color expected;
    } cases[] = {
        {"violet, white", violet, PlotTheme::white, support::Color::macOsWhite(1.0)},
        {"dark blue, white", {0.11, 0.18, 0.5, 1.0}, PlotTheme::white, support::Color::macOsWhite(1.0)},
        {"pale, white", {0.9, 0.92, 0.8, 1.0}, PlotTheme::white, support::Color::macOsDarkGray(1.0)},
        {"half-transparent violet, white", {violet.red, violet.green, violet.blue, 0.3}, PlotTheme::white,
         support::Color::macOsDarkGray(1.0)},
        {"dark blue, black", {0.11, 0.18, 0.5, 1.0}, PlotTheme::black, support::Color::macOsLightGray(1.0)},
        {"pale, black", {0.9, 0.92, 0.8, 1.0}, PlotTheme::black, support::Color::macOsBlack(1.0)},
        {"celestial blue, black", celestial, PlotTheme::black, support::Color::macOsBlack(1.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(support::Color::caseName(Model::labelColor(c.fill, c.theme).kind()), support::Color::caseName(c.expected.kind()));
    }
    EXPECT_NEAR(Model::contrast({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0, 1e-9);
    EXPECT_NEAR(Model::contrast({0.5, 0.5, 0.5, 1}, {0.5, 0.5, 0.5, 1}), 1.0, 1e-9);
}

TEST_F(CompositionSpeedDependence, ALabelWithoutRoomForItsTextIsLeftOut) {
    const std::vector<Model::Row> rows{{2, {10, 14, 100}}, {6, {10, 14, 100}}, {10, {10, 14, 100}}};
    const auto band = Model::band(rows, 1);
    ASSERT_EQ(band.speeds.size(), 3u);
    struct Case {
        const char* name;
        double height, textWidth;
        bool placed;
    };
    // 4 points of 98 on 290 px are about 12 px: a 19 px text has no room; on 980 px, 40 px.
    for (const auto& c : {Case{"a thin band", 290, 20, false}, Case{"a tall plot", 980, 20, true},
                          Case{"a text wider than the plot", 980, 400, false}}) {
        SCOPED_TRACE(c.name);
        const Model::Room room{2.0, 10.0, 1.0, 99.0, 335.0, c.height, c.textWidth, 19.0};
        const auto at = Model::labelPlace(band, room, false);
        EXPECT_EQ(at.has_value(), c.placed);
        if (at) {
            EXPECT_NEAR(at->y, 12.0, 1e-9) << "centred in its band";
        }
    }
    EXPECT_TRUE(Model::band(rows, 3).speeds.empty()) << "a species the rows lack";
}

// Members of the clusters of one molecule may share its name: the legend names each by its
// cluster, by size and, where sizes repeat, by cluster type; a name of its own stays as it is.
TEST_F(CompositionSpeedDependence, TheLegendTellsSpeciesOfOneNameApart) {
    const auto sodium = storeCluster("Sodium water");
    const std::vector<chemistry::LineType> types{storeType("W", 1, waterCluster, 2), storeType("W", 2, waterCluster, 3),
                                                 storeType("W", 3, sodium, 3), storeType("Fe", 4)};
    const std::vector<dataplot::GraphColor> fills(types.size(), dataplot::GraphColor{0.5, 0.5, 0.5, 1});
    const auto legend = CompositionSpeedDependencePlotModel::legendEntries(types, fills, PlotTheme::black);
    ASSERT_EQ(legend.size(), 4u);
    std::vector<std::string> names;
    for (const auto& entry : legend) names.push_back(entry.attributedText->runs().back().text);
    const std::string w = types[0].name(); // as the line type names itself
    EXPECT_EQ(names, (std::vector<std::string>{types[3].name(), "(" + w + ")₃ Sodium water", "(" + w + ")₃ Water",
                                               "(" + w + ")₂"}));
}

TEST_F(CompositionSpeedDependence, PlotDataRowsAndLookups) {
    const auto a = storeType("A", 1, waterCluster, 1), b = storeType("B", 2);
    // Two spectra of equal speed keep their project order, whatever order the rows finish in.
    const auto data = model({spectrumAt(4.0, {line(a, 1), line(b, 3)}), spectrumAt(2.5, {line(a, 2), line(b, 3)}),
                             spectrumAt(4.0, {line(a, 3), line(b, 1)})},
                            PlotTheme::black)
                          .plotData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->x, (std::vector<double>{2.5, 4.0, 4.0}));
    EXPECT_EQ(data->ySpecie[1], (std::vector<double>{25, 100}));
    EXPECT_EQ(data->ySpecie[2], (std::vector<double>{75, 100}));
    EXPECT_EQ(data->species, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(data->bound, (std::vector<double>{3.0, 1.0}));
    EXPECT_EQ(data->fillColors[0], dataplot::getGraphColor(waterCluster.color));
    // A species without a colour of its own takes the first plot colour, not the theme's grey.
    EXPECT_EQ(data->fillColors[1], *dataplot::graphColor(support::Color::plotColor(0)));
    EXPECT_EQ(data->boundColors[1].kind(), support::Color::Kind::antiFlashWhite);
    EXPECT_EQ(data->xRange.x0, 2.5);
    EXPECT_EQ(data->xRange.x1, 4.0);
    EXPECT_EQ(data->yRange.x1, 100.0);
    EXPECT_EQ(data->xTitle, "Speed (km/s)");
    EXPECT_EQ(data->yTitle, "Ion Fraction (%)");
    EXPECT_EQ(data->theme, PlotTheme::black);
    // No band label (species 0 never gets a left label); the legend, the lowest band first,
    // each name after a square of its fill colour.
    EXPECT_TRUE(data->annotations.empty());
    ASSERT_EQ(data->legend.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        ASSERT_TRUE(data->legend[k].attributedText);
        const auto& runs = data->legend[k].attributedText->runs();
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[1].text, data->species[1 - k]);
        EXPECT_EQ(dataplot::getGraphColor(runs[0].color), data->fillColors[1 - k]);
    }

    EXPECT_EQ(data->value(0, 0, 1), 2.5) << "record 0 is the lowest speed";
    for (std::uint64_t r = 0; r < 3; ++r) EXPECT_EQ(data->value(1, r, 1), 100.0);
    EXPECT_EQ(data->value(1, 1, 0), 25.0);
    EXPECT_FALSE(data->value(1, 3, 0));
    EXPECT_FALSE(data->value(2, 0, 0));

    // Equal by id alone; copies share their annotation objects.
    auto copy = *data;
    copy.x.clear();
    EXPECT_EQ(copy, *data);
    copy.annotations.push_back(std::make_shared<dataplot::PlotAnnotation>(
        std::vector<double>{0, 0}, dataplot::PlotAnnotation::Coordinates::data, support::Color::macOsGray(1.0), 12.0f,
        "x", std::nullopt, dataplot::PlotAnnotation::Alignment::top));
    auto second = copy;
    EXPECT_EQ(second.annotations[0].get(), copy.annotations[0].get());
    EXPECT_FALSE(model({spectrumAt(2.5, {line(a, 1)})}).plotData() == *data);
}

TEST_F(CompositionSpeedDependence, CsvTable) {
    const auto a = storeType("A", 1), b = storeType("B", 2);
    const auto spectra = std::vector{spectrumAt(4.0, {line(a, 30), line(b, 70)}), spectrumAt(2.5, {line(a, 40), line(b, 60)})};
    EXPECT_EQ(model(spectra).csvText(), ",A,B\n2.5,40.0,100.0\n4.0,30.0,100.0");

    // Names that would shift the columns are quoted.
    const auto comma = storeType("Na,K", 3), quote = storeType("say \"hi\"", 4);
    EXPECT_EQ(model({spectrumAt(1.0, {line(comma, 1), line(quote, 1)})}).csvText(),
              ",\"Na,K\",\"say \"\"hi\"\"\"\n1.0,50.0,100.0");
    EXPECT_EQ(Model::csvRow(1e-5, {33.333333333333336, 1e16, 12.5}), "1e-05,33.333333333333336,1e+16,12.5");

    // Nothing to tabulate: no selected spectrum with a speed.
    EXPECT_EQ(model({spectrumAt(std::nullopt, {line(a, 1)})}).csvText(), "");
    EXPECT_FALSE(model({spectrumAt(std::nullopt, {line(a, 1)})}).plotData());
}

TEST_F(CompositionSpeedDependence, CancelledRunGivesNoResultAndNoError) {
    const auto a = storeType("A", 1);
    std::vector<std::shared_ptr<Spectrum>> spectra;
    for (int i = 0; i < 20; ++i) spectra.push_back(spectrumAt(i, {line(a, 1)}));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(model(spectra).composition(stop.get_token()));
    EXPECT_EQ(model(spectra).csvText(stop.get_token()), "");
    EXPECT_TRUE(model(spectra).composition());
}

} // namespace
} // namespace velorametrics
