#pragma once

// Where the SPICE layer loads kernels and remembers what it loaded: SPK, PCK and CK files one
// at a time (with their handles), one meta-kernel at a time (with every kernel it lists) and
// text kernels. `isSpiceDataLoaded` is true from the end of a successful meta-kernel load until
// it is unloaded; the event times test it before they call the toolkit.
//
// The state lives in boxes on the layer's global lock; no lock spans a whole operation, so
// callers run the loading operations one at a time.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace spice {

struct SpiceKernelPool {
    using HandleMap = std::map<std::string, std::int32_t>;

    static bool isSpiceDataLoaded();
    static void setIsSpiceDataLoaded(bool loaded);
    /// The flag read while holding Spice::cspiceLock().
    static bool isSpiceDataLoadedLocked();

    static std::optional<std::filesystem::path> metaKernel();
    static void setMetaKernel(std::optional<std::filesystem::path> url);

    /// Keys are the files' full path texts.
    static HandleMap spkHandles();
    static HandleMap pckHandles();
    static HandleMap ckHandles();

    static void loadSpk(const std::filesystem::path& url);
    static void unloadSpk(const std::filesystem::path& url);
    static void loadPck(const std::filesystem::path& url);
    static void unloadPck(const std::filesystem::path& url);
    static void loadCk(const std::filesystem::path& url);
    static void unloadCk(const std::filesystem::path& url);

    static void loadMetaKernel(const std::filesystem::path& url);
    static void unloadMetaKernel();
    static void loadTextKernel(const std::string& fileName);

    /// The file name up to its first ".".
    static std::string shortName(const std::filesystem::path& url);
};

} // namespace spice
