/*
 * Computes multinomial coefficients for concurrent callers by running the work on serial queues.
 * Each object has its own queue_, and the exact coefficient cache has a second one; calls pass
 * from the first to the second, never the other way. Floating-point results also go into one
 * partition cache shared by all objects, which multinomial consults before it enters any queue.
 */
#include "NumericalMethods/SpecialFunctions/MultinomialAsync.hpp"

#include "NumericalMethods/NumericsError.hpp"

namespace numericalmethods {

namespace {

detail::PartitionCache& asyncPartitionCache() {
    // Built on first use, which the language makes thread-safe, and shared by every
    // MultinomialAsync object.
    static detail::PartitionCache cache;
    return cache;
}

} // namespace

MultinomialAsync::CachedMultinomial::CachedMultinomial() = default;

std::uint64_t MultinomialAsync::CachedMultinomial::coefficient(std::int64_t index,
                                                              const std::vector<std::int64_t>& rest) {
    return queue_.sync([&] { return detail::generatedEntry(record_, index, rest); });
}

numericalmethods::CachedMultinomial MultinomialAsync::CachedMultinomial::snapshot() const {
    // Copying on the queue keeps the copy from catching a generation step half done.
    return queue_.sync([&] { return record_; });
}

MultinomialAsync::MultinomialAsync() : cachedMultinomial_(std::make_shared<CachedMultinomial>()) {}

double MultinomialAsync::multinomial(const std::vector<std::int64_t>& partition, Method method) {
    auto& cache = asyncPartitionCache();
    // The key is the partition alone, so a hit returns the stored value whichever method is asked
    // for. Lookup and insert are separate steps, so two callers may both miss and compute the same
    // partition.
    if (auto hit = cache.lookup(partition)) return *hit;
    double value = 0;
    try {
        value = static_cast<double>(queue_.sync([&] { return coefficientOnQueue(partition, method); }));
    } catch (const NumericsError&) {
        // The fallback value is cached like an exact one, so later calls for this partition skip
        // the exact attempt until resetCache. coefficient has no such fallback.
        value = detail::fallbackCoefficient(partition);
    }
    cache.insert(partition, value);
    return value;
}

std::uint64_t MultinomialAsync::coefficient(const std::vector<std::int64_t>& partition, Method method) {
    return queue_.sync([&] { return coefficientOnQueue(partition, method); });
}

std::uint64_t MultinomialAsync::coefficientRecursive(const std::vector<std::int64_t>& partition) {
    return queue_.sync([&] { return Multinomial::coefficientRecursive(partition); });
}

std::uint64_t MultinomialAsync::binomial(const std::vector<std::int64_t>& nk) {
    return queue_.sync([&] { return Multinomial::binomial(nk); });
}

std::pair<std::uint64_t, std::vector<std::int64_t>>
MultinomialAsync::splitSmallParts(const std::vector<std::int64_t>& partition) {
    return queue_.sync([&] { return Multinomial::splitSmallParts(partition); });
}

std::uint64_t MultinomialAsync::cachedCoefficient(const std::vector<std::int64_t>& rest) {
    return queue_.sync([&] { return cachedCoefficientOnQueue(rest); });
}

void MultinomialAsync::resetCache() { asyncPartitionCache().clear(); }

std::optional<double> MultinomialAsync::cachedValue(const std::vector<std::int64_t>& partition) {
    return asyncPartitionCache().lookup(partition);
}

std::uint64_t MultinomialAsync::coefficientOnQueue(const std::vector<std::int64_t>& partition, Method method) {
    // Already runs on queue_, so the callback uses the OnQueue variant instead of the public
    // cachedCoefficient, which would enter queue_ again.
    return detail::exactCoefficient(
        partition, method, [this](const std::vector<std::int64_t>& rest) { return cachedCoefficientOnQueue(rest); });
}

std::uint64_t MultinomialAsync::cachedCoefficientOnQueue(const std::vector<std::int64_t>& rest) {
    if (auto value = detail::uncachedRestCoefficient(rest)) return *value;
    const std::int64_t index = detail::restIndex(rest);
    return cachedMultinomial_->coefficient(index, rest);
}

} // namespace numericalmethods
