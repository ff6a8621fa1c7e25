#include "Harnesses.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <spdlog/spdlog.h>
#include <sys/mman.h>
#include <unistd.h>

#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/References/ReferenceLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "Instruments/Tables/FloatArray.hpp"
#include "Instruments/Tables/UUIDArray.hpp"
#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Archiving/MeasurementArchiving.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Coding/JSONCoding.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Compression/Compression.hpp"
#include "Platform/Foundation/TextSegmentation.hpp"
#include "../tests/SmilesDrawer/Graph/GraphTestSupport.hpp"
#include "SmilesDrawer/Drawing/DrawerModel.hpp"
#include "SmilesDrawer/Parsing/Parser.hpp"
#include "SmilesDrawer/Rings/SSSR.hpp"
#include "Spice/SensitiveAreaTable.hpp"
#include "Spice/Spice.hpp"
#include "Spice/Toolkit/CK/Ck.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/SPK/Chebyshev.hpp"
#include "Spice/Toolkit/SPK/SpkSegments.hpp"
#include "Support/LecroyImport.hpp"
#include "Support/NSColorPlot.hpp"
#include "Waveforms/ArchiveClasses.hpp"
#include "Waveforms/Legacy/WaveformObjc.hpp"
#include "Waveforms/ConversionTable.hpp"
#include "Velorametrics/Import/H5Import.hpp"
#include "Waveforms/ConversionTableSupport.hpp"
#include "Waveforms/Record/Waveform.hpp"
#include "ZorvikModels/Service/AccessTokenDTO.hpp"
#include "ZorvikModels/Ykt/YktEventDTO.hpp"
#include "ZorvikModels/Events/ZorvikEventDTO.hpp"
#include "ZorvikModels/Events/ZorvikOrbitDTO.hpp"
#include "ZorvikModels/Instruments/ZorvikPacketDTO.hpp"
#include "ZorvikModels/Events/ZorvikWaveformDTO.hpp"

namespace fuzz {

namespace {

platform::Data bytesOf(const std::uint8_t* data, std::size_t size) { return platform::Data(data, data + size); }

// Readers that log refused input would flood the output over thousands of inputs; their loggers
// come into being on first use and set their own level, so each is turned off after a run.
void quietLogs() {
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->set_level(spdlog::level::off); });
}

// Enough for every seed; a stream that claims more is refused quickly instead of filling memory.
constexpr std::size_t maximumDecompressedSize = std::size_t(1) << 24;

bool decompress(const std::uint8_t* data, std::size_t size, platform::CompressionAlgorithm algorithm) {
    try {
        (void)platform::decompressedData(bytesOf(data, size), algorithm, maximumDecompressedSize);
        return true;
    } catch (const platform::CompressionError&) {
        return false;
    }
}

template <typename Record> bool decodeRecord(std::string_view text) {
    std::optional<Record> record;
    try {
        record = platform::JSONDecoder().decode<Record>(text);
    } catch (const platform::DecodingError&) {
        return false;
    }
    // What was read must be writable again.
    (void)platform::JSONEncoder().encode(*record);
    return true;
}

/// An in-memory file that holds the current input of the LeCroy reader, which reads from paths
/// only. On disk, rewriting one file thousands of times waits for the device at every close.
class ScratchFile {
public:
    ScratchFile() : descriptor_(::memfd_create("velo-fuzz-lecroy", 0)) {
        if (descriptor_ < 0) throw std::runtime_error("cannot create the in-memory scratch file");
        path_ = "/proc/self/fd/" + std::to_string(descriptor_);
    }
    ~ScratchFile() { ::close(descriptor_); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& write(const std::uint8_t* data, std::size_t size) {
        if (::ftruncate(descriptor_, 0) != 0) throw std::runtime_error("cannot empty the scratch file");
        for (std::size_t done = 0; done < size;) {
            const ::ssize_t n = ::pwrite(descriptor_, data + done, size - done, static_cast<::off_t>(done));
            if (n <= 0) throw std::runtime_error("cannot write the scratch file");
            done += static_cast<std::size_t>(n);
        }
        return path_;
    }

private:
    int descriptor_;
    std::filesystem::path path_;
};

// A property list of any format, or nothing when the bytes are none.
std::optional<platform::PlistValue> plistOf(const std::uint8_t* data, std::size_t size) {
    try {
        return platform::PlistValue::fromBytes(bytesOf(data, size));
    } catch (const platform::PlistError&) {
        return std::nullopt;
    }
}

} // namespace

const std::vector<Harness>& harnesses() {
    static const std::vector<Harness> all{
        {"binary-plist", binaryPlist, {"tests/fixtures/Platform"}},
        {"keyed-archive", keyedArchive, {"tests/fixtures/Platform"}},
        {"zlib", zlib, {}},
        {"lz4", lz4, {}},
        {"lzma", lzma, {}},
        {"lzfse", lzfse, {}},
        {"lecroy-trace", lecroyTrace, {}},
        {"service-records", serviceRecords, {"tests/fixtures/zorvik"}},
        {"daf-kernel", dafKernel, {"tests/fixtures/Spice"}},
        {"conversion-table-text", conversionTableText, {}},
        {"conversion-table-file", conversionTableFile, {}},
        {"sensitive-area-text", sensitiveAreaText, {}},
        {"catalog-archive", catalogArchive, {}},
        {"waveform-archive", waveformArchive, {}},
        {"legacy-waveform-archive", legacyWaveformArchive, {}},
        {"instrument-columns", instrumentColumns, {}},
        {"spectrometer-archive", spectrometerArchive, {}},
        {"smiles-parser", smilesParser, {}},
    };
    return all;
}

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

bool dafKernel(const std::uint8_t* data, std::size_t size) {
    namespace tk = spice::toolkit;
    std::shared_ptr<const tk::daf::DafFile> file;
    try {
        file = tk::daf::DafFile::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const tk::daf::DafError&) {
        return false;
    }
    std::lock_guard lock(spice::Spice::cspiceLock());
    for (const auto& s : file->summaries()) {
        if (s.doubles.size() < 2) continue;
        const auto& n = s.integers;
        for (double t : {s.doubles[0], 0.5 * (s.doubles[0] + s.doubles[1]), s.doubles[1]}) {
            if (file->kind() == "SPK" && n.size() >= 6) {
                tk::State state{};
                (void)tk::spk::evaluate({file.get(), s.doubles[0], s.doubles[1], n[0], n[1], n[2], n[3], n[4], n[5], s.name}, t, state);
            } else if (file->kind() == "CK") {
                tk::Mat3 cmat{};
                double clock = 0;
                (void)tk::ck::evaluateSegment(*file, s, t, 10.0, cmat, clock);
            } else if (file->kind() == "PCK" && n.size() >= 5 && n[2] == 2) {
                double angles[3], rates[3];
                try {
                    tk::spk::evaluateChebyshev(*file, n[3], n[4], 3, false, t, angles, rates);
                } catch (const tk::daf::DafError&) {
                }
            }
            tk::reset_c();
        }
    }
    return true;
}

bool conversionTableText(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file;
    const auto& path = file.write(data, size);
    waveforms::ConversionTable table;
    const bool read = table.importTable(path);
    quietLogs();
    return read;
}

bool conversionTableFile(const std::uint8_t* data, std::size_t size) {
    try {
        (void)waveforms::detail::storedTable(bytesOf(data, size));
        return true;
    } catch (const waveforms::ConversionTableError&) {
        return false;
    }
}

bool sensitiveAreaText(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file;
    const auto& path = file.write(data, size);
    spice::SensitiveAreaTable table;
    const bool read = table.importText(path);
    quietLogs();
    return read;
}

// A catalog archive file is read by every catalog kind's reader; a file that is no archive of
// the kind is refused with the catalog error.
bool catalogArchive(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file;
    const auto& path = file.write(data, size);
    bool decoded = false;
    const auto read = [&](auto reader) {
        try {
            decoded = (reader(path) != nullptr) || decoded;
        } catch (const chemistry::TypeCatalogError&) {
        }
    };
    read([](const auto& p) { return chemistry::ClusterTypeLibrary::unarchive(p); });
    read([](const auto& p) { return chemistry::CompositionTypeLibrary::unarchive(p); });
    read([](const auto& p) { return chemistry::LineTypeLibrary::unarchive(p); });
    read([](const auto& p) { return chemistry::Target::unarchive(p); });
    read([](const auto& p) { return chemistry::SpectrumTemplate::unarchive(p); });
    read([](const auto& p) { return chemistry::ReferenceLibrary::unarchive(p); });
    quietLogs();
    return decoded;
}

bool waveformArchive(const std::uint8_t* data, std::size_t size) {
    const auto value = plistOf(data, size);
    if (!value) return false;
    try {
        const waveforms::Waveform waveform = platform::PropertyListDecoder().decode<waveforms::Waveform>(*value);
        // What was read must be writable again.
        (void)platform::PropertyListEncoder().encodeToValue(waveform);
        return true;
    } catch (const platform::DecodingError&) {
        return false;
    }
}

bool legacyWaveformArchive(const std::uint8_t* data, std::size_t size) {
    waveforms::registerArchiveClasses();
    bool decoded = false;
    try {
        const auto object =
            platform::KeyedUnarchiver::unarchivedObject<waveforms::WaveformObjc>(bytesOf(data, size));
        decoded = object != nullptr;
        if (object) (void)object->waveform()->description();
    } catch (const platform::ArchiveError&) {
    }
    quietLogs();
    return decoded;
}

bool instrumentColumns(const std::uint8_t* data, std::size_t size) {
    const platform::Data bytes = bytesOf(data, size);
    bool decoded = false;
    const auto read = [&](auto reader) {
        try {
            (void)reader(bytes);
            decoded = true;
        } catch (const platform::Error&) {
        }
    };
    read([](const platform::Data& b) { return instruments::UUIDArray::fromColumnValue(b); });
    read([](const platform::Data& b) { return instruments::detail::FloatArray::fromColumnValue(b); });
    return decoded;
}

bool spectrometerArchive(const std::uint8_t* data, std::size_t size) {
    try {
        const auto spectrometer = instruments::Spectrometer::unarchiveData(bytesOf(data, size));
        // What was read must be writable again.
        if (spectrometer) (void)platform::PropertyListEncoder().encode(*spectrometer);
        return spectrometer != nullptr;
    } catch (const instruments::SpectrometerError&) {
        return false;
    }
}

bool hdf5DataSet(const std::uint8_t* data, std::size_t size) {
    // The HDF5 library resolves a file's real path, which an in-memory file has not: the input
    // goes to a file in shared memory (or the temporary folder) instead.
    static const std::filesystem::path path = [] {
        const std::filesystem::path shm("/dev/shm");
        const auto folder = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        return folder / ("velo-fuzz-hdf5-" + std::to_string(::getpid()) + ".h5");
    }();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    velorametrics::H5Import importer(path);
    importer.setSpectrometerFamilyLookup([](const platform::UUID&) { return std::optional<std::string>(); });
    // The importer reports every failure, a damaged file included, as its result.
    return std::holds_alternative<velorametrics::H5ImportData>(importer.read());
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
    // A tree that was read whole numbers its atoms 1 … n, each once.
    std::vector<std::int64_t> ids;
    std::vector<const smilesdrawer::Node*> pending{root.get()};
    while (!pending.empty()) {
        const smilesdrawer::Node* node = pending.back();
        pending.pop_back();
        ids.push_back(node->id);
        if (node->next) pending.push_back(node->next.get());
        for (const auto& branch : node->branches) pending.push_back(branch.get());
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
        // (with the debug texts) into a canvas that draws nothing.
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
