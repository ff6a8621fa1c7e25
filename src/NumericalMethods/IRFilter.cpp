/*
 * Runs a recursive digital filter over x and returns one output per input sample: weighted recent
 * inputs (b) minus weighted earlier outputs (d), with samples before the start taken as zero. For
 * b = {2}, d = {2, -1} and x = {1, 0, 0} the output is 1, 0.5, 0.25.
 */
#include "NumericalMethods/IRFilter.hpp"

#include <algorithm>

#include "Platform/Error.hpp"

namespace numericalmethods {

std::vector<float> IRFilter(const std::vector<float>& x, const std::vector<float>& b, const std::vector<float>& d) {
    if (b.empty() || d.empty())
        platform::fatalError("NumericalMethods/IRFilter: the coefficient arrays b and d must not be empty");
    if (d[0] == 0.0f)
        platform::fatalError("NumericalMethods/IRFilter: The normalizing value, d[0], cannot be zero");

    std::vector<float> bn = b;
    std::vector<float> dn = d;
    if (d[0] != 1.0f) {
        // Divides by the caller's d[0], because dn[0] itself turns into 1 at the first step of the
        // second loop.
        for (auto& v : bn)
            v /= d[0];
        for (auto& v : dn)
            v /= d[0];
    }

    const std::size_t n = x.size();
    const std::size_t m = bn.size();
    const std::size_t q = dn.size();
    std::vector<float> y(n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        // Oldest sample first, ending with b0·x(i).
        float acc = 0.0f;
        for (std::size_t k = std::min(i, m - 1) + 1; k-- > 0;)
            acc += bn[k] * x[i - k];
        // Feedback from earlier outputs.
        for (std::size_t k = std::min(i, q - 1); k >= 1; --k)
            acc -= dn[k] * y[i - k];
        y[i] = acc;
    }
    return y;
}

} // namespace numericalmethods
