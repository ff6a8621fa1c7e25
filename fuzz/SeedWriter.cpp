// Writes the seeds our own writers produce into fuzz/corpus/<decoder>/ (the folder given as the
// only argument): property lists, keyed archives, compressed streams and LeCroy traces. Run it
// again when a writer changes; the real files beside them are kept as they are.

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Chemistry/Database/Catalogs/CompatibilityTable.hpp"
#include "Chemistry/Database/Clusters/ClusterTypeLibraryTable.hpp"
#include "Chemistry/Database/LineTypes/LineTypeLibraryTable.hpp"
#include "Chemistry/Database/ReferenceDatabaseSetUp.hpp"
#include "Chemistry/Info/ChemistryInfo.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/References/ReferenceLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "Instruments/Tables/FloatArray.hpp"
#include "Instruments/Tables/UUIDArray.hpp"
#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Tables/InstrumentTablesSetUp.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Archiving/MeasurementArchiving.hpp"
#include "Platform/Coding/PlistValue.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Coding/PropertyListFiles.hpp"
#include "Platform/Compression/Compression.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Support/NSColorPlot.hpp"
#include "Waveforms/ConversionTable.hpp"
#include "Waveforms/Record/Waveform.hpp"
#include "../tests/Velorametrics/Core/Import/H5FixtureBuilder.hpp"
#include "CompoundDatasets/IsolatedReader.hpp"
#include "Velorametrics/Core/Import/H5Import.hpp"
#include "Velorametrics/Core/Lines/Line.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/VelorametricsDocument.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace {

using platform::Data;

// The root of the seed folders. main sets it from the argument before the first seed function
// runs, and the seed functions only read it.
std::filesystem::path corpus;

// Writes one seed to corpus/decoder/name, for example binary-plist/writer-tree.bplist. The folder
// is created if needed and a file of the same name is replaced; other files in it stay untouched.
// The decoder name has to be the harness's corpus folder, or the replay will not find the seed.
void save(const std::string& decoder, const std::string& name, const Data& bytes) {
    const auto folder = corpus / decoder;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The text's bytes as stored, without a closing zero.
Data textBytes(const std::string& text) { return Data(text.begin(), text.end()); }

// Text that compresses well but not trivially: words of a small vocabulary in pseudo-random order.
Data wordBytes(std::size_t size) {
    static const char* const words[] = {"dust ", "impact ", "spectrum ", "mass ", "line ", "iron ", "42 ", "\n"};
    Data bytes;
    // A fixed start value gives the same bytes in every run, so a rerun does not change the seeds.
    // It also makes a shorter result the beginning of a longer one.
    std::uint32_t state = 12345;
    while (bytes.size() < size) {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
        state = state * 1103515245u + 12345u;
        // The word is chosen from the upper bits because the lowest three would repeat every 8
        // steps. The first state is 3554416254; shifted by 16 it is 54236, and modulo 8 that is 4,
        // so the text starts with "line ".
        const std::string_view word = words[(state >> 16) % 8];
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    // The last word can overshoot the size by up to 8 bytes and is cut here, so the result is
    // exactly as long as asked, even for 0.
    bytes.resize(size);
    return bytes;
}

void plistSeeds() {
    using platform::PlistValue;
    // One value of each kind, with edge cases among them: text beyond ASCII, a negative integer,
    // the largest unsigned 64-bit integer (too large for a signed one), a date with a fraction,
    // and an empty array and dictionary inside a list.
    const PlistValue tree(PlistValue::Dictionary{
        {"text", "Velorametrics ÄÖÜ"},
        {"integer", std::int64_t{-42}},
        {"large", std::uint64_t{18446744073709551615u}},
        {"real", 3.25},
        {"flag", true},
        {"date", platform::Date(700000000.5)},
        {"data", Data{0, 1, 2, 0xFF}},
        {"uid", PlistValue::Uid{7}},
        {"list", PlistValue::Array{1, "two", PlistValue::Array{}, PlistValue::Dictionary{}}}});
    // Both forms are written from the same tree into the same folder, so the decoder gets the
    // binary and the XML spelling of the same values.
    save("binary-plist", "writer-tree.bplist", tree.toBinary());
    save("binary-plist", "writer-tree.xml", textBytes(tree.toXML()));
}

void archiveSeeds() {
    using platform::ArchiveValue;
    // Mixes plain values with ones archived as objects, and puts a null and raw bytes inside an
    // array. The UUID is dereferenced unchecked, so its text has to stay valid.
    const ArchiveValue root(ArchiveValue::Dictionary{
        {"name", "Spectrum"},
        {"count", 3},
        {"values", ArchiveValue::Array{1.5, true, nullptr, Data{1, 2, 3}}},
        {"date", platform::Date(600000000)},
        {"identifier", *platform::UUID::fromString("1B4E28BA-2FA1-11D2-883F-0016D3CCA427")}});
    save("keyed-archive", "writer-dictionary.archive", platform::KeyedArchiver::archivedData(root, false));
    save("keyed-archive", "writer-measurement.archive",
         platform::archivedMeasurement(platform::Measurement<platform::UnitLength>(2.5, platform::UnitLength::kilometers())));
    // A measurement and a color go through their own archiving functions, so the seeds also cover
    // object layouts that the dictionary above does not have.
    save("keyed-archive", "writer-color.archive",
         support::nscolor::archivedData(platform::PlatformColor::sRGB(0.25, 0.5, 0.75, 1.0)));
}

void compressionSeeds() {
    // Inputs from nothing and a single byte up to 20,000 bytes. The "text" entry has a run of 40
    // equal characters and a repeated phrase, which gives the compressors matches to find. "long"
    // begins with the same 3,000 bytes as "words".
    const std::vector<std::pair<std::string, Data>> inputs{
        {"empty", {}},
        {"short", textBytes("a")},
        {"text", textBytes(std::string(40, 'x') + "dust impact spectra, dust impact spectra, dust impact")},
        {"words", wordBytes(3000)},
        {"long", wordBytes(20000)},
    };
    // Four algorithms times five inputs give 20 files.
    for (auto algorithm : {platform::CompressionAlgorithm::zlib, platform::CompressionAlgorithm::lz4,
                           platform::CompressionAlgorithm::lzma, platform::CompressionAlgorithm::lzfse}) {
        // The name serves as corpus folder and as file extension, so it has to equal the harness's
        // name.
        const std::string name(platform::compressionAlgorithmName(algorithm));
        for (const auto& [title, input] : inputs)
            save(name, "writer-" + title + "." + name, platform::compressedData(input, algorithm));
    }
}

// A trace as the scopes write it: an 11-byte prefix, the 346-byte descriptor, a trigger-time
// array of `segments` pairs of doubles, then the samples.
Data trace(std::uint16_t commType, std::uint32_t points, std::uint32_t bytesPerPoint, std::uint32_t segments) {
    // Zero-filled, so descriptor fields not set below read as 0.
    Data file(11 + 346, 0);
    // The text has exactly 11 characters, so it fills the prefix without its closing zero.
    std::memcpy(file.data(), "#9000000000", 11);
    // Offsets count from the start of the descriptor, not of the file. The type of the value
    // decides how many bytes are written: 0.01f writes 4, 12.5 writes 8 and std::uint16_t{1}
    // writes 2. Changing a literal's type therefore changes the layout and can overwrite the next
    // field. The bytes are in this machine's order.
    const auto set = [&](std::size_t at, const auto& value) { std::memcpy(file.data() + 11 + at, &value, sizeof value); };
    std::memcpy(file.data() + 11, "WAVEDESC", 8);
    // The 10 characters are copied without a closing zero; the zero fill behind them ends the
    // name.
    std::memcpy(file.data() + 11 + 16, "LECROY_2_3", 10);
    set(32, commType);
    set(34, std::uint16_t{1});
    set(36, std::uint32_t{346});
    set(48, std::uint32_t{16 * (segments > 1 ? segments : 0)});
    set(60, points * bytesPerPoint);
    set(116, points);
    set(144, segments);
    set(156, 0.01f);
    set(160, 0.5f);
    set(164, 1.27f);
    set(168, -1.28f);
    set(176, 1e-9f);
    set(180, -2e-7);
    set(296, 12.5);
    const std::uint8_t clock[] = {30, 12, 14, 11};
    // Fills offsets 304 to 307, directly before the 16-bit value at 308.
    std::memcpy(file.data() + 11 + 304, clock, sizeof clock);
    set(308, std::uint16_t{2022});
    set(326, std::uint16_t{2});
    set(328, 1.0f);
    // Has to match the size written at offset 48: three segments take 48 bytes, a single segment
    // has no array at all.
    file.resize(file.size() + 16 * (segments > 1 ? segments : 0), 0);
    // Writes as many bytes as offset 60 announces. The pattern is 0, 37, 74 and so on, wrapping at
    // 256, so the eighth byte is 259 - 256 = 3. As 37 is odd, 256 different values pass before it
    // repeats.
    for (std::uint32_t i = 0; i < points * bytesPerPoint; ++i) file.push_back(static_cast<std::uint8_t>(i * 37));
    return file;
}

void lecroySeeds() {
    save("lecroy-trace", "writer-int16.trc", trace(1, 24, 2, 1));
    save("lecroy-trace", "writer-int8.trc", trace(0, 32, 1, 1));
    // The first argument is the same as for the 8-bit trace, but with 4 bytes per point: 8 points
    // make 32 sample bytes.
    save("lecroy-trace", "writer-float.trc", trace(0, 8, 4, 1));
    // Three segments: 357 bytes of prefix and descriptor, 48 of trigger times and 24 samples, 429
    // bytes in total.
    save("lecroy-trace", "writer-sequence.trc", trace(0, 24, 1, 3));
    Data headerOnly = trace(1, 400, 2, 1);
    // Cuts off the samples but keeps the descriptor, which still announces 400 points of 2 bytes.
    // The reader meets a length of 800 bytes with nothing behind it.
    headerOnly.resize(11 + 346);
    save("lecroy-trace", "writer-header-only.trc", headerOnly);
}

// Kernels of every segment type the readers take, small, in both byte orders.
void dafSeeds() {
    using spice::toolkit::daf::DafWriter;
    // The writer returns its file as a string, while save() takes Data.
    const auto bytes = [](const DafWriter& w) {
        const std::string b = w.bytes();
        return Data(b.begin(), b.end());
    };
    for (bool big : {false, true}) {
        const std::string order = big ? "big" : "little";
        // Two doubles and six integers per segment summary. The arrays below pass only four
        // integers; the last two, the addresses of the segment's data, come from the writer. The
        // harness needs all six before it evaluates an SPK segment.
        DafWriter spk("DAF/SPK", 2, 6, "SEED", big);
        // The fourth integer is the segment type, here 2. The data is one record of 8 numbers
        // (middle 5, half length 5, two coefficients per axis), then start 0, length 10, record
        // size 8 and record count 1. At time 10 the x value is 1 + 0.1 = 1.1, at time 0 it is 0.9.
        spk.addArray({0, 10}, {-1, 0, 1, 2}, "T2", {5, 5, 1, 0.1, 2, 0.2, 3, 0.3, 0, 10, 8, 1});
        // Type 3 has coefficients for the velocity too: 2 + 6 * 2 = 14 numbers in the record,
        // which the 14 near the end has to match.
        spk.addArray({0, 10}, {-2, 0, 1, 3}, "T3", {5, 5, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 0, 10, 14, 1});
        // Two states of six numbers, then their times 0 and 10; the last number is the count of
        // states. Type 5 below ends with such a count as well.
        spk.addArray({0, 10}, {-3, 0, 1, 13}, "T13", {1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 7, 0, 10, 1, 2});
        spk.addArray({0, 10}, {-4, 0, 1, 5}, "T5", {7000, 0, 0, 0, 7.5, 0, 7000, 10, 0, 0, 7.5, 0, 0, 10, 398600, 2});
        save("daf-kernel", "writer-spk-" + order + ".bsp", bytes(spk));
        DafWriter ck("DAF/CK", 2, 6, "SEED", big);
        // The fourth integer tells whether angular velocity is stored. It is 0 here, so a record
        // is just the four numbers of a quaternion: two of them, the times 0 and 10, and the count
        // 2.
        ck.addArray({0, 10}, {-1000, 1, 1, 0}, "T1", {1, 0, 0, 0, 1, 0, 0, 0, 0, 10, 2});
        // With angular velocity: a quaternion, three rates, one clock rate, then the start 0 and
        // stop 10 of the interval.
        ck.addArray({0, 10}, {-2000, 1, 2, 1}, "T2", {1, 0, 0, 0, 0, 0, 0.1, 1, 0, 10});
        // Like type 1, with the interval start 0, the interval count 1 and the record count 2 at
        // the end.
        ck.addArray({0, 10}, {-3000, 1, 3, 0}, "T3", {1, 0, 0, 0, 1, 0, 0, 0, 0, 10, 0, 1, 2});
        save("daf-kernel", "writer-ck-" + order + ".bc", bytes(ck));
        // PCK summaries have five integers. Three are given and the writer adds the two addresses,
        // which the harness passes on as n[3] and n[4].
        DafWriter pck("DAF/PCK", 2, 5, "SEED", big);
        // The third integer is 2, the only type the harness evaluates for a PCK; the numbers are
        // those of the SPK type 2 segment.
        pck.addArray({0, 10}, {699, 1, 2}, "T2", {5, 5, 1, 0.1, 2, 0.2, 3, 0.3, 0, 10, 8, 1});
        save("daf-kernel", "writer-pck-" + order + ".bpc", bytes(pck));
    }
}

// Both files hold the same table, as the second is built from the first one's dn2v() and
// baseLine(). They differ only in what lies at the root of the archive. The two conversion lists
// have different lengths, 4 and 2.
void conversionTableSeeds() {
    // As a table is saved: the encoded form's property list at the root; and an archived table object.
    const waveforms::ConversionTable table("M1.CH3", "bench", 2.0f, {{-1.0f, -0.5f, 0.0f, 0.5f}, {0.0f, 1.0f}}, {12, 14});
    save("conversion-table-file", "writer-data-root.archive",
         platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::PropertyListEncoder().encode(table))));
    save("conversion-table-file", "writer-object-root.archive",
         platform::KeyedArchiver::archivedData(std::make_shared<waveforms::ConversionTable>(
             "M1.CH3", "bench", 2.0f, table.dn2v(), table.baseLine())));
}

void catalogSeeds() {
    // Catalog archives as the catalogs write them: a keyed archive holding the property list.
    chemistry::ChemistryInfo::setMachineIdentifier("0a:1b:2c:3d:4e:5f"); // never this machine's address
    // The catalogs write their files themselves, so save() is not used and the folder has to exist
    // before the first archive() call.
    const auto folder = corpus / "catalog-archive";
    std::filesystem::create_directories(folder);
    chemistry::ClusterTypeLibrary clusters;
    clusters.setName("Water clusters");
    clusters.setIdentifier("CLUSTERS");
    // A default item is enough to put an element into the list, so the reading of items is covered
    // as well.
    clusters.setCatalogItems({chemistry::ClusterType()});
    clusters.archive(folder / "writer-cluster.archive");
    // Only the IDL name is set; the other fields keep their defaults.
    chemistry::CompositionTypeLibrary compositions;
    compositions.setNameIDL("compositions.ext");
    compositions.archive(folder / "writer-composition.archive");
    chemistry::Target target;
    target.setName("Salt ice");
    target.setIdentifier("TARGET");
    target.setSolventID(chemistry::Substance::water().id);
    target.setContaminations({chemistry::Contamination()});
    target.archive(folder / "writer-target.archive");
    chemistry::SpectrumTemplate spectrumTemplate;
    spectrumTemplate.makeDefault("Robust");
    spectrumTemplate.archive(folder / "writer-template.archive");
    chemistry::ReferenceLibrary references;
    chemistry::Reference reference;
    reference.title = "Dust";
    reference.url = "https://example.org";
    references.setReferences({reference});
    references.archive(folder / "writer-reference-library.archive");
}

void instrumentColumnSeeds() {
    const platform::UUID a, b;
    // The first UUID appears again at the end, so the list holds a duplicate and its order
    // matters.
    save("instrument-columns", "writer-uuid-list.blob", instruments::UUIDArray{{a, b, a}}.columnValue());
    save("instrument-columns", "writer-empty-uuid-list.blob", instruments::UUIDArray{}.columnValue());
    save("instrument-columns", "writer-float-list.blob", instruments::detail::FloatArray{{0.5f, -1e-3f, 2.0f}}.columnValue());
}

void waveformSeeds() {
    // A record with counts, raw and physical amplitudes, a fit and a trend; and an empty one.
    waveforms::Waveform::Contents contents;
    contents.identifier = "seed";
    contents.t0 = {0, 1e-5};
    contents.dt = {1e-8, 2e-8};
    // The amplitude lists differ in length on purpose of the format's parts: three counts, two raw
    // values and one physical value, so a reader cannot take one length for the others.
    contents.amplitudeDN = std::vector<std::uint16_t>{1, 2, 4095};
    contents.rawAmplitudesUnsafe = {0.5f, -1.0f};
    contents.physicalAmplitudesUnsafe = std::vector<float>{1e-15f};
    contents.physicalAmplitudeParametersUnsafe = {{waveforms::WaveformParameter::baseline, 0.5f}};
    contents.trendingModel = waveforms::TrendingModel::linear;
    contents.trendingModelParameters = std::vector<float>{1, 2};
    contents.fitModel = waveforms::WaveformModel(waveforms::WaveformModel::Kind::noShielding);
    contents.fitParameters = std::vector<double>{1, 2, 3, 4, 5};
    // Just a path kept in the record, with a space in its folder part's file name to be carried
    // through the encoding.
    contents.scopeFileHigh = std::filesystem::path("/scope/high trace.trc");
    contents.rawCompressionFactor = 2.0;
    save("waveform-archive", "writer-full.plist",
         platform::PropertyListEncoder().encode(waveforms::Waveform(contents)));
    // A default waveform shows the decoder a record without the optional contents set above.
    save("waveform-archive", "writer-empty.plist", platform::PropertyListEncoder().encode(waveforms::Waveform()));
}

// Older waveform archives: the keys of a waveform object and its features, as earlier builds wrote them.
class LegacyObject : public platform::ArchivableObject {
public:
    // Takes the class name and the function that writes the keys, so one class can stand in for
    // any archived object.
    LegacyObject(std::string name, std::function<void(platform::KeyedArchiver&)> write)
        : name_(std::move(name)), write_(std::move(write)) {}
    // This name goes into the archive in place of the C++ type, and the reader picks its class by
    // it.
    std::string archiveClassName() const override { return name_; }
    // Runs when the archiver reaches the object, not when the object is made, so whatever the
    // function captured has to live until then.
    void encode(platform::KeyedArchiver& coder) const override { write_(coder); }

private:
    std::string name_;
    std::function<void(platform::KeyedArchiver&)> write_;
};

void legacyWaveformSeeds() {
    const auto feature = [](const std::string& name) {
        // Captures the name by value, because the function runs after the enclosing lambda has
        // returned and its parameter is gone.
        const auto write = [name](platform::KeyedArchiver& c) {
            c.encodeObject("name", name);
            c.encode("time", 1e-6);
            c.encode("amplitude", 0.5);
        };
        return platform::ArchiveValue(std::make_shared<LegacyObject>("Waveform.Feature", write));
    };
    // Capturing by reference works here because the archive is written before this function
    // returns, while the feature lambda still exists.
    const auto waveform = std::make_shared<LegacyObject>("Waveforms.WaveformObjc", [&](platform::KeyedArchiver& c) {
        c.encodeObject("name", "HG TOF");
        c.encode("id", std::int64_t(3));
        c.encodeObject("t0", platform::ArchiveValue::Array{0.0});
        c.encodeObject("dt", platform::ArchiveValue::Array{1e-8});
        // The amplitudes are stored as raw bytes, unlike the times above, which are arrays of
        // numbers.
        c.encodeObject("amplitude", Data{0, 0, 128, 63, 0, 0, 0, 64});
        c.encodeObject("amplitudeDN", Data{1, 0, 2, 0});
        c.encode("saturated", true);
        // The two features are archived as objects of their own inside the array, not as plain
        // values.
        c.encodeObject("features", platform::ArchiveValue::Array{feature("V"), feature("Q")});
        // The explicit std::int64_t makes this an integer in the archive; a literal with a decimal
        // point would be stored as a real.
        c.encode("detrendingModel", std::int64_t(1));
        c.encodeObject("detrendingModelParameters", platform::ArchiveValue::Array{1.0, 2.0, 3.0, 4.0});
        c.encode("fitModel", std::int64_t(1));
        c.encodeObject("fitParameters", platform::ArchiveValue::Array{1.0, 2.0, 3.0, 4.0, 5.0});
        c.encode("convert2physicalUnit", 2.0);
    });
    save("legacy-waveform-archive", "writer-full.archive",
         platform::KeyedArchiver::archivedData(platform::ArchiveValue(waveform)));
}

void spectrometerSeeds() {
    // The property list's bytes become the root object of a keyed archive, as in the first
    // conversion table seed.
    const auto archive = [](const instruments::Spectrometer& s) {
        return platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::PropertyListEncoder().encode(s)));
    };
    // Gets at least one entry in each list set below, so the decoder has elements to read; the
    // second file is a default spectrometer.
    instruments::Spectrometer full;
    instruments::WaveformDefinition grid;
    grid.name = "grid";
    grid.channel = instruments::AuxiliaryChannel::wf2;
    full.setAuxiliaryDefinitions({grid});
    full.setDynodesDefinition(std::vector<instruments::GainStageDefinition>(2));
    full.setElectrodeDefinitions({instruments::ElectrodeDefinition()});
    full.setArtefacts({std::make_shared<waveforms::ArtefactDefinition>(platform::UUID(), "ring", 1e-6, 2e-6, 0.5f)});
    full.setOrbitObservables(std::vector<spice::SpiceItem>{spice::SpiceItem()});
    full.setNotes("seed");
    save("spectrometer-archive", "writer-full.instrument", archive(full));
    save("spectrometer-archive", "writer-empty.instrument", archive(instruments::Spectrometer()));
}

} // namespace

// A small data set of every group and attribute kind the importer reads, and one without spectra.
void hdf5DataSetSeeds() {
    const auto folder = corpus / "hdf5-data-set";
    std::filesystem::create_directories(folder);
    {
        // The braces end this builder before the second file is begun. The second builder ends
        // with the function, so neither is alive when h5ReaderOutputSeeds() opens the files.
        velorametrics::testing::H5FixtureBuilder file(folder / "writer-minimal.h5");
        file.minimal("Minimal");
    }
    velorametrics::testing::H5FixtureBuilder file(folder / "writer-two-lines.h5");
    file.minimal("Seed").integer("polarity", 0).real("accelerationVoltage", 2000.0);
    // The spectrum's group name is a number, a colon and a UUID.
    const auto spectrum = file.group("Spectra").group("1:0F6A2F8E-5B7C-4C1D-9E3A-2B4C6D8E0A12");
    spectrum.real("stretchParameter", 4.71e-7).text("title", "Seed spectrum").real("eventTime", 1.7e9);
    const auto lines = spectrum.group("Mass Lines");
    velorametrics::testing::LineAttributes given;
    given.lineArea = std::vector<double>{2.0, 0.1};
    velorametrics::testing::addLine(lines, *platform::UUID::fromString("1C2B3A49-5867-4F8E-9D0C-1B2A39485766"), given);
    // The same attributes object is used again, so the second line keeps the line area of the
    // first and adds a fit to it.
    given.fitModel = 2;
    given.fitParam = std::vector<double>{4.8e-6, 1e-8, 2e-9, 3.0};
    velorametrics::testing::addLine(lines, *platform::UUID::fromString("2C2B3A49-5867-4F8E-9D0C-1B2A39485766"), given);
}

// What the isolated reader sends back for the data-set seeds: progress, then the tree; and a
// reader's failure.
void h5ReaderOutputSeeds() {
    const auto folder = corpus / "h5-reader-output";
    std::filesystem::create_directories(folder);
    // These are the files hdf5DataSetSeeds() wrote, so that function has to run first.
    for (const char* name : {"writer-minimal", "writer-two-lines"}) {
        const auto tree = compounddatasets::readGroupTree(corpus / "hdf5-data-set" / (std::string(name) + ".h5"),
                                                          velorametrics::H5Import::dataSetPlan());
        // Frames carry a letter for their kind: 'p' for progress, 't' for the tree, 'f' for a
        // failure. The progress frame has 16 zero bytes as its content.
        auto bytes = compounddatasets::encodeReaderFrame('p', std::vector<std::uint8_t>(16, 0));
        const auto frame = compounddatasets::encodeReaderFrame('t', compounddatasets::encodeTree(tree));
        // Both frames go into one file, the tree behind the progress, as one stream.
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        std::ofstream(folder / (std::string(name) + ".frames"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string text = "it ran out of memory";
    // The failure stands alone, with no tree behind it; its content is the message without a
    // closing zero.
    const auto failure = compounddatasets::encodeReaderFrame('f', std::vector<std::uint8_t>(text.begin(), text.end()));
    std::ofstream(folder / "writer-failure.frames", std::ios::binary)
        .write(reinterpret_cast<const char*>(failure.data()), static_cast<std::streamsize>(failure.size()));
}

// A new project as the program saves it (the golden file beside it holds a spectrum and a line);
// one of 40 spectra, which load in three runs; and an older file of one spectrum whose 40 lines
// form an array near the top of the tree, which is read side by side.
void projectDocumentSeeds() {
    save("project-document", "writer-new-project.vlr",
         velorametrics::VelorametricsDocument::fileData(*velorametrics::Project::makeNew()));

    // Lines with masses one apart: linesFrom(12.0, 2) gives 12 and 13, linesFrom(1.0, 40) gives 1
    // to 40.
    const auto linesFrom = [](double firstMass, std::size_t count) {
        std::vector<velorametrics::Line> lines(count);
        for (std::size_t l = 0; l < count; ++l) lines[l].massAtPeak = firstMass + static_cast<double>(l);
        return lines;
    };
    auto project = velorametrics::Project::makeNew();
    std::vector<std::shared_ptr<velorametrics::Spectrum>> spectra;
    // The spectra are named "Impact 0" to "Impact 39". Their UUIDs are random, so this file
    // differs from run to run.
    for (std::size_t s = 0; s < 40; ++s)
        spectra.push_back(std::make_shared<velorametrics::Spectrum>(platform::UUID::random(), linesFrom(12.0, 2),
                                                                    "Impact " + std::to_string(s), 4.71e-7,
                                                                    std::nullopt));
    project->setSpectra(std::move(spectra));
    save("project-document", "writer-forty-spectra.vlr", velorametrics::VelorametricsDocument::fileData(*project));

    using platform::detail::Node;
    // Replaces the forty spectra in the same project with a single one.
    project->setSpectra({std::make_shared<velorametrics::Spectrum>(platform::UUID::random(), linesFrom(1.0, 40),
                                                                   "Untitled", 4.71e-7, std::nullopt)});
    // The older layout is made by editing a current file: the archive's root is taken out as data,
    // its property list is read into a tree, and the changed tree is packed up again at the end.
    const auto archive = platform::KeyedUnarchiver::unarchivedObject(
        velorametrics::VelorametricsDocument::fileData(*project), {"NSData"});
    auto tree = platform::detail::nodeOfPlistBytes(*archive.data());
    // std::get and at() throw when the saved layout is no longer the expected one, so a changed
    // format stops the writer here instead of producing a wrong seed.
    auto& root = std::get<Node::Object>(tree.value);
    auto& first = std::get<Node::Array>(root.at("spectra").value).at(0);
    // Has to be moved out before "spectra" is erased: the erase destroys the spectrum that "first"
    // refers to, and the lines with it.
    Node lines = std::move(std::get<Node::Object>(first.value).at("lines"));
    root.erase("spectra");
    root.insert_or_assign("lines", std::move(lines));
    save("project-document", "writer-older-forty-lines.vlr",
         platform::KeyedArchiver::archivedData(platform::ArchiveValue(platform::detail::binaryPlistOfNode(tree))));
}

// The answers of the resource server: two bytes of status code, then the body.
void resourceAnswerSeeds() {
    const auto answer = [](int status, const std::string& body) {
        // The high byte comes first: 200 becomes 0 and 200, and 404 becomes 1 and 148 (256 + 148).
        Data bytes{static_cast<std::uint8_t>(status >> 8), static_cast<std::uint8_t>(status & 0xff)};
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    // One plain name and one inside a folder, so the check of names sees both forms.
    save("resource-answers", "files.json", answer(200, R"(["reference.sqlite","data/file.bin"])"));
    save("resource-answers", "manifest.json",
         answer(200, R"({"reference.sqlite":"9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08"})"));
    save("resource-answers", "forbidden.json", answer(403, R"({"reason":"Forbidden"})"));
    save("resource-answers", "unauthorized.json", answer(401, R"({"reason":"Unauthorized"})"));
    // The body is HTML, unlike the JSON of the other refusals.
    save("resource-answers", "not-found.html", answer(404, "<html><body>Not Found</body></html>"));
}

/// A reference database file of the program's layout, with what an update reads.
class SeedDatabase final : public referencedatabase::ReferenceDatabase {
public:
    // Opens the connection at once and holds it as long as the object lives; database() hands out
    // this same connection on each call.
    explicit SeedDatabase(const std::filesystem::path& path) : connection_(referencedatabase::openConnection(path)) {}
    std::optional<std::filesystem::path> databaseURL() const override { return std::nullopt; }
    referencedatabase::ConnectionPointer database() const override { return connection_; }
    bool databaseAvailable() const override { return true; }

private:
    referencedatabase::ConnectionPointer connection_;
};

// Reads the file byte for byte, without skipping whitespace or translating line ends. A file that
// cannot be opened gives empty data.
Data fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), {});
}

// A downloaded reference database with a default line and cluster catalog, and one whose
// compatibility table is a recursive view.
void downloadedDatabaseSeeds() {
    // The random part of the name keeps two runs from sharing a folder.
    const auto folder = std::filesystem::temp_directory_path() / ("velo-seeds-" + platform::UUID::random().uuidString());
    std::filesystem::create_directories(folder);
    for (const bool hostile : {false, true}) {
        const auto path = folder / (hostile ? "view.sqlite" : "reference.sqlite");
        {
            // Lives only in this block, so its hold on the connection ends before the finished
            // file is read below.
            SeedDatabase database(path);
            chemistry::prepareReferenceDatabase(database);
            instruments::setUpInstrumentTables(*database.database());
            auto& c = *database.database();
            const auto water =
                chemistry::LineType::fromDescriptiveString("H!L2!NO", std::nullopt, customunits::IonType::cation);
            const auto iron = chemistry::LineType::fromDescriptiveString("Fe", std::nullopt, customunits::IonType::cation);
            chemistry::LineTypeLibraryRecord lines;
            lines.uuid = platform::UUID::random();
            lines.createdOn = "seed";
            lines.name = "Default";
            lines.revision = 2;
            lines.isDefault = true;
            lines.catalogItems = {water, iron};
            chemistry::LineTypeLibraryTable::insert(lines, c);
            chemistry::ClusterType cluster;
            // The cluster refers to its two line types by UUID; both are in the catalog inserted
            // above.
            cluster.ionUUID = iron.uuid;
            cluster.clusterUUID = water.uuid;
            cluster.name = "WxFe";
            chemistry::ClusterTypeCatalogRecord clusters;
            clusters.uuid = platform::UUID::random();
            clusters.createdOn = "seed";
            clusters.name = "Default";
            clusters.revision = 1;
            clusters.isDefault = true;
            clusters.catalogItems = {cluster};
            chemistry::ClusterTypeLibraryTable::insert(clusters, c);
            chemistry::CompatibilityTable::insert(platform::UUID::random(), water.uuid, c);
            if (hostile) {
                // The table has to go first, because SQLite does not allow a view with the name of
                // an existing table. The name is spelled the same in both statements.
                referencedatabase::execute(c, "DROP TABLE \"Compatability\"");
                // The recursion has no end condition, so the view yields 1, 2, 3 and so on without
                // end. Creating it only stores the query; the rows are produced when someone reads
                // from it, so a reader has to stop by its own limit.
                referencedatabase::execute(c, "CREATE VIEW \"Compatability\" AS WITH RECURSIVE n(i) AS (SELECT 1 "
                                              "UNION ALL SELECT i + 1 FROM n) SELECT i AS uuid, i AS compatibleWith "
                                              "FROM n");
            }
            // Rebuilds the file compactly, so pages freed by the dropped table do not stay in the
            // seed.
            referencedatabase::execute(c, "VACUUM");
        }
        // Saved under the name of the temporary file, reference.sqlite or view.sqlite.
        save("downloaded-database", path.filename().string(), fileBytes(path));
    }
    std::filesystem::remove_all(folder);
}

int main(int argc, char** argv) {
    // argc counts the program's own name, so 2 means exactly one argument.
    if (argc != 2) {
        std::cerr << "usage: FuzzSeedWriter <fuzz/corpus folder>\n";
        return 2;
    }
    // Has to be set before the first seed function, as they build their paths from it.
    corpus = argv[1];
    plistSeeds();
    archiveSeeds();
    compressionSeeds();
    lecroySeeds();
    dafSeeds();
    conversionTableSeeds();
    catalogSeeds();
    waveformSeeds();
    legacyWaveformSeeds();
    instrumentColumnSeeds();
    spectrometerSeeds();
    // Has to stay ahead of h5ReaderOutputSeeds(), which reads the two files written here.
    hdf5DataSetSeeds();
    h5ReaderOutputSeeds();
    projectDocumentSeeds();
    resourceAnswerSeeds();
    downloadedDatabaseSeeds();
    return 0;
}
