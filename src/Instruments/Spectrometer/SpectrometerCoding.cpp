// The keyed record of a spectrometer and its ".instrument" archive: the record as a binary
// property list, held as the root data object of a keyed archive.

#include <exception>

#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Files.hpp"

namespace instruments {

namespace {
// The decoders build values; a spectrometer is a reference, so it travels in this holder.
struct DecodedSpectrometer {
    std::shared_ptr<Spectrometer> spectrometer;
    static DecodedSpectrometer decode(platform::Decoder& decoder) { return {Spectrometer::decode(decoder)}; }
};
} // namespace

void Spectrometer::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    // Optional properties are written as null when absent, never left out.
#define VELO_SPECTROMETER_ENCODE(Type, name, Name, initial, rule) c.encode(#name, name());
    VELO_SPECTROMETER_FIELDS_A(VELO_SPECTROMETER_ENCODE)
    c.encode("spectrumDefinition", spectrumDefinition_);
    VELO_SPECTROMETER_FIELDS_B(VELO_SPECTROMETER_ENCODE)
#undef VELO_SPECTROMETER_ENCODE
}

std::shared_ptr<Spectrometer> Spectrometer::decode(platform::Decoder& decoder) {
    const auto c = decoder.container();
    Values values;
#define VELO_SPECTROMETER_DECODE_required(Type, name) values.name = c.decode<Type>(#name);
#define VELO_SPECTROMETER_DECODE_nullable(Type, name) values.name = c.decodeIfPresent<Type::value_type>(#name);
#define VELO_SPECTROMETER_DECODE_fallback(Type, name)                                                                 \
    if (auto value = c.decodeIfPresent<Type>(#name)) values.name = std::move(*value);
#define VELO_SPECTROMETER_DECODE(Type, name, Name, initial, rule) VELO_SPECTROMETER_DECODE_##rule(Type, name)
    VELO_SPECTROMETER_FIELDS_A(VELO_SPECTROMETER_DECODE)
    values.spectrumDefinition = c.decode<WaveformDefinition>("spectrumDefinition");
    VELO_SPECTROMETER_FIELDS_B(VELO_SPECTROMETER_DECODE)
#undef VELO_SPECTROMETER_DECODE
#undef VELO_SPECTROMETER_DECODE_fallback
#undef VELO_SPECTROMETER_DECODE_nullable
#undef VELO_SPECTROMETER_DECODE_required
    return std::make_shared<Spectrometer>(values);
}

std::string Spectrometer::archiveName() const { return "spectrometer" + uuid().uuidString() + ".instrument"; }

void Spectrometer::writeArchive(const std::filesystem::path& file) const {
    try {
        platform::PropertyListEncoder encoder;
        encoder.outputFormat = platform::PropertyListFormat::binary;
        const platform::Data record = encoder.encode(*this);
        const platform::Data archive = platform::KeyedArchiver::archivedData(platform::ArchiveValue(record), true);
        platform::writeFileAtomically(file, archive);
    } catch (const std::exception& error) {
        throw SpectrometerError::archiveError(std::string("Failed to write Spectrometer archive: ") + error.what());
    }
}

std::shared_ptr<Spectrometer> Spectrometer::unarchive(const std::filesystem::path& file) {
    platform::Data bytes;
    try {
        bytes = platform::readWholeFile(file);
    } catch (const std::exception&) {
        throw SpectrometerError::archiveError("Failed to unarchive Spectrometer object.");
    }
    return unarchiveData(bytes);
}

std::shared_ptr<Spectrometer> Spectrometer::unarchiveData(const platform::Data& bytes) {
    try {
        // The archives hold the record as a data object; any other root class is refused by the
        // secure reader (the spectrometer class itself was never archived as an object).
        const auto root = platform::KeyedUnarchiver::unarchivedObject(bytes, {"NSData"});
        if (root.isNil()) return nullptr;
        const auto* record = root.data();
        if (!record) return nullptr;
        return platform::PropertyListDecoder().decode<DecodedSpectrometer>(*record).spectrometer;
    } catch (const std::exception&) {
        throw SpectrometerError::archiveError("Failed to unarchive Spectrometer object.");
    }
}

} // namespace instruments
