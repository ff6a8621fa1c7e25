/*
 * Passes kernel files to the toolkit and keeps what is needed to release them: a handle per SPK,
 * PCK or CK path, and the path of the one meta-kernel. Single binary kernels go through two shared
 * templates that differ only in the box and the toolkit call. A meta-kernel load replaces the
 * previous one and drives the loaded flag, which the single-kernel and text-kernel calls leave
 * alone.
 */
#include "Spice/Kernels/SpiceKernelPool.hpp"

#include <mutex>

#include "Platform/Foundation/Logger.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "Spice/GlobalLock.hpp"
#include "Spice/Spice.hpp"

namespace spice {

namespace {

struct State {
    primitives::Locked<bool, GlobalLock> loaded{false};
    primitives::Locked<std::optional<std::filesystem::path>, GlobalLock> metaKernel;
    primitives::Locked<SpiceKernelPool::HandleMap, GlobalLock> spk, pck, ck;
};

State& state() {
    static State s;
    return s;
}

const platform::Logger& log() {
    static const platform::Logger logger("Spice", "SpiceKernelPool");
    return logger;
}

// Copies the map, changes the copy and stores it back, so two overlapping calls could lose an
// entry; operations must run one after another. Loading the same path again replaces its handle.
void storeHandle(primitives::Locked<SpiceKernelPool::HandleMap, GlobalLock>& box, const std::filesystem::path& url,
                 std::int32_t handle) {
    auto map = box.wrappedValue();
    map[url.string()] = handle;
    box.setWrappedValue(std::move(map));
}

// The lookup compares path texts, so a kernel must be unloaded with the same spelling it was
// loaded with; "a.bsp" and "./a.bsp" are different keys.
std::optional<std::int32_t> handleOf(const primitives::Locked<SpiceKernelPool::HandleMap, GlobalLock>& box,
                                     const std::filesystem::path& url) {
    auto map = box.wrappedValue();
    if (auto it = map.find(url.string()); it != map.end()) return it->second;
    return std::nullopt;
}

struct Counts {
    int spk, ck, pck;
};

// The values fill Counts by position and must follow its field order: spk, ck, pck. They are
// totals at the time of the call, not what one meta-kernel added.
Counts countKernels() {
    return {Spice::ktotal(SpiceKernelType::spk), Spice::ktotal(SpiceKernelType::ck), Spice::ktotal(SpiceKernelType::pck)};
}

} // namespace

bool SpiceKernelPool::isSpiceDataLoaded() { return state().loaded.wrappedValue(); }
void SpiceKernelPool::setIsSpiceDataLoaded(bool loaded) { state().loaded.setWrappedValue(loaded); }
// The lock is held until the flag has been read, so the answer cannot fall in the middle of work
// done under that lock.
bool SpiceKernelPool::isSpiceDataLoadedLocked() {
    std::lock_guard lock(Spice::cspiceLock());
    return isSpiceDataLoaded();
}

std::optional<std::filesystem::path> SpiceKernelPool::metaKernel() { return state().metaKernel.wrappedValue(); }
void SpiceKernelPool::setMetaKernel(std::optional<std::filesystem::path> url) {
    state().metaKernel.setWrappedValue(std::move(url));
}

SpiceKernelPool::HandleMap SpiceKernelPool::spkHandles() { return state().spk.wrappedValue(); }
SpiceKernelPool::HandleMap SpiceKernelPool::pckHandles() { return state().pck.wrappedValue(); }
SpiceKernelPool::HandleMap SpiceKernelPool::ckHandles() { return state().ck.wrappedValue(); }

// "cas.v2.tm" gives "cas". A name without a dot is kept whole, since substr accepts npos as a
// length, and ".tm" gives an empty text.
std::string SpiceKernelPool::shortName(const std::filesystem::path& url) {
    const std::string name = url.filename().string();
    return name.substr(0, name.find('.'));
}

namespace {

// Loading and unloading one binary kernel of a kind, with its handle map and log lines.
using HandleBox = primitives::Locked<SpiceKernelPool::HandleMap, GlobalLock>;

// The handle is stored only after `load` returns, so a load that throws leaves the map as it was
// and logs nothing here.
template <class Load> void loadBinary(HandleBox& box, const std::filesystem::path& url, Load load, const char* kind) {
    const auto handle = load(url.string());
    storeHandle(box, url, handle);
    log().info("Loaded {} {}", kind, url.filename().string());
}

// A path with no stored handle is ignored silently, so unloading a kernel that was never loaded is
// no error.
template <class Unload> void unloadBinary(HandleBox& box, const std::filesystem::path& url, Unload unload, const char* kind) {
    auto handle = handleOf(box, url);
    if (!handle) return;
    unload(*handle);
    log().info("Unloaded {} {}", kind, url.filename().string());
}

} // namespace

void SpiceKernelPool::loadSpk(const std::filesystem::path& url) {
    loadBinary(state().spk, url, [](const std::string& path) { return Spice::spklef(path); }, "SPK");
}
void SpiceKernelPool::unloadSpk(const std::filesystem::path& url) {
    unloadBinary(state().spk, url, [](int handle) { Spice::spkuef(handle); }, "SPK");
}
void SpiceKernelPool::loadPck(const std::filesystem::path& url) {
    loadBinary(state().pck, url, [](const std::string& path) { return Spice::pcklof(path); }, "PCK");
}
void SpiceKernelPool::unloadPck(const std::filesystem::path& url) {
    unloadBinary(state().pck, url, [](int handle) { Spice::pckuof(handle); }, "PCK");
}
void SpiceKernelPool::loadCk(const std::filesystem::path& url) {
    loadBinary(state().ck, url, [](const std::string& path) { return Spice::cklpf(path); }, "CK");
}
void SpiceKernelPool::unloadCk(const std::filesystem::path& url) {
    unloadBinary(state().ck, url, [](int handle) { Spice::ckupf(handle); }, "CK");
}

void SpiceKernelPool::loadMetaKernel(const std::filesystem::path& url) {
    // The same path is not loaded again; only the flag is raised. Paths compare by their text, so
    // another spelling of the same file takes the full route below.
    if (metaKernel() == url) {
        setIsSpiceDataLoaded(true);
        return;
    }
    // Lowered before any toolkit call, so an exception further down leaves the flag false.
    setIsSpiceDataLoaded(false);
    {
        std::lock_guard lock(Spice::cspiceLock());
        Spice::setErrorMode();
    }
    // The old kernels go before the new ones come. This also clears the stored path, so if furnsh
    // then throws, a retry with either path does a real load.
    if (metaKernel()) unloadMetaKernel();
    Spice::furnsh(url.string());
    const Counts counts = countKernels();
    log().notice("Loaded meta kernel <{}> -> kernels: {} SPKs, {} CKs, {} PCKs", shortName(url), counts.spk, counts.ck,
                 counts.pck);
    // Recorded only after furnsh and the counts succeed; earlier, a failed load would make the
    // next call take the shortcut above and report data as loaded.
    setMetaKernel(url);
    setIsSpiceDataLoaded(true);
}

void SpiceKernelPool::unloadMetaKernel() {
    if (!metaKernel()) return;
    const auto url = metaKernel();
    // The path is read a second time after the test above, so this covers its being cleared
    // between the two reads.
    if (!url) {
        log().error("Invalid kernel path");
        throw SpiceError(SpiceError::ErrorKind::spiceDataNotFound, std::nullopt, std::nullopt,
                         "Spice.unloadMetaKernel():125 Invalid kernel path", "");
    }
    Spice::unload(url->string());
    const Counts counts = countKernels();
    log().notice("Unloaded meta kernel <{}> -> kernels: {} SPKs, {} CKs, {} PCKs", shortName(*url), counts.spk,
                 counts.ck, counts.pck);
    // Path and flag are cleared last: if the toolkit call throws, the meta-kernel is still on
    // record and can be unloaded again.
    setMetaKernel(std::nullopt);
    setIsSpiceDataLoaded(false);
}

// Keeps no handle or path, so this pool has no call to unload a single text kernel.
void SpiceKernelPool::loadTextKernel(const std::string& fileName) { Spice::ldpool(fileName); }

} // namespace spice
