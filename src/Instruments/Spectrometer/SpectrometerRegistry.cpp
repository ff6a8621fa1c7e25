// The registry of the archive folder (family -> version -> file), the built-in spectrometers of
// the "Spectrometers" resource, and small instance operations.

#include <exception>

#include "Instruments/Spectrometer/InstrumentInfo.hpp"
#include "Instruments/Spectrometer/Spectrometer.hpp"
#include "Instruments/Spectrometer/SpectrometerLog.hpp"
#include "Platform/Foundation/Files.hpp"

namespace instruments {

void Spectrometer::loadKnownSpectrometers() {
    // Emptying the list first means a rescan drops files that have gone, and a missing folder
    // leaves the list empty.
    setKnownSpectrometers({});
    const auto folder = spectrometersDirectory();
    if (!folder) {
        detail::spectrometerLog().error("Project's spectrometers directory does not exist!");
        return;
    }
    for (const auto& name : archiveFileNames(*folder)) {
        const auto file = *folder / name;
        const auto spectrometer = unarchive(file);
        // A file that yields no spectrometer is passed over, so one such entry does not end the
        // scan.
        if (!spectrometer) continue;
        const auto family = spectrometer->family();
        const auto version = spectrometer->version();
        // The list is fetched anew for each file so that the duplicate test sees what earlier
        // rounds added. The first file met for a family and version keeps its place: if two files
        // both hold version 3 of one family, the second is logged and ignored.
        const auto known = knownSpectrometers();
        if (auto f = known.find(family); f != known.end() && f->second.contains(version)) {
            detail::spectrometerLog().notice("Spectrometer {} {} already added to list", family, version);
            continue;
        }
        modifyKnownSpectrometers([&](KnownSpectrometers& list) { list[family][version] = file; });
    }
}

// Scans when the list is empty, so a scan that found nothing is repeated on the next call. True
// means that the scan did not throw, not that it found a spectrometer; a missing folder also gives
// true. False comes from an exception, such as the one archiveFileNames throws for an unlistable
// folder.
bool Spectrometer::prepareKnownSpectrometers() {
    if (!knownSpectrometers().empty()) return true;
    try {
        loadKnownSpectrometers();
        return true;
    } catch (const std::exception& error) {
        detail::spectrometerLog().error("{}", error.what());
        return false;
    }
}

std::vector<std::string> Spectrometer::archiveFileNames(const std::filesystem::path& folder) {
    auto names = platform::directoryEntryNames(folder);
    if (!names) throw SpectrometerError::directoryDoesNotExist(folder.string());
    return *names;
}

std::shared_ptr<Spectrometer> Spectrometer::builtIn(std::int64_t id) {
    auto spectrometer = std::make_shared<Spectrometer>();
    spectrometer->loadBuiltIn(id);
    return spectrometer;
}

// Fills this object from the first list entry with the given id. If the list can't be found or
// read, or no entry matches, the object stays as it was and nothing is thrown, so builtIn then
// returns a default-constructed spectrometer.
void Spectrometer::loadBuiltIn(std::int64_t id) {
    const auto url = InstrumentInfo::spectrometersURL();
    if (!url) {
        // A missing list is a packaging fault, not a reason to stop the program.
        detail::spectrometerLog().error("Could not locate the spectrometers plist!");
        return;
    }
    platform::PlistValue list;
    try {
        list = platform::PlistValue::readFile(*url);
    } catch (const std::exception& error) {
        detail::spectrometerLog().error("Unreadable spectrometers plist {}: {}", url->string(), error.what());
        return;
    }
    if (!list.isArray()) return;
    for (const auto& entry : list.asArray()) {
        if (!entry.isDictionary() || entry.asDictionary().empty()) continue;
        const auto* entryID = entry.find("id");
        // The tests run left to right, so the number is read after its kind is known; an entry
        // with a missing or non-integer id is skipped.
        if (!entryID || !entryID->isInteger() || entryID->isLargeUnsigned() || entryID->asInteger() != id) continue;
        copy(*fromDictionary(entry.asDictionary()));
        return;
    }
}

void Spectrometer::write(const std::string& path) const { writeArchive(std::filesystem::path(path)); }

// The script and the flag matter for the script case alone. There an empty evaluator gives no
// value, since calling an empty std::function would throw.
std::optional<double> Spectrometer::stretchParameterValue(
    const std::string& script, bool flag,
    const std::function<std::optional<double>(const std::string&, bool)>& evaluator) const {
    switch (stretchParameterType()) {
    case StretchParameterType::fix:
        return stretchParameter();
    case StretchParameterType::variable:
        return std::nullopt;
    case StretchParameterType::script:
        if (evaluator) return evaluator(script, flag);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::int64_t> Spectrometer::electrodeID(ElectrodeType type) const {
    if (auto definition = electrodeDefinition(type)) return definition->id;
    return std::nullopt;
}

} // namespace instruments
