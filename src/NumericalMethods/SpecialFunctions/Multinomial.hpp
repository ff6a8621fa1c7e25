#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "NumericalMethods/Concurrency/Locked.hpp"
#include "Platform/Coding/Enumeration.hpp"

namespace numericalmethods {

/// Status of an exact integer that may have left the range of its type.
enum class ValueStatus { ok, overflowed, negative };

/// An exact integer together with the information whether it is still valid.
template <typename T>
struct Value {
    using Status = ValueStatus;
    T value{};
    Status status = Status::ok;

    friend bool operator==(const Value&, const Value&) = default;
};

/// Checked addition: an overflow or a negative operand is recorded in the
/// status. The value is the sum, or the left operand's value when the sum does
/// not fit in T.
template <typename T>
Value<T> operator+(const Value<T>& lhs, const Value<T>& rhs) {
    constexpr T largest = std::numeric_limits<T>::max();
    T sum{};
    const bool fits = !__builtin_add_overflow(lhs.value, rhs.value, &sum);
    const T value = fits ? sum : lhs.value;
    if (lhs.status == ValueStatus::overflowed || rhs.status == ValueStatus::overflowed) {
        return {value, ValueStatus::overflowed};
    }
    if constexpr (std::numeric_limits<T>::is_signed) {
        if (lhs.value < 0 || rhs.value < 0) return {value, ValueStatus::negative};
    }
    if (lhs.value == largest || rhs.value == largest || !fits) return {value, ValueStatus::overflowed};
    return {sum, ValueStatus::ok};
}

/// Exact multinomial coefficients of every partition of every total up to
/// `tier`, laid out in partition-index order (see `CacheIndex`).
struct CachedMultinomial {
    /// The name is spelled as the stored layout has always called it.
    std::vector<Value<std::uint64_t>> coefficentCache;
    std::int64_t tier = 0;

    CachedMultinomial();
};

/// The module-wide tables that turn a partition into its position in a
/// `CachedMultinomial`: tier n of the partition counts holds T(n, 0) … T(n, n),
/// the number of partitions of n into parts no larger than k; the tier offsets
/// hold the number of partitions of all totals below n.
class CacheIndex {
public:
    CacheIndex() = delete;

    /// Position of a partition (any order, trailing zeros ignored) in the
    /// coefficient cache; not `ok` when it lies beyond the signed 64-bit range.
    static Value<std::int64_t> partitionIndex(const std::vector<std::int64_t>& partition);
    /// Index of the first partition of total n.
    static Value<std::int64_t> tierOffset(std::int64_t n);
    /// T(n, k), extending the tables as needed.
    static Value<std::int64_t> partitionCount(std::int64_t n, std::int64_t k);
};

/// Multinomial coefficients n!/(k1!·…·km!) of partitions and binomial
/// coefficients, exact in 64-bit arithmetic with overflow detection, and as
/// doubles that fall back to the log-gamma form beyond 64 bits.
class Multinomial final {
public:
    enum class Method : std::int64_t { barber = 0, recursive = 1 };

    Multinomial();
    Multinomial(const Multinomial&) = delete;
    Multinomial& operator=(const Multinomial&) = delete;

    /// The coefficient as a double; never fails. Results are kept in a
    /// module-wide cache keyed by the partition in the caller's order.
    double multinomial(const std::vector<std::int64_t>& partition, Method method) const;

    /// The exact coefficient; throws `NumericsError` (`invalidArgument` for an
    /// empty partition or negative parts, `overflow` beyond 64 bits).
    std::uint64_t coefficient(const std::vector<std::int64_t>& partition, Method method) const;

    /// Product of binomials, smallest part first; parts in non-increasing order.
    static std::uint64_t coefficientRecursive(const std::vector<std::int64_t>& partition);
    /// Binomial coefficient of [n, k].
    static std::uint64_t binomial(const std::vector<std::int64_t>& nk);
    /// Closed forms for the parts 1 … 8: the factor they contribute and the
    /// parts left over. Parts in non-increasing order.
    static std::pair<std::uint64_t, std::vector<std::int64_t>>
    splitSmallParts(const std::vector<std::int64_t>& partition);
    /// Coefficient of the rest left by `splitSmallParts`, from the instance's cache.
    std::uint64_t cachedCoefficient(const std::vector<std::int64_t>& rest) const;
    /// ln of the coefficient from the log-gamma function.
    static double logCoefficient(const std::vector<std::int64_t>& partition);

    /// Empties the module-wide cache of `multinomial`.
    static void resetCache();

    /// A copy of the instance's exact coefficient cache.
    CachedMultinomial cachedMultinomial() const;

private:
    mutable Locked<CachedMultinomial> _cachedMultinomial;
};

/// The list text of a partition: "[9, 8, 8]".
std::string partitionText(const std::vector<std::int64_t>& partition);

/// Transpose of a list of rows; every row must be at least as long as the first.
std::vector<std::vector<float>> transpose(const std::vector<std::vector<float>>& rows);

namespace detail {
// Steps shared by `Multinomial` and `MultinomialAsync`; they differ only in how
// the coefficient cache is reached.

/// The exact coefficient by either method; `cached` computes the coefficient of
/// the rest left by `splitSmallParts` for the method `barber`.
template <typename CachedFunction>
std::uint64_t exactCoefficient(const std::vector<std::int64_t>& partition, Multinomial::Method method,
                               CachedFunction&& cached);
/// Checks a partition and returns a copy sorted into non-increasing order.
std::vector<std::int64_t> sortedPartition(const std::vector<std::int64_t>& partition);
/// c × factor, reporting a product beyond 64 bits as `overflow`.
std::uint64_t barberProduct(std::uint64_t cached, std::uint64_t factor);
/// Coefficient of a rest of fewer than three parts, which needs no cache.
std::optional<std::uint64_t> uncachedRestCoefficient(const std::vector<std::int64_t>& rest);
/// Partition index of a rest of three or more parts; throws `overflow` when the
/// index or the coefficient itself cannot be represented.
std::int64_t restIndex(const std::vector<std::int64_t>& rest);
/// Checks a cache entry of `rest` and returns its value.
std::uint64_t entryValue(const Value<std::uint64_t>& entry, const std::vector<std::int64_t>& rest);
/// Generates tiers on `cache` until `index` is present and returns its value.
/// A tier cut short by an error is dropped, so the cache holds whole tiers.
std::uint64_t generatedEntry(CachedMultinomial& cache, std::int64_t index,
                             const std::vector<std::int64_t>& rest);

struct PartitionHash {
    std::size_t operator()(const std::vector<std::int64_t>& partition) const noexcept;
};

/// A cache of floating-point coefficients keyed by the partition in the
/// caller's order. Lookup and insertion are separate locked steps.
class PartitionCache {
public:
    std::optional<double> lookup(const std::vector<std::int64_t>& partition) const;
    void insert(const std::vector<std::int64_t>& partition, double value);
    void clear();
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::vector<std::int64_t>, double, PartitionHash> cache_;
};

/// The floating-point coefficient when the exact one cannot be had.
double fallbackCoefficient(const std::vector<std::int64_t>& partition);

/// Largest total whose partitions the barber cache is allowed to grow to.
inline constexpr std::int64_t maximumCachedTotal = 50;

inline std::int64_t partitionTotal(const std::vector<std::int64_t>& partition) {
    std::int64_t total = 0;
    for (auto part : partition) {
        if (part > maximumCachedTotal) return part;
        total += part;
    }
    return total;
}

template <typename CachedFunction>
std::uint64_t exactCoefficient(const std::vector<std::int64_t>& partition, Multinomial::Method method,
                               CachedFunction&& cached) {
    const auto sorted = sortedPartition(partition);
    if (method == Multinomial::Method::recursive) return Multinomial::coefficientRecursive(sorted);
    auto [factor, rest] = Multinomial::splitSmallParts(sorted);
    // The cache holds every partition of every total up to the rest's total, so a
    // rest with a large total but a small coefficient (a zero part keeps the
    // small parts from being split off: {100, 1, 0}) would need hundreds of
    // millions of entries. Such rests take the exact recursive product instead;
    // the value is the same.
    if (partitionTotal(rest) > maximumCachedTotal) return barberProduct(Multinomial::coefficientRecursive(rest), factor);
    return barberProduct(cached(rest), factor);
}
} // namespace detail

} // namespace numericalmethods

/// allCases: barber, recursive; any other raw value names no method.
template <> struct platform::EnumerationTraits<numericalmethods::Multinomial::Method> {
    using E = numericalmethods::Multinomial::Method;
    static constexpr std::string_view name = "Method";
    static constexpr EnumerationCase<E> cases[]{{E::barber, "barber"}, {E::recursive, "recursive"}};
};
