/*
 * Finds the zero padding up to a power of two, and filters a signal with a centred kernel by
 * direct summation rather than a transform, so the cost grows with signal length times kernel
 * length.
 */
#include "NumericalMethods/FFT.hpp"

#include <bit>

namespace numericalmethods {

std::int64_t FFT::nPadding(std::int64_t n) {
    if (n <= 1)
        return 0;
    const auto u = static_cast<std::uint64_t>(n);
    // This power is strictly above n, so an n that is itself a power of two gets 2n and is caught
    // below: 8 gives 16 and returns 0, while 5 gives 8 and returns 3.
    const std::uint64_t p = std::uint64_t{1} << std::bit_width(u); // smallest power of two above n
    return p == 2 * u ? 0 : static_cast<std::int64_t>(p - u);
}

namespace {

template <typename T>
std::vector<T> centredCorrelation(const std::vector<T>& x, const std::vector<T>& k) {
    const std::size_t n = x.size();
    const std::size_t m = k.size();
    std::vector<T> out(n, T(0));
    if (n == 0 || m == 0)
        return out;
    // Tap h lies over sample i. For x = {1, 2, 3} and k = {1, 0, -1}, h is 1 and out(0) uses taps
    // 1 and 2: 0·1 − 1·2 = −2.
    const std::ptrdiff_t h = static_cast<std::ptrdiff_t>(m / 2);
    const std::ptrdiff_t sn = static_cast<std::ptrdiff_t>(n);
    const std::ptrdiff_t sm = static_cast<std::ptrdiff_t>(m);
    for (std::ptrdiff_t i = 0; i < sn; ++i) {
        // Only the kernel taps that fall inside the signal contribute.
        const std::ptrdiff_t pLo = std::max<std::ptrdiff_t>(0, h - i);
        const std::ptrdiff_t pHi = std::min<std::ptrdiff_t>(sm, sn - i + h);
        T sum = T(0);
        const T* xs = x.data() + (i - h);
        for (std::ptrdiff_t p = pLo; p < pHi; ++p)
            sum += xs[p] * k[static_cast<std::size_t>(p)];
        out[static_cast<std::size_t>(i)] = sum;
    }
    return out;
}

} // namespace

std::vector<float> FFT::convolDSP(const std::vector<float>& x, const std::vector<float>& k) {
    return centredCorrelation(x, k);
}

std::vector<double> FFT::convolDSP(const std::vector<double>& x, const std::vector<double>& k) {
    return centredCorrelation(x, k);
}

} // namespace numericalmethods
