#include "NumericalMethods/Signal/FFT.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace numericalmethods {

std::int64_t FFT::nPadding(std::int64_t n) {
    if (n <= 1)
        return 0;
    const auto u = static_cast<std::uint64_t>(n);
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
    const std::ptrdiff_t h = static_cast<std::ptrdiff_t>(m / 2);
    const std::ptrdiff_t sn = static_cast<std::ptrdiff_t>(n);
    const std::ptrdiff_t sm = static_cast<std::ptrdiff_t>(m);
    auto single = [&](std::ptrdiff_t i) {
        // Only the kernel taps that fall inside the signal contribute.
        const std::ptrdiff_t pLo = std::max<std::ptrdiff_t>(0, h - i);
        const std::ptrdiff_t pHi = std::min<std::ptrdiff_t>(sm, sn - i + h);
        T sum = T(0);
        const T* xs = x.data() + (i - h);
        for (std::ptrdiff_t p = pLo; p < pHi; ++p)
            sum += xs[p] * k[static_cast<std::size_t>(p)];
        out[static_cast<std::size_t>(i)] = sum;
    };

    // Where the whole kernel lies inside the signal, blocks of outputs are summed side by side in
    // vector registers; each output still adds its taps from zero in kernel order.
    typedef T Lanes __attribute__((vector_size(16)));
    constexpr std::ptrdiff_t lanes = sizeof(Lanes) / sizeof(T);
    constexpr std::ptrdiff_t block = lanes * 4;
    auto load = [](const T* p) {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    const std::ptrdiff_t interiorBegin = std::min(h, sn);
    const std::ptrdiff_t interiorEnd = std::max(interiorBegin, sn - sm + h + 1); // pHi = m below it
    std::ptrdiff_t i = 0;
    for (; i < interiorBegin; ++i)
        single(i);
    for (; i + block <= interiorEnd; i += block) {
        Lanes s0 = {}, s1 = {}, s2 = {}, s3 = {};
        const T* xs = x.data() + (i - h);
        for (std::ptrdiff_t p = 0; p < sm; ++p) {
            Lanes kp;
            for (std::ptrdiff_t l = 0; l < lanes; ++l)
                kp[l] = k[static_cast<std::size_t>(p)];
            const T* xp = xs + p;
            s0 += load(xp) * kp;
            s1 += load(xp + lanes) * kp;
            s2 += load(xp + 2 * lanes) * kp;
            s3 += load(xp + 3 * lanes) * kp;
        }
        T* o = out.data() + i;
        std::memcpy(o, &s0, sizeof s0);
        std::memcpy(o + lanes, &s1, sizeof s1);
        std::memcpy(o + 2 * lanes, &s2, sizeof s2);
        std::memcpy(o + 3 * lanes, &s3, sizeof s3);
    }
    for (; i < sn; ++i)
        single(i);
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
