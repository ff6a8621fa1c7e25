// The labels as the painter sets them, measured with its own fonts: the molecules of Debian's
// rdkit-data (its SMILES files), drawn with the view's settings and with every hydrogen shown,
// and the charges that must stand clear of their atom's bonds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "PaintedLabels.hpp"
#include "SmilesDrawer/Drawing/SmilesView.hpp"

namespace smilesdrawer {
namespace {

using testing::overlap;
using testing::paintedLabels;

std::unique_ptr<DrawerModel> viewed(const std::string& text, bool hydrogensShown = false) {
    auto model = std::make_unique<DrawerModel>();
    SmilesEnvironment environment;
    environment.explicitHydrogens = hydrogensShown;
    reloadSmiles(*model, environment, text);
    return model;
}

std::vector<std::string> rdkitDataTexts() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path root = "/usr/share/RDKit";
    if (!std::filesystem::exists(root)) return {};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().extension() == ".smi") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> texts;
    for (const auto& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string text;
            fields >> text;
            if (!text.empty() && text.size() <= maximumSmilesLength && text.rfind("smiles", 0) != 0 &&
                text.rfind("SMILES", 0) != 0)
                texts.push_back(text);
        }
    }
    return texts;
}

bool isCarbon(const Atom& atom) { return atom.effectiveElement() == Element::C || atom.effectiveElement() == Element::c; }

bool isCharge(const std::string& text) {
    return !text.empty() && (text.back() == '+' || text.back() == '-') &&
           text.find_first_not_of("0123456789", 0) == text.size() - 1;
}

/// Whether the segment p→q passes through the box less half a unit all round.
bool strikes(const Vector2& p, const Vector2& q, double from, double to, const DrawingRect& box) {
    double lo = from, hi = to;
    const double d[2] = {q.x - p.x, q.y - p.y}, start[2] = {p.x, p.y};
    const double low[2] = {box.x + 0.5, box.y + 0.5}, high[2] = {box.x + box.width - 0.5, box.y + box.height - 0.5};
    for (int k = 0; k < 2; ++k) {
        if (std::abs(d[k]) < 1e-12) {
            if (start[k] <= low[k] || start[k] >= high[k]) return false;
            continue;
        }
        const double a = (low[k] - start[k]) / d[k], b = (high[k] - start[k]) / d[k];
        lo = std::max(lo, std::min(a, b));
        hi = std::min(hi, std::max(a, b));
    }
    return lo < hi;
}

/// What is wrong with the drawing as painted, one line a fault; empty when nothing is. With
/// `strict`, also a bond through a label or a charge, and a stereocentre two of whose drawn
/// bonds stand straight or bent back through it (the rdkit-data drawings still have a few of
/// those: the comparison script counts them).
std::string faults(const DrawerModel& model, bool strict = false) {
    std::ostringstream out;
    const auto& vertices = model.graph->vertices;
    if (strict) {
        for (const auto& v : vertices) {
            if (!v->value->isStereoCenter || !v->value->isDrawn) continue;
            std::vector<double> angles;
            for (const auto id : model.bondedNeighbours(*v))
                if (const Vertex& n = *vertices[static_cast<std::size_t>(id)]; n.value->isDrawn)
                    angles.push_back(std::atan2(n.position->y - v->position->y, n.position->x - v->position->x));
            if (angles.size() < 3) continue;
            std::sort(angles.begin(), angles.end());
            double widest = angles.front() + 2 * std::numbers::pi - angles.back();
            for (std::size_t k = 1; k < angles.size(); ++k) widest = std::max(widest, angles[k] - angles[k - 1]);
            if (widest >= 175 * std::numbers::pi / 180) out << "stereocentre " << v->id << " straight\n";
        }
        // A bond is painted between the discs its atoms' labels clear; its own label's glyphs
        // on cleared ground (the symbol, a mass number) it does not strike.
        std::map<std::int64_t, testing::PaintedLabel> labelOf;
        for (auto& label : paintedLabels(model)) labelOf[label.vertex] = label;
        for (const auto& e : model.graph->edges) {
            const Vertex& a = *vertices[static_cast<std::size_t>(e->sourceID)];
            const Vertex& b = *vertices[static_cast<std::size_t>(e->targetID)];
            if (e->bondType == Bond::noBond || !a.value->isDrawn || !b.value->isDrawn) continue;
            const Vector2 p = *a.position, q = *b.position;
            const double length = p.distance(q);
            if (length == 0) continue;
            const auto disc = [&](std::int64_t id) {
                const auto found = labelOf.find(id);
                return found == labelOf.end() ? 0.0 : found->second.disc / length;
            };
            const double from = disc(a.id), to = 1 - disc(b.id);
            if (from >= to) continue;
            for (const auto& [id, label] : labelOf)
                for (const auto& [text, box] : label.runs) {
                    if (box.width < 1 || box.height < 1) continue;
                    const Vector2 middle{box.x + box.width / 2, box.y + box.height / 2};
                    if ((id == a.id || id == b.id) && !isCharge(text) &&
                        std::any_of(label.cleared.begin(), label.cleared.end(),
                                    [&](const auto& c) { return middle.distance(c.first) < c.second; }))
                        continue;
                    if (strikes(p, q, from, to, box))
                        out << "bond " << a.id << "-" << b.id << " through " << text << " of " << label.text << "\n";
                }
        }
    }
    // A carbon stereocentre reads as any carbon: labelled only for a charge, an isotope or a
    // triple bond.
    for (const auto& v : vertices) {
        const Atom& atom = *v->value;
        if (!atom.isStereoCenter || !isCarbon(atom) || !model.shownLabel(*v)) continue;
        if (atom.bracket->charge.value_or(0) == 0 && !atom.bracket->isotope && !atom.drawExplicit &&
            atom.hiddenIsotopicHydrogens.empty() && v->neighbours.size() > 1)
            out << "labelled carbon stereocentre " << v->id << "\n";
    }
    // The hydrogens a bracket gives its atom are drawn once: in the label, or as atoms.
    for (const auto& v : vertices) {
        const Atom& atom = *v->value;
        if (!atom.bracket || atom.effectiveElement() == Element::H || !atom.isDrawn) continue;
        std::int64_t drawnAtoms = 0, written = 0;
        for (const auto id : model.bondedNeighbours(*v)) {
            const Atom& n = *vertices[static_cast<std::size_t>(id)]->value;
            if (n.effectiveElement() != Element::H) continue;
            written += n.bracket.has_value(); // a hydrogen atom of the text
            drawnAtoms += n.isDrawn;
        }
        std::int64_t inLabel = 0;
        if (const auto label = model.shownLabel(*v)) {
            inLabel = std::max<std::int64_t>(0, label->hydrogens);
            for (const auto& [mass, count] : label->isotopicHydrogens) inLabel += count;
        }
        const std::int64_t given = atom.bracket->hcount.value_or(0) + written;
        // An unlabelled carbon shows its hydrogens by its bonds, as any skeleton carbon.
        if (model.shownLabel(*v) ? inLabel + drawnAtoms != given : inLabel + drawnAtoms > given)
            out << "atom " << v->id << ": " << given << " hydrogens drawn " << inLabel << " + " << drawnAtoms << "\n";
    }
    // No two labels' glyphs overlap, nor a charge set apart the glyphs of its own label; the
    // parts of a salt and their labels stand apart.
    const auto labels = paintedLabels(model);
    for (const auto& label : labels)
        for (const auto& [sign, signBox] : label.runs)
            if (sign.find_first_of("+-") != std::string::npos && sign.find_first_not_of("0123456789+-") == std::string::npos)
                for (const auto& [text, box] : label.runs)
                    if (&text != &sign && text.find_first_not_of("0123456789+-") != std::string::npos && overlap(signBox, box))
                        out << sign << " over " << text << " in " << label.text << "\n";
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            if (overlap(labels[i].box, labels[j].box)) out << labels[i].text << " over " << labels[j].text << "\n";
    const auto parts = model.fragments();
    if (parts.size() > 1) {
        std::map<std::int64_t, DrawingRect> labelBox;
        for (const auto& label : labels) labelBox[label.vertex] = label.box;
        std::vector<DrawingRect> extents;
        for (const auto& part : parts) {
            double minX = 1e10, minY = 1e10, maxX = -1e10, maxY = -1e10;
            for (const auto id : part) {
                const Vertex& v = *vertices[static_cast<std::size_t>(id)];
                if (!v.value->isDrawn) continue;
                DrawingRect box{v.position->x, v.position->y, 0, 0};
                if (const auto found = labelBox.find(id); found != labelBox.end()) box = found->second;
                minX = std::min({minX, box.x, v.position->x});
                minY = std::min({minY, box.y, v.position->y});
                maxX = std::max({maxX, box.x + box.width, v.position->x});
                maxY = std::max({maxY, box.y + box.height, v.position->y});
            }
            if (minX <= maxX) extents.push_back({minX, minY, maxX - minX, maxY - minY});
        }
        for (std::size_t i = 0; i < extents.size(); ++i)
            for (std::size_t j = i + 1; j < extents.size(); ++j)
                if (overlap(extents[i], extents[j])) out << "parts " << i << " and " << j << " touch\n";
    }
    return out.str();
}

TEST(PaintedLabelTests, DrawingsOfTheRdkitDataSetsAsAChemistReadsThem) {
    const auto texts = rdkitDataTexts();
    if (texts.empty()) GTEST_SKIP() << "rdkit-data is not installed";
    // A sample: one text in three with the hydrogens hidden, the next with them shown (the
    // comparison script draws them all both ways).
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (k % 3 != 2) {
            const auto& text = texts[k];
            const bool hydrogensShown = k % 3 == 1;
            const auto model = viewed(text, hydrogensShown);
            if (model->smilesAlert) continue;
            const auto found = faults(*model);
            EXPECT_TRUE(found.empty()) << text << (hydrogensShown ? " (hydrogens shown)" : "") << "\n" << found;
        }
}

TEST(PaintedLabelTests, HandPickedDrawingsAsAChemistReadsThem) {
    // Stereocentres with their hydrogen hidden, drawn on a ring fusion, or shown; salts whose
    // labels once ran into each other; non-bonded labels of one molecule.
    for (const char* text :
         {"N[C@@H](C)C(=O)O", "C1C[C@@]2(C=C[C@H]1C[C@@H]2NCC#N)O",
          "O=C1C[C@H]2OCC=C3CN4CC[C@]56[C@@H]4C[C@@H]3[C@@H]2[C@@H]5N1c1ccccc16", // strychnine
          "CC(=O)[O-].[Na+]", "N[Co+3](N)(N)(N)(N)N.Cl[Hg](Cl)Cl", "O.O.O.O.O.[O-]S(=O)(=O)[O-].[Cu+2]",
          "[NH4+].[NH4+].[O-]S(=O)(=O)[O-]", "CCC(CO)(CO)CO", "[2H][C@@H](C)O",
          // Metals whose ligands crowd them: four pyridines round a zinc, chelate rings round
          // cobalt, vanadyl and an eight-coordinate thorium, a hydrogen-bearing charged donor.
          "CC1=[N+](C=CC=C1)[Zn++]([N+]2=C(C)C=CC=C2)([N+]3=C(C)C=CC=C3)[N+]4=C(C)C=CC=C4.SC#N",
          "SC#N.Cl[Co++]12(NCCN1)(NCCN2)[SH+]C#N", "[O-][N+]([O-])=O.[O-][N+](=O)[Co+]12(NCCN1)(NCCN2)[N+]([O-])=O",
          "CC1=[O+][V]2(=O)([O+]=C(C)C1)[O+]=C(C)CC(=[O+]2)C",
          "CC1=[O+][Th]234([O+]=C(C)C1)([O+]=C(C)CC(=[O+]2)C)([O+]=C(C)CC(=[O+]3)C)[O+]=C(C)CC(=[O+]4)C",
          "O1C2=CC=CC3=CC=C[N+](=C23)[Hg]14OC5=CC=CC6=CC=C[N+]4=C56",
          // A stereocentre's drawn hydrogen in the narrow gap next to an NH.
          "N[C@H]1C[C@H]2[C@H](N[C@H]3CCC[C@@H](Br)C3)NCN[C@@H]2CN1",
          "CCN(CC)CCCC(C)N[C@@H]1[C@@H](OC(=O)c2ccc(C)cc2)[C@H](C)Nc3ccccc13"})
        for (const bool hydrogensShown : {false, true}) {
            SCOPED_TRACE(text);
            const auto model = viewed(text, hydrogensShown);
            ASSERT_FALSE(model->smilesAlert);
            EXPECT_EQ(faults(*model), "") << hydrogensShown;
        }
    // No bond through a label or a charge, no stereocentre drawn straight: one behind its
    // written hydrogen, a cobalt complex whose NH⁺ changes sides, labels with a mass number and
    // halide complex ions; an NH₂ beside a tert-butyl group, two S=O oxygens placed close, an
    // ortho NH₂ of a biaryl, a stereocentre between a chain and an alkyne, a PH whose hydrogen
    // stands above it once an oxygen turns, the one label of a drawing (an NH⁺ in its ring), a
    // carboxamide that turns and is written the other way round; an NH on an adamantane
    // bridgehead that the cage's flat drawing puts in its middle; labels whose bonds pass
    // between their glyphs (an NH⁺ in a ring with its charge set apart, the NH⁺ of a tropane
    // cage, a COOH between three phenyl rings, the NH labels round a cobalt).
    for (const char* text : {"[H][C@@](F)(Cl)Br", "N[C@@H](C)C(=O)O", "SC#N.Cl[Co++]12(NCCN1)(NCCN2)[NH+]=C=S",
                             "[13CH3]C(=O)O", "F[B-](F)(F)F", "Cl[Sb-3](Cl)(Cl)(Cl)(Cl)Cl",
                             "CC(C)(C)O[Si](N)(N)OC(C)(C)C", "[Li+].[C-](C(F)(F)F)(F)S(=O)(=O)OF",
                             "Nc1ncccc1c2cc(Cl)ccc2Oc3cc(F)c(cc3Cl)S(=O)(=O)Nc4ncns4",
                             "OP(=O)C1=CC=CC=C1", "CC[NH+]1CCC(=C2c3ccccc3CCc3ccccc32)C1C",
                             "COc1cc[nH]c1/C=C1\\C(=O)Nc2ccc([N+](=O)[O-])c(N3CCC[C@H](C(N)=O)C3)c21",
                             "C#C/C=C\\CCCCCCCCCCCCCC/C=C\\CCCC/C=C\\CCCCC#CC(=O)C#CCCCCCC/C=C/[C@H](O)C#C",
                             "N(C21CC3CC(C1)CC(C2)C3)CCO", "c1cc2c(cc1C[NH+]1COc3cc4c(cc3C1)OCO4)OCO2",
                             "C[NH+]1C2CCC1CC(OC(=O)c1c[nH]c3ccccc13)C2", "OC(=O)C(c1ccccc1)(c1ccccc1)c1ccccc1",
                             "C1CN[Co]23(N1)(NCCN2)NCCN3"})
        for (const bool hydrogensShown : {false, true}) {
            SCOPED_TRACE(text);
            const auto model = viewed(text, hydrogensShown);
            ASSERT_FALSE(model->smilesAlert);
            EXPECT_EQ(faults(*model, true), "") << hydrogensShown;
        }
}

TEST(PaintedLabelTests, ACageStereocentreIsNotDrawnStraight) {
    // The force layout draws two ring bonds of the cage straight through one of its centres.
    const char* text = "C=C1C(=O)[C@@]23C(=O)[C@@H](O)[C@@H]4C(C)(C)[C@@H]5OC[C@]4(C(=O)/C5=C\\O)[C@@H]2CC[C@@H]1[C@H]3O";
    for (const bool hydrogensShown : {false, true}) {
        const auto model = viewed(text, hydrogensShown);
        ASSERT_FALSE(model->smilesAlert);
        EXPECT_EQ(faults(*model, true).find("straight"), std::string::npos) << hydrogensShown << "\n" << faults(*model, true);
    }
}

TEST(PaintedLabelTests, AChargeStandsClearOfItsAtomsBonds) {
    // P+ with four bonds, one of them up and to the right where "+" follows the symbol.
    for (const char* text : {"CCO[P+](C(C(C)(C)C)[NH+](C(C)(C)C)[O-])([O-])OCC", "C[N+](C)(C)C", "C[P+](C)(C)C",
                             "c1cc[n+](C)cc1"}) {
        SCOPED_TRACE(text);
        const auto model = viewed(text);
        const auto& vertices = model->graph->vertices;
        for (const auto& label : paintedLabels(*model)) {
            const Vertex& v = *vertices[static_cast<std::size_t>(label.vertex)];
            if (!v.value->bracket || v.value->bracket->charge.value_or(0) == 0) continue;
            const auto sign = std::find_if(label.runs.begin(), label.runs.end(),
                                           [](const auto& run) { return run.first == "+" || run.first == "-"; });
            ASSERT_NE(sign, label.runs.end()) << label.text;
            const DrawingRect& box = sign->second;
            for (const auto id : model->bondedNeighbours(v)) {
                // The bond as painted: from the disc the label clears to the neighbour, sampled
                // along its length.
                const Vector2 a = *v.position, b = *vertices[static_cast<std::size_t>(id)]->position;
                for (int k = 18; k <= 60; ++k) {
                    const Vector2 p = a + (b - a) * (k / 60.0);
                    const bool inside = p.x > box.x && p.x < box.x + box.width && p.y > box.y && p.y < box.y + box.height;
                    EXPECT_FALSE(inside) << label.text << " struck by the bond to " << id;
                    if (inside) break;
                }
            }
        }
    }
}

} // namespace
} // namespace smilesdrawer
