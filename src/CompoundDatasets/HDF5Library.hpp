#pragma once

// The thin layer through which this program calls the HDF5 C library.
//
// Every call into the library, from any module and any thread, runs under the one lock of
// `lockLibrary()`, whether or not the library was built with its thread-safety option. The lock is recursive: a
// function that holds it may call others that take it again. Handles close their identifier
// under the same lock.
//
//     auto lock = compounddatasets::lockLibrary();
//     compounddatasets::Handle group(H5Gopen2(file, "/Info", H5P_DEFAULT), H5Gclose);
//     if (!group) { ... }                                    // no such group
//
// Failures of the library are reported through negative return values; the error stack text of
// the most recent failure is available through `errorStackText()` while the lock is held. The
// library's own printing of failures is switched off when it is first locked: probing for
// groups and attributes fails as a matter of course, and real failures reach the user through
// this program's errors and log. The library keeps that switch per thread, so it is switched off
// on every thread that takes the lock.

#include <mutex>
#include <string>
#include <utility>

#include <hdf5.h>

namespace compounddatasets {

/// The process-wide lock of the HDF5 library.
std::recursive_mutex& libraryMutex();

/// Takes the library lock (and initialises the library on first use); the library prints no
/// failures on the calling thread from then on.
[[nodiscard]] std::unique_lock<std::recursive_mutex> lockLibrary();

/// The messages of the library's current error stack, innermost first, joined by "; "; empty
/// when the stack is empty. Call with the library lock held, right after the failing call.
std::string errorStackText();

/// Owns one HDF5 identifier and closes it with its close function when it ends. A negative
/// identifier is "no object": the handle is false and closes nothing.
class Handle {
public:
    using Close = herr_t (*)(hid_t);

    Handle() = default;
    Handle(hid_t id, Close close) noexcept : id_(id), close_(close) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : id_(std::exchange(other.id_, H5I_INVALID_HID)), close_(other.close_) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            id_ = std::exchange(other.id_, H5I_INVALID_HID);
            close_ = other.close_;
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    hid_t get() const noexcept { return id_; }
    explicit operator bool() const noexcept { return id_ >= 0; }
    /// Closes the identifier now (under the library lock).
    void reset() noexcept;
    /// Gives up ownership without closing.
    hid_t release() noexcept { return std::exchange(id_, H5I_INVALID_HID); }

private:
    hid_t id_ = H5I_INVALID_HID;
    Close close_ = nullptr;
};

} // namespace compounddatasets
