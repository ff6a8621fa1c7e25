// The SMILES view at a keystroke on the GUI thread: reload (parse and layout) and one paint of
// 600 × 300 into an offscreen image through the QPainter canvas. Drawn molecules, and the
// slowest texts of up to 2,000 characters built from chains and from fused rings.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <string>

#include "../../tests/SmilesDrawer/Qt/QtTestSupport.hpp"
#include "BenchTexts.hpp"
#include "SmilesDrawer/Drawing/SmilesView.hpp"
#include "SmilesDrawer/Qt/PainterCanvas.hpp"

namespace {

using namespace smilesdrawer;
using namespace smilesdrawer::bench;

/// Branched chains crowd themselves: every carbon carries two methyls.
std::string crowdedChain(std::size_t length) {
    std::string text;
    while (text.size() + 7 <= length) text += "CC(C)(C)";
    return text;
}

void reloadAndPaint(benchmark::State& state, const std::string& smiles) {
    smilesdrawer::testing::application();
    const SmilesEnvironment environment;
    std::size_t atoms = 0;
    for (auto _ : state) {
        DrawerModel model;
        reloadSmiles(model, environment, smiles);
        QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintMolecule(model, environment, painter, 600, 300);
        painter.end();
        atoms = model.graph->vertices.size();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["atoms"] = static_cast<double>(atoms);
    state.counters["characters"] = static_cast<double>(smiles.size());
}

const bool registered = [] {
    const auto add = [](const std::string& name, const std::string& smiles) {
        benchmark::RegisterBenchmark(("SmilesView/" + name).c_str(), reloadAndPaint, smiles)
            ->Unit(benchmark::kMillisecond);
    };
    add("caffeine", "CN1C=NC2=C1C(=O)N(C(=O)N2C)C");
    for (const char* name : {"cholesterol", "coronene", "C60"}) add(name, molecules().at(name));
    add("chain2000", chain(2000));
    add("crowdedChain2000", crowdedChain(2000));
    // Ring perception of fused rings grows with about the fourth power of the ring system: 400
    // characters take seconds, 2,000 are out of reach (see RingPerception/phenacene).
    for (const std::size_t length : {100, 200}) add("phenacene" + std::to_string(length), phenacene(length));
    return true;
}();

} // namespace
