#include "NumericalMethods/Signal/IRFilter.hpp"

#include <algorithm>
#include <cstring>

#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

namespace {

/// The feed-forward sums y(i) = Σ_{k = m−1 … 0} b(k)·x(i − k) for i from `from` to `to` − 1, all with
/// the full set of taps (from ≥ m − 1). Blocks of outputs are summed side by side in vector registers;
/// each output still adds its taps in the same order.
void feedForward(const float* x, const float* b, std::size_t m, float* y, std::size_t from, std::size_t to) {
    typedef float Floats4 __attribute__((vector_size(16)));
    auto load = [](const float* p) {
        Floats4 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    std::size_t i = from;
    for (; i + 16 <= to; i += 16) {
        Floats4 s0 = {}, s1 = {}, s2 = {}, s3 = {};
        for (std::size_t k = m; k-- > 0;) {
            const Floats4 c = {b[k], b[k], b[k], b[k]};
            const float* xs = x + i - k;
            s0 += c * load(xs);
            s1 += c * load(xs + 4);
            s2 += c * load(xs + 8);
            s3 += c * load(xs + 12);
        }
        std::memcpy(y + i, &s0, sizeof s0);
        std::memcpy(y + i + 4, &s1, sizeof s1);
        std::memcpy(y + i + 8, &s2, sizeof s2);
        std::memcpy(y + i + 12, &s3, sizeof s3);
    }
    for (; i < to; ++i) {
        float acc = 0.0f;
        for (std::size_t k = m; k-- > 0;)
            acc += b[k] * x[i - k];
        y[i] = acc;
    }
}

} // namespace

std::vector<float> IRFilter(const std::vector<float>& x, const std::vector<float>& b, const std::vector<float>& d) {
    if (b.empty() || d.empty())
        platform::fatalError("NumericalMethods/IRFilter: the coefficient arrays b and d must not be empty");
    if (d[0] == 0.0f)
        platform::fatalError("NumericalMethods/IRFilter: The normalizing value, d[0], cannot be zero");

    std::vector<float> bn = b;
    std::vector<float> dn = d;
    if (d[0] != 1.0f) {
        for (auto& v : bn)
            v /= d[0];
        for (auto& v : dn)
            v /= d[0];
    }

    const std::size_t n = x.size();
    const std::size_t m = bn.size();
    const std::size_t q = dn.size();
    std::vector<float> y(n, 0.0f);
    // The first outputs see fewer taps than the filter has.
    const std::size_t head = std::min(n, std::max(m, q) - 1);
    for (std::size_t i = 0; i < head; ++i) {
        // Oldest sample first, ending with b0·x(i).
        float acc = 0.0f;
        for (std::size_t k = std::min(i, m - 1) + 1; k-- > 0;)
            acc += bn[k] * x[i - k];
        // Feedback from earlier outputs.
        for (std::size_t k = std::min(i, q - 1); k >= 1; --k)
            acc -= dn[k] * y[i - k];
        y[i] = acc;
    }
    if (q == 1) {
        feedForward(x.data(), bn.data(), m, y.data(), head, n);
        return y;
    }
    for (std::size_t i = head; i < n; ++i) {
        float acc = 0.0f;
        for (std::size_t k = m; k-- > 0;)
            acc += bn[k] * x[i - k];
        for (std::size_t k = q - 1; k >= 1; --k)
            acc -= dn[k] * y[i - k];
        y[i] = acc;
    }
    return y;
}

} // namespace numericalmethods
