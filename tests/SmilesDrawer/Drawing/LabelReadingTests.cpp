// What a chemist reads off the drawings of texts that once showed wrong labels: every label of
// the drawing as the structure view makes it (hydrogens hidden), the hydrogens, charges and
// isotopes each one shows, and where the parts of a salt stand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DrawingTestSupport.hpp"
#include "SmilesDrawer/Drawing/SmilesView.hpp"

namespace smilesdrawer {
namespace {

/// The view's model of `text`, laid out with the view's settings.
std::unique_ptr<DrawerModel> viewed(const std::string& text) {
    auto model = std::make_unique<DrawerModel>();
    reloadSmiles(*model, SmilesEnvironment(), text);
    return model;
}

/// A label written left to right whatever its side (a charge set apart last): raised marks (isotopes, charges) as "^x",
/// lowered counts as "_x": "NH_4^+", "SO_4^2-", "O^2H_2".
std::string reading(const Label& shown) {
    Label label = shown;
    label.direction = Vertex::Direction::right;
    std::string text;
    auto lines = label.labelText(testing::RecordingCanvas(), Theme::dark);
    // A charge set apart from the text reads after it.
    if (label.chargeDirection) lines.front().push_back(*label.chargeRun(testing::RecordingCanvas(), Theme::dark));
    for (const auto& run : lines.front()) {
        if (run.baselineOffset < 0) text += "^";
        if (run.baselineOffset > 0) text += "_";
        text += run.text;
    }
    return text;
}

/// The labels of the drawing, sorted.
std::vector<std::string> labels(const DrawerModel& model) {
    std::vector<std::string> all;
    for (const auto& v : model.graph->vertices)
        if (const auto label = model.shownLabel(*v)) all.push_back(reading(*label));
    std::sort(all.begin(), all.end());
    return all;
}

using Labels = std::vector<std::string>;

TEST(LabelReadingTests, HydrogensChargesAndIsotopesAsTheTextGivesThem) {
    struct Case {
        const char* text;
        Labels labels;
    };
    const Case cases[] = {
        // Atoms beside the dot keep their hydrogens.
        {"N.N.Cl[Pt]Cl", {"Cl", "Cl", "NH_3", "NH_3", "Pt"}},
        {"C(C(=O)C(F)(F)F)F.O", {"CF_3", "F", "O", "OH_2"}},
        {"[NH4+].[NH4+].[O-]S(=O)(=O)[O-]", {"NH_4^+", "NH_4^+", "SO_4^2-"}},
        {"C.O", {"CH_4", "OH_2"}},
        // No partner across the dot joins a label.
        {"[Li+].C(#N)S(=O)(=O)[O-]", {"Li^+", "N", "SO_3^-"}},
        // The oxygens of a heteroatom as one group, the charge of the whole ion after it; a
        // charge after the hydrogens; a carbon keeps its carboxylate.
        {"[O-]S([O-])(=O)=O", {"SO_4^2-"}},
        {"[O-][N+]([O-])=O", {"NO_3^-"}},
        {"C[N+](=O)[O-]", {"CH_3NO_2"}},
        {"c1ccccc1[N+]([O-])=O", {"NO_2"}},
        {"[O-]Cl(=O)(=O)=O", {"ClO_4^-"}},
        {"[O-][Cl+3]([O-])([O-])[O-]", {"ClO_4^-"}},
        {"[NH4+]", {"NH_4^+"}},
        {"C[NH3+]", {"NH_3^+"}},
        {"CC(=O)[O-].[Na+]", {"CH_3COO^-", "Na^+"}},
        // The valence the bonds reach: PH in a phosphonite and a phosphinic acid.
        {"CCOP(=O)OCC", {"O", "O", "O", "PH"}},
        {"OP(=O)c1ccccc1", {"O", "OH", "PH"}},
        // Hidden hydrogens of the text join their atom's label, by mass number.
        {"[2H]O[2H]", {"O^2H_2"}},
        {"[H]OC", {"OH"}},
        {"[H]C([H])([H])[H]", {"CH_4"}},
        {"[2H]C([2H])([2H])O", {"C^2H_3", "OH"}},
        {"[H][H]", {"H", "H"}},
        {"[HH].[HH].CCC", {"H_2", "H_2"}},
        {"[HH].[HH].[CH-]=CC=[CH+].[Sn]", {"CH^+", "CH^-", "H_2", "H_2", "Sn"}},
        // A carbon of another valence than 4 shows its hydrogens.
        {"[CH]=O", {"CH", "O"}},
        {"C[C]C", {"C"}},
        // A stereocentre keeps its neighbours, which carry its wedge.
        {"F[C@](Cl)(Br)I", {"Br", "Cl", "F", "I"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto model = viewed(c.text);
        ASSERT_FALSE(model->smilesAlert);
        EXPECT_EQ(labels(*model), c.labels);
        for (const auto& v : model->graph->vertices)
            EXPECT_TRUE(std::isfinite(v->position->x) && std::isfinite(v->position->y)) << v->id;
    }
    // The aromatic carbons beside a triple bond show no hydrogen.
    for (const auto& label : labels(*viewed("c1ccccc1C#Cc1ccccc1"))) EXPECT_EQ(label.find('H'), std::string::npos);
    const auto model = viewed("F[C@](Cl)(Br)I");
    EXPECT_EQ(std::count_if(model->graph->edges.begin(), model->graph->edges.end(),
                            [](const auto& e) { return e->wedge != Edge::WedgeDirection::none; }),
              1);
}

TEST(LabelReadingTests, PartsOfASaltStandApartWithTheirLabels) {
    for (const char* text : {"N[Co+3](N)(N)(N)(N)N.Cl[Hg](Cl)Cl", "[NH4+].[NH4+].[O-]S(=O)(=O)[O-]",
                             "[Na+].[Na+].[O-]C(=O)CCC(=O)[O-]"}) {
        SCOPED_TRACE(text);
        const auto model = viewed(text);
        const testing::RecordingCanvas measurer;
        std::vector<std::pair<std::size_t, DrawingRect>> boxes;
        const auto parts = model->fragments();
        for (std::size_t k = 0; k < parts.size(); ++k)
            for (const auto id : parts[k])
                if (const auto box = model->labelBounds(*model->graph->vertices[static_cast<std::size_t>(id)], measurer))
                    boxes.emplace_back(k, *box);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                if (boxes[i].first == boxes[j].first) continue;
                const auto& a = boxes[i].second;
                const auto& b = boxes[j].second;
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << i << " " << j;
            }
    }
}

} // namespace
} // namespace smilesdrawer
