#include "Primitives/Locking/TimeDuration.hpp"

#include "Platform/Foundation/Error.hpp"

#include <cmath>

namespace primitives {

std::int64_t TimeDuration::asNanoseconds() const {
    double product = value_;
    switch (kind_) {
    case Kind::nanoseconds: break;
    case Kind::microseconds: product *= 1000.0; break;
    case Kind::milliseconds: product *= 1'000'000.0; break;
    case Kind::seconds: product *= 1'000'000'000.0; break;
    }
    // 2^63 is exactly representable; anything at or beyond it (or NaN) cannot be converted.
    constexpr double limit = 9223372036854775808.0;
    if (!(product >= -limit && product < limit)) {
        platform::fatalError("");
    }
    return static_cast<std::int64_t>(product);
}

} // namespace primitives
