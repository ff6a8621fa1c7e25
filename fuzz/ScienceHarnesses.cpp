// The harnesses of SPICE kernels and tables, waveforms and chemistry catalogs.

#include "Harnesses.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "HarnessSupport.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/References/ReferenceLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/PropertyListCoding.hpp"
#include "Spice/SensitiveAreaTable.hpp"
#include "Spice/Spice.hpp"
#include "Spice/Toolkit/CK/Ck.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/SPK/Chebyshev.hpp"
#include "Spice/Toolkit/SPK/SpkSegments.hpp"
#include "Waveforms/ArchiveClasses.hpp"
#include "Waveforms/ConversionTable.hpp"
#include "Waveforms/ConversionTableSupport.hpp"
#include "Waveforms/Legacy/WaveformObjc.hpp"
#include "Waveforms/Record/Waveform.hpp"

namespace fuzz {

using namespace detail;

// The result depends on the parse alone: a file that parses returns true whatever its segments
// evaluate to, since the results are discarded. A DafError from the SPK or CK evaluation is not
// caught and reaches the caller.
bool dafKernel(const std::uint8_t* data, std::size_t size) {
    namespace tk = spice::toolkit;
    std::shared_ptr<const tk::daf::DafFile> file;
    try {
        file = tk::daf::DafFile::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const tk::daf::DafError&) {
        return false;
    }
    // Held until the function returns, so the evaluations and the error reset of one input are not
    // mixed with those of another thread that takes this lock.
    std::lock_guard lock(spice::Spice::cspiceLock());
    for (const auto& s : file->summaries()) {
        // Without two doubles there is no start and end to take times from.
        if (s.doubles.size() < 2) continue;
        const auto& n = s.integers;
        // A segment from 0 to 10 is evaluated at 0, 5 and 10.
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
                // The segment's addresses come from the input, so a DafError here counts as a
                // refusal of this one time and the loop goes on.
                try {
                    tk::spk::evaluateChebyshev(*file, n[3], n[4], 3, false, t, angles, rates);
                } catch (const tk::daf::DafError&) {
                }
            }
            // Clears an error the toolkit kept, which would otherwise carry over into the next
            // evaluation.
            tk::reset_c();
        }
    }
    return true;
}

bool conversionTableText(const std::uint8_t* data, std::size_t size) {
    // The importer takes a path, so the input goes through one scratch file, created on the first
    // call and used again by later ones.
    static ScratchFile file;
    const auto& path = file.write(data, size);
    waveforms::ConversionTable table;
    const bool read = table.importTable(path);
    quietLogs();
    return read;
}

// Only ConversionTableError counts as a refusal; any other exception escapes.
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

bool catalogArchive(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file;
    const auto& path = file.write(data, size);
    bool decoded = false;
    // Catches per reader, so a refusal by one catalog type still lets the remaining ones try the
    // same file.
    const auto read = [&](auto reader) {
        try {
            // The reader stands left of the ||, so it runs even after an earlier success; the
            // other way round, the first success would skip the readers behind it.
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
    // The encoding is inside the try too, but an exception other than DecodingError still escapes
    // as a broken round trip.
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
    // Has to come before the unarchiving, which finds the classes by their archived names.
    waveforms::registerArchiveClasses();
    bool decoded = false;
    try {
        const auto object =
            platform::KeyedUnarchiver::unarchivedObject<waveforms::WaveformObjc>(bytesOf(data, size));
        // Set before the description is built, so an ArchiveError thrown there still returns true.
        decoded = object != nullptr;
        if (object) (void)object->waveform()->description();
    } catch (const platform::ArchiveError&) {
    }
    quietLogs();
    return decoded;
}

} // namespace fuzz
