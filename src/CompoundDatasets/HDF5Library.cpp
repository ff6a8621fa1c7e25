/*
 * Serialises use of the HDF5 library behind one recursive mutex, sets the library up under it, and
 * closes handles and collects error text.
 */
#include "CompoundDatasets/HDF5Library.hpp"

namespace compounddatasets {

std::recursive_mutex& libraryMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::unique_lock<std::recursive_mutex> lockLibrary() {
    std::unique_lock lock(libraryMutex());
    // Set up after the lock is taken, so H5open runs while no other thread holds the library.
    static const bool initialised = [] {
        H5open();
        return true;
    }();
    (void)initialised;
    // A thread-safe build keeps one error stack, and with it the printing switch, per thread.
    thread_local const bool silenced = [] {
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        return true;
    }();
    (void)silenced;
    return lock;
}

namespace {
herr_t collectMessage(unsigned /*n*/, const H5E_error2_t* error, void* data) {
    auto& text = *static_cast<std::string*>(data);
    if (!error || !error->desc || !*error->desc) return 0;
    if (!text.empty()) text += "; ";
    text += error->desc;
    // Zero lets H5Ewalk2 go on to the next message.
    return 0;
}
} // namespace

std::string errorStackText() {
    std::string text;
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_UPWARD, collectMessage, &text);
    return text;
}

void Handle::reset() noexcept {
    if (id_ < 0 || !close_) {
        id_ = H5I_INVALID_HID;
        return;
    }
    // The mutex is recursive, so a handle may close while its own thread already holds the lock.
    auto lock = lockLibrary();
    close_(id_);
    id_ = H5I_INVALID_HID;
}

} // namespace compounddatasets
