#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "NumericalMethods/SpecialFunctions/Multinomial.hpp"
#include "NumericalMethods/Concurrency/SerialQueue.hpp"

namespace numericalmethods {

/// The twin of `Multinomial` for concurrent callers: the same coefficients,
/// methods, caches and errors, with its state held by objects whose operations
/// run one at a time on their own serial executors instead of behind locks.
/// Every operation may be called from any thread; calls on one object are
/// serialised, and a caller blocks until its call has run.
class MultinomialAsync final {
public:
    using Method = Multinomial::Method;

    /// The exact coefficient cache as an object of its own: a lookup that
    /// needs new tiers generates them in one exclusive step on its executor.
    class CachedMultinomial {
    public:
        CachedMultinomial();
        CachedMultinomial(const CachedMultinomial&) = delete;
        CachedMultinomial& operator=(const CachedMultinomial&) = delete;

        /// The entry at `index` (of `rest`), generating missing tiers first.
        std::uint64_t coefficient(std::int64_t index, const std::vector<std::int64_t>& rest);
        /// A copy of the cache record.
        numericalmethods::CachedMultinomial snapshot() const;

    private:
        SerialQueue queue_{"NumericalMethods.CachedMultinomial.queue"};
        numericalmethods::CachedMultinomial record_;
    };

    MultinomialAsync();
    MultinomialAsync(const MultinomialAsync&) = delete;
    MultinomialAsync& operator=(const MultinomialAsync&) = delete;

    double multinomial(const std::vector<std::int64_t>& partition, Method method);
    std::uint64_t coefficient(const std::vector<std::int64_t>& partition, Method method);
    std::uint64_t coefficientRecursive(const std::vector<std::int64_t>& partition);
    std::uint64_t binomial(const std::vector<std::int64_t>& nk);
    std::pair<std::uint64_t, std::vector<std::int64_t>> splitSmallParts(const std::vector<std::int64_t>& partition);
    std::uint64_t cachedCoefficient(const std::vector<std::int64_t>& rest);
    static double logCoefficient(const std::vector<std::int64_t>& partition) {
        return Multinomial::logCoefficient(partition);
    }

    /// Empties the module-wide cache of the twin's floating-point coefficients.
    static void resetCache();
    /// The value that cache holds for a partition, if any.
    static std::optional<double> cachedValue(const std::vector<std::int64_t>& partition);

    const std::shared_ptr<CachedMultinomial>& cachedMultinomial() const { return cachedMultinomial_; }

private:
    std::uint64_t coefficientOnQueue(const std::vector<std::int64_t>& partition, Method method);
    std::uint64_t cachedCoefficientOnQueue(const std::vector<std::int64_t>& rest);

    SerialQueue queue_{"NumericalMethods.MultinomialAsync.queue"};
    std::shared_ptr<CachedMultinomial> cachedMultinomial_;
};

} // namespace numericalmethods
