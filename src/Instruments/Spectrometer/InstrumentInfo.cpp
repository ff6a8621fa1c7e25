/*
 * Guards one process-wide, replaceable resource path with a mutex.
 */
#include "Instruments/Spectrometer/InstrumentInfo.hpp"

#include <mutex>

#include "Platform/Foundation/Paths.hpp"

namespace instruments {

namespace {
struct Location {
    std::mutex mutex;
    // Looked up once, when the static below is first built; a later write replaces it without a
    // new lookup.
    std::optional<std::filesystem::path> url = platform::resourceFile("Spectrometers.plist");
};
Location& location() {
    static Location value;
    return value;
}
} // namespace

std::optional<std::filesystem::path> InstrumentInfo::spectrometersURL() {
    auto& l = location();
    const std::lock_guard lock(l.mutex);
    // The copy is made before the guard unlocks.
    return l.url;
}

void InstrumentInfo::setSpectrometersURL(std::optional<std::filesystem::path> url) {
    auto& l = location();
    const std::lock_guard lock(l.mutex);
    l.url = std::move(url);
}

} // namespace instruments
