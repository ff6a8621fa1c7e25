// The whole structure drawing as the SMILES view runs it at every keystroke on the GUI thread:
// parse, ring set-up, placement, overlap resolution, stereocentres, condensed groups,
// orientation, then bounds, fit and one drawing into a canvas that only counts the strokes.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchTexts.hpp"
#include "SmilesDrawer/Drawing/Canvas.hpp"
#include "SmilesDrawer/Drawing/DrawerModel.hpp"

namespace {

using namespace smilesdrawer;
using namespace smilesdrawer::bench;

// Paints nothing and counts drawing calls, so the timing holds the drawer's own work and no
// rasteriser's. The text measures must still give plausible sizes, because the same canvas is
// handed to the bounds and fit steps before anything is drawn.
class CountingCanvas : public Canvas {
public:
    std::size_t strokes = 0;
    double width(std::string_view text, LabelFont font) const override {
        // A fixed advance per byte needs no font lookup: "NH2" is 21 wide in the large font and 15
        // in any other.
        return static_cast<double>(text.size()) * (font == LabelFont::large ? 7.0 : 5.0);
    }
    void scale(double) override {}
    void clearLine(const Vector2&, const Vector2&, double) override { ++strokes; }
    void strokeGradientLine(const Vector2&, const Vector2&, double, bool, ThemeColor, ThemeColor) override { ++strokes; }
    void fillRadialGradientPolygon(const std::vector<Vector2>&, const Vector2&, double, ThemeColor, ThemeColor) override {
        ++strokes;
    }
    void strokeSegments(const std::vector<std::pair<Vector2, Vector2>>& s, double, ThemeColor) override {
        // A batch counts once per segment, so ten segments in one call weigh the same as ten
        // single lines.
        strokes += s.size();
    }
    void fillDisc(const Vector2&, double, ThemeColor) override { ++strokes; }
    void clearDisc(const Vector2&, double) override { ++strokes; }
    void strokeCircle(const Vector2&, double, double, ThemeColor) override { ++strokes; }
    TextSize measure(const AttributedText& line) const override {
        double w = 0;
        // Runs lie side by side, so their widths add up: two large characters and one small give
        // 14 + 5 = 19. The height stays 10 whatever the fonts.
        for (const auto& run : line) w += width(run.text, run.font);
        return {w, 10};
    }
    void drawText(const AttributedText&, const Vector2&) override { ++strokes; }
    void drawDebugText(const std::string&, const Vector2&, ThemeColor) override { ++strokes; }
};

void drawing(benchmark::State& state, const std::string& smiles) {
    std::size_t atoms = 0;
    for (auto _ : state) {
        // A new model in each iteration, so every pass pays for the full parse and layout and
        // reuses nothing from the last.
        DrawerModel model;
        model.buildGraph(smiles);
        model.layOut();
        CountingCanvas canvas;
        // Drawing depends on the fit succeeding; if it returns false, the iteration ends without
        // the edge and vertex passes and its time covers less work.
        if (model.canvasWrapper.fit(model.drawingBounds(canvas), 600, 300, canvas)) {
            model.drawEdges(canvas, false);
            model.drawVertices(canvas, false);
        }
        // Copied out here because the model and its graph end with the iteration, while the
        // counter is set after the loop.
        atoms = model.graph->vertices.size();
        benchmark::DoNotOptimize(canvas.strokes);
    }
    state.counters["atoms"] = static_cast<double>(atoms);
}

BENCHMARK_CAPTURE(drawing, benzene, std::string("c1ccccc1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, caffeine, std::string("CN1C=NC2=C1C(=O)N(C(=O)N2C)C"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, cholesterol, std::string("C[C@H](CCCC(C)C)[C@H]1CC[C@@H]2[C@@]1(CC[C@H]3[C@H]2CC=C4[C@@]3(CC[C@@H](C4)O)C)C"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, norbornane, std::string("C1CC2CCC1C2"))->Unit(benchmark::kMillisecond);
// The text is built before the timed loop starts, so its concatenation isn't measured.
BENCHMARK_CAPTURE(drawing, peptide100, peptide())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawing, C60, molecules().at("C60"))->Unit(benchmark::kMillisecond);

} // namespace
