// The harnesses of the platform decoders, LeCroy traces, service records and SMILES texts.

#include "Harnesses.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "../tests/SmilesDrawer/Graph/GraphTestSupport.hpp"
#include "HarnessSupport.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Archiving/MeasurementArchiving.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/TextSegmentation.hpp"
#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Parsing/Parser.hpp"
#include "SmilesDrawer/Rings/SSSR.hpp"
#include "Support/LecroyImport.hpp"
#include "Support/NSColorPlot.hpp"
#include "ZorvikModels/Events/ZorvikEventDTO.hpp"
#include "ZorvikModels/Events/ZorvikOrbitDTO.hpp"
#include "ZorvikModels/Events/ZorvikWaveformDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikPacketDTO.hpp"
#include "ZorvikModels/Service/AccessTokenDTO.hpp"
#include "ZorvikModels/Ykt/YktEventDTO.hpp"

namespace fuzz {

using namespace detail;

bool binaryPlist(const std::uint8_t* data, std::size_t size) {
    const auto value = plistOf(data, size);
    if (!value) return false;
    // What was read must be written and read back to the same bytes.
    const platform::Data written = value->toBinary();
    if (platform::PlistValue::fromBytes(written).toBinary() != written)
        throw std::logic_error("a property list does not survive writing and reading back");
    return true;
}

bool keyedArchive(const std::uint8_t* data, std::size_t size) {
    platform::registerMeasurementArchiveClasses();
    const platform::Data bytes = bytesOf(data, size);
    bool decoded = false;
    try {
        platform::KeyedUnarchiver unarchiver(bytes, false);
        (void)unarchiver.decodeObject("root");
        decoded = true;
    } catch (const platform::ArchiveError&) {
    } catch (const platform::DecodingError&) {
    }
    try {
        (void)platform::unarchivedMeasurement<platform::UnitLength>(bytes);
    } catch (const platform::ArchiveError&) {
    }
    // The colour reader reports every failure as nothing (and logs it).
    (void)support::nscolor::unarchived(bytes);
    quietLogs();
    return decoded;
}

bool zlib(const std::uint8_t* data, std::size_t size) {
    return decompress(data, size, platform::CompressionAlgorithm::zlib);
}

bool lz4(const std::uint8_t* data, std::size_t size) {
    return decompress(data, size, platform::CompressionAlgorithm::lz4);
}

bool lzma(const std::uint8_t* data, std::size_t size) {
    return decompress(data, size, platform::CompressionAlgorithm::lzma);
}

bool lzfse(const std::uint8_t* data, std::size_t size) {
    return decompress(data, size, platform::CompressionAlgorithm::lzfse);
}

bool lecroyTrace(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file;
    const auto& path = file.write(data, size);
    try {
        (void)support::LecroyImport{}.convert(path, false);
        return true;
    } catch (const support::LecroyError&) {
        return false;
    }
}

bool serviceRecords(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool decoded = false;
    decoded |= decodeRecord<zorvikmodels::ZorvikEventDTO>(text);
    decoded |= decodeRecord<zorvikmodels::ZorvikWaveformDTO>(text);
    decoded |= decodeRecord<zorvikmodels::ZorvikPacketDTO>(text);
    decoded |= decodeRecord<zorvikmodels::ZorvikOrbitDTO>(text);
    decoded |= decodeRecord<zorvikmodels::YktEventDTO>(text);
    decoded |= decodeRecord<zorvikmodels::AccessTokenDTO>(text);
    return decoded;
}


bool smilesParser(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The structure view refuses longer texts before parsing; that bounds the parser's recursion.
    const std::size_t characters = platform::userPerceivedCharacters(text).size();
    if (characters > 2000) return false;
    std::shared_ptr<smilesdrawer::Node> root;
    try {
        root = smilesdrawer::Parser().parse(text);
    } catch (const smilesdrawer::ParserError&) {
        quietLogs();
        return false;
    }
    if (!root) {
        if (!text.empty()) throw std::logic_error("a SMILES text that is not empty gave no tree");
        return true;
    }
    // A tree that was read whole numbers its atoms 1 … n, each once, and pairs its ring bonds:
    // each names a partner other than its own atom, which names it back.
    std::vector<std::int64_t> ids;
    std::map<std::int64_t, std::vector<std::int64_t>> partners;
    std::vector<const smilesdrawer::Node*> pending{root.get()};
    while (!pending.empty()) {
        const smilesdrawer::Node* node = pending.back();
        pending.pop_back();
        ids.push_back(node->id);
        if (node->ringClosurePartners.size() != node->ringbonds.size())
            throw std::logic_error("a ring bond of a SMILES tree has no partner");
        partners[node->id] = node->ringClosurePartners;
        if (node->next) pending.push_back(node->next.get());
        for (const auto& branch : node->branches) pending.push_back(branch.get());
    }
    for (const auto& [atom, others] : partners)
        for (const auto other : others) {
            const auto& back = partners[other];
            if (other == atom || std::count(back.begin(), back.end(), atom) != 1)
                throw std::logic_error("the ring bonds of a SMILES tree are not paired");
        }
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != static_cast<std::int64_t>(i) + 1) throw std::logic_error("the atoms of a SMILES tree are misnumbered");
    (void)root->description();

    // The graph with its ring closures, its bridges and its rings. Ring perception grows with the
    // fourth power of a ring system (seconds at 270 fused ring atoms, see the benchmark), so it
    // runs on the texts where one input stays well below a second.
    const auto graph = smilesdrawer::testing::graphOf(text);
    (void)graph->findBridges();
    if (characters <= 200) {
        const auto rings = smilesdrawer::SSSR::rings(*graph, false);
        if (!rings) throw std::logic_error("a SMILES graph with atoms gave no ring list");
        for (const auto& ring : *rings)
            for (const auto vertex : ring)
                if (vertex < 0 || static_cast<std::size_t>(vertex) >= graph->vertices.size())
                    throw std::logic_error("a ring names a vertex outside the graph");

        // The whole drawing as the structure view runs it: layout, bounds, fit, bonds and atoms
        // (with the debug texts) into a canvas that draws nothing. The spring layout of a bridged
        // system grows with the square of its atoms times a bounded number of steps each: texts
        // of up to 100 characters keep one input well below a second under the sanitizers.
        if (characters > 100) return true;
        struct NullCanvas : smilesdrawer::Canvas {
            double width(std::string_view text, smilesdrawer::LabelFont) const override {
                return 7.0 * static_cast<double>(text.size());
            }
            void scale(double) override {}
            void clearLine(const smilesdrawer::Vector2&, const smilesdrawer::Vector2&, double) override {}
            void strokeGradientLine(const smilesdrawer::Vector2&, const smilesdrawer::Vector2&, double, bool,
                                    smilesdrawer::ThemeColor, smilesdrawer::ThemeColor) override {}
            void fillRadialGradientPolygon(const std::vector<smilesdrawer::Vector2>&, const smilesdrawer::Vector2&,
                                           double, smilesdrawer::ThemeColor, smilesdrawer::ThemeColor) override {}
            void strokeSegments(const std::vector<std::pair<smilesdrawer::Vector2, smilesdrawer::Vector2>>&, double,
                                smilesdrawer::ThemeColor) override {}
            void fillDisc(const smilesdrawer::Vector2&, double, smilesdrawer::ThemeColor) override {}
            void clearDisc(const smilesdrawer::Vector2&, double) override {}
            void strokeCircle(const smilesdrawer::Vector2&, double, double, smilesdrawer::ThemeColor) override {}
            smilesdrawer::TextSize measure(const smilesdrawer::AttributedText& line) const override {
                double w = 0;
                for (const auto& run : line) w += width(run.text, run.font);
                return {w, 10};
            }
            void drawText(const smilesdrawer::AttributedText&, const smilesdrawer::Vector2&) override {}
            void drawDebugText(const std::string&, const smilesdrawer::Vector2&, smilesdrawer::ThemeColor) override {}
        };
        smilesdrawer::DrawerModel model;
        model.buildGraph(text);
        model.layOut();
        const auto& vertices = model.graph->vertices;
        for (const auto& v : vertices)
            if (!std::isfinite(v->position->x) || !std::isfinite(v->position->y))
                throw std::logic_error("a SMILES drawing places an atom at a place that is no number");
        // Every drawn atom at a place of its own: within a twentieth of a bond one hides another.
        for (std::size_t i = 0; i < vertices.size(); ++i)
            for (std::size_t j = i + 1; j < vertices.size(); ++j)
                if (vertices[i]->value->isDrawn && vertices[j]->value->isDrawn &&
                    vertices[i]->position->distance(*vertices[j]->position) < model.options.bondLength / 20)
                    throw std::logic_error("a SMILES drawing places two atoms on one point");
        NullCanvas canvas;
        if (model.canvasWrapper.fit(model.drawingBounds(canvas), 600, 300, canvas)) {
            model.canvasWrapper.drawDebugFrame(canvas);
            model.drawEdges(canvas, true);
            model.drawVertices(canvas, true);
        }
    }
    return true;
}

} // namespace fuzz
