#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace numericalmethods {

/// Allocates on boundaries of `Alignment` bytes. The storage of a large `std::vector` starts 16
/// bytes past a 32-byte boundary (the heap's header before it), so that every 32-byte load or store
/// of a vectorised transform straddles two cache lines; on a cache-line boundary none does. The
/// storage stays on the system's small pages: on huge ones, a transform's strides of a power of two
/// fall on the same few cache sets throughout, which small pages scatter (measured at 2^20 values:
/// a tenth slower).
template <typename T, std::size_t Alignment = 64>
struct AlignedAllocator {
    static_assert(Alignment >= alignof(T) && (Alignment & (Alignment - 1)) == 0);
    using value_type = T;

    AlignedAllocator() noexcept = default;
    template <typename U>
    AlignedAllocator(const AlignedAllocator<U, Alignment>&) noexcept {}

    template <typename U>
    struct rebind {
        using other = AlignedAllocator<U, Alignment>;
    };

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{Alignment}));
    }
    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t{Alignment}); }

    template <typename U>
    bool operator==(const AlignedAllocator<U, Alignment>&) const noexcept {
        return true;
    }
};

/// The samples of a signal as the Fourier transforms take them, in place: a vector whose storage
/// starts on a cache line, where FFTW's vector code runs at its full speed.
template <typename T>
using SignalVector = std::vector<T, AlignedAllocator<T>>;

} // namespace numericalmethods
