/*
 * Computes multinomial coefficients exactly in 64 bits, or as doubles with a log-gamma fallback.
 * The double path first asks a shared result cache, then the exact path, which sorts the parts,
 * splits off small ones in closed form and looks the rest up in the instance's coefficient cache.
 * That cache is a flat list in partition-index order, grown tier by tier, where tier n covers the
 * partitions of n; shared index tables turn a partition into its position. Index order and
 * generation order must therefore agree. The index tables, the result cache and each instance's
 * coefficient cache have separate locks.
 */
#include "NumericalMethods/SpecialFunctions/Multinomial.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "NumericalMethods/NumericsError.hpp"
#include "NumericalMethods/SpecialFunctions/SpecialFunctions.hpp"
#include "Platform/Foundation/Error.hpp"

namespace numericalmethods {

namespace {

constexpr std::uint64_t maxU64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t maxI64 = std::numeric_limits<std::int64_t>::max();
using Index = Value<std::int64_t>;

// ln(2^64 - 1): a coefficient whose logarithm lies clearly above it cannot be
// represented, so no cache tiers are generated for it. The margin covers the
// error of ln Γ (below 1e-9 for every sum of a few terms).
constexpr double logMaxU64 = 44.361419555836500;
constexpr double logMargin = 1e-6;

/// The tables of `CacheIndex`, guarded by one lock so that an extension and
/// every read of the two tables are exclusive of one another.
struct IndexTables {
    // The members below do not lock; callers hold this mutex around extend, count and sortedIndex.
    // It is not recursive, so it must be released before calling anything that takes it again.
    std::mutex mutex;
    std::vector<Index> partitionCounts{Index{1, ValueStatus::ok}};
    std::vector<Index> tierOffsets{Index{0, ValueStatus::ok}};

    IndexTables() { partitionCounts.reserve(50'000); }

    std::int64_t tiers() const { return static_cast<std::int64_t>(tierOffsets.size()); }

    const Index& count(std::int64_t n, std::int64_t k) const {
        // Row n starts after the 1 + 2 + … + n entries of the rows before it: T(4, 2) is at 10 + 2
        // = 12. The reference returned is invalid once the table grows.
        return partitionCounts[static_cast<std::size_t>(n * (n + 1) / 2 + k)];
    }

    /// Appends the next tier.
    void appendTier() {
        const std::int64_t n = tiers();
        // T(n, 0) = 0 and T(n, 1) = 1 hold for n ≥ 1 only; tier 0 comes from the initialiser with
        // T(0, 0) = 1.
        partitionCounts.push_back({0, ValueStatus::ok});
        partitionCounts.push_back({1, ValueStatus::ok});
        for (std::int64_t k = 2; k <= n; ++k) {
            // Partitions of n with largest part exactly k, plus those with parts below k, which
            // were appended just before: T(4, 2) = T(2, 2) + T(4, 1) = 2 + 1 = 3.
            const Index next = count(n - k, std::min(n - k, k)) + partitionCounts.back();
            partitionCounts.push_back(next);
        }
        // The offset grows by the number of partitions of n − 1, giving 0, 1, 2, 4, 7, 12 for the
        // first six tiers.
        tierOffsets.push_back(tierOffsets.back() + count(n - 1, n - 1));
    }

    /// Makes tier n present. Once the offsets have left the signed 64-bit range
    /// every later tier would too, so the tables stop growing there and the
    /// caller gets false.
    bool extend(std::int64_t n) {
        while (tiers() <= n) {
            // An offset that is no longer ok ends the growth, so even a huge n costs a bounded
            // amount of work and memory.
            if (tierOffsets.back().status != ValueStatus::ok) return false;
            appendTier();
        }
        return true;
    }
};

IndexTables& indexTables() {
    static IndexTables tables;
    return tables;
}

std::uint64_t checkedAdd(std::uint64_t a, std::uint64_t b, const char* message) {
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) throw NumericsError::overflow(message);
    return sum;
}

std::uint64_t checkedMul(std::uint64_t a, std::uint64_t b, const char* message) {
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) throw NumericsError::overflow(message);
    return product;
}

std::uint64_t unsignedSum(const std::vector<std::int64_t>& parts, const char* message) {
    std::uint64_t sum = 0;
    // The cast would turn a negative part into a huge number, so callers run requireNonNegative
    // first.
    for (auto part : parts) sum = checkedAdd(sum, static_cast<std::uint64_t>(part), message);
    return sum;
}

void requireNonNegative(const std::vector<std::int64_t>& parts) {
    if (std::any_of(parts.begin(), parts.end(), [](std::int64_t part) { return part < 0; })) {
        throw NumericsError::invalidArgument("partition parts must not be negative");
    }
}

// Twenty-one entries, 0! to 20!, because 21! no longer fits in 64 bits.
constexpr std::array<std::uint64_t, 21> factorials = [] {
    std::array<std::uint64_t, 21> table{};
    table[0] = 1;
    for (std::size_t k = 1; k < table.size(); ++k) table[k] = table[k - 1] * k;
    return table;
}();

// The coefficient cache of one multinomial: generation of whole tiers by the
// recurrence M(p) = Σ M(p with part i lowered by one).

void generateUpTo(CachedMultinomial& cache, std::int64_t index);

/// Index of a non-increasing list of non-negative parts whose total is known.
Index sortedIndex(IndexTables& tables, const std::vector<std::int64_t>& sorted, std::int64_t n) {
    // Starts at the tier's first index and adds, part by part, the partitions that come earlier.
    // For [2, 1] the offset is 4, the part 2 adds T(3, 1) = 1 and the part 1 adds T(1, 0) = 0,
    // giving 5, between [1, 1, 1] at 4 and [3] at 6.
    Index r = tables.tierOffsets[static_cast<std::size_t>(n)];
    for (auto k : sorted) {
        if (k == 0) break;
        const Index& entry = tables.count(n, std::min(n, k - 1));
        if (r.status == ValueStatus::overflowed || entry.status == ValueStatus::overflowed) {
            r.status = ValueStatus::overflowed;
        } else if (r.value < 0 || entry.value < 0) {
            r.status = ValueStatus::negative;
        } else if (r.value == maxI64 || entry.value == maxI64 || r.value > maxI64 - entry.value) {
            r.status = ValueStatus::overflowed;
        } else {
            r = {r.value + entry.value, ValueStatus::ok};
        }
        // The remaining parts form a partition of what is left, so the next part is ranked within
        // that smaller total.
        n -= k;
    }
    return r;
}

/// Appends the coefficient of p (non-increasing, trailing zeros allowed) by the
/// recurrence M(p) = Σ M(p with part i lowered by one). Lowering any part of a
/// run of equal parts gives the same partition as lowering the run's last
/// part, which keeps the list ordered; so each run costs one lookup.
void appendCoefficient(CachedMultinomial& cache, std::vector<std::int64_t>& list, std::int64_t total) {
    std::uint64_t sum = 0;
    ValueStatus flag = ValueStatus::ok;
    auto& tables = indexTables();
    for (std::size_t i = 0; i < list.size() && list[i] != 0;) {
        std::size_t last = i;
        while (last + 1 < list.size() && list[last + 1] == list[i]) ++last;
        list[last] -= 1;
        Index index;
        {
            // The lock covers the table access alone; generateUpTo below can come back to this
            // function and take the same mutex.
            std::lock_guard guard(tables.mutex);
            tables.extend(total - 1);
            index = sortedIndex(tables, list, total - 1);
        }
        if (index.status != ValueStatus::ok) {
            throw NumericsError::overflow("overflowed for (" + partitionText(list) + ")");
        }
        list[last] += 1;
        // Tiers are filled in ascending order, so the entry of total − 1 is normally present
        // already and this returns at once.
        generateUpTo(cache, index.value);
        const auto entry = cache.coefficentCache[static_cast<std::size_t>(index.value)];
        // The looked-up entry counts once for each equal part in the run: for [1, 1] the single
        // lookup of [1, 0] gives 1, added twice, hence 2. For [2, 1] the entries of [1, 1] and [2]
        // give 2 + 1 = 3.
        for (std::size_t j = i; j <= last && flag == ValueStatus::ok; ++j) {
            if (entry.status == ValueStatus::overflowed || sum == maxU64 || entry.value == maxU64 ||
                sum > maxU64 - entry.value) {
                flag = ValueStatus::overflowed;
            } else {
                sum += entry.value;
            }
        }
        i = last + 1;
    }
    // An overflowed coefficient is still appended, with a partial sum as its value, because
    // skipping it would shift the position of every later partition.
    cache.coefficentCache.push_back({sum, flag});
}

void fillTier(CachedMultinomial& cache, std::int64_t total, std::int64_t n, std::int64_t largestPart,
              std::size_t position, std::vector<std::int64_t>& list) {
    if (n == 0) {
        appendCoefficient(cache, list, total);
        return;
    }
    // Smaller first parts come first, which is the order sortedIndex counts in: total 3 yields [1,
    // 1, 1], [2, 1], [3]. Passing part on as the next limit keeps the list non-increasing.
    for (std::int64_t part = 1; part <= std::min(largestPart, n); ++part) {
        list[position] = part;
        fillTier(cache, total, n - part, part, position + 1, list);
        // The zero must be restored, since appendCoefficient takes the first zero as the end of
        // the partition.
        list[position] = 0;
    }
}

void generateUpTo(CachedMultinomial& cache, std::int64_t index) {
    while (index >= static_cast<std::int64_t>(cache.coefficentCache.size())) {
        // The tier number is raised before the tier is filled; when filling throws, it names the
        // incomplete tier, and generatedEntry relies on that to cut it off.
        cache.tier += 1;
        std::vector<std::int64_t> list(static_cast<std::size_t>(cache.tier), 0);
        fillTier(cache, cache.tier, cache.tier, cache.tier, 0, list);
    }
}

detail::PartitionCache& partitionCache() {
    static detail::PartitionCache cache;
    return cache;
}

} // namespace

// MARK: CachedMultinomial

CachedMultinomial::CachedMultinomial() {
    coefficentCache.reserve(500'000);
    // Tier 0 consists of the empty partition, whose coefficient is 1; the recurrence starts from
    // it.
    coefficentCache.push_back({1, ValueStatus::ok});
    auto& tables = indexTables();
    std::lock_guard guard(tables.mutex);
    tables.partitionCounts.reserve(50'000);
}

// MARK: CacheIndex

Value<std::int64_t> CacheIndex::partitionIndex(const std::vector<std::int64_t>& partition) {
    auto sorted = partition;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // After the descending sort the smallest part is last, so one test finds any negative part.
    if (!sorted.empty() && sorted.back() < 0) return {0, ValueStatus::negative};
    std::int64_t n = 0;
    for (auto part : sorted) {
        if (__builtin_add_overflow(n, part, &n)) return {0, ValueStatus::overflowed};
    }
    auto& tables = indexTables();
    std::lock_guard guard(tables.mutex);
    if (!tables.extend(n)) return {tables.tierOffsets.back().value, ValueStatus::overflowed};
    return sortedIndex(tables, sorted, n);
}

Value<std::int64_t> CacheIndex::tierOffset(std::int64_t n) {
    if (n < 0) return {0, ValueStatus::negative};
    auto& tables = indexTables();
    std::lock_guard guard(tables.mutex);
    if (!tables.extend(n)) return {tables.tierOffsets.back().value, ValueStatus::overflowed};
    return tables.tierOffsets[static_cast<std::size_t>(n)];
}

Value<std::int64_t> CacheIndex::partitionCount(std::int64_t n, std::int64_t k) {
    if (n < 0 || k < 0 || k > n) return {0, ValueStatus::negative};
    auto& tables = indexTables();
    std::lock_guard guard(tables.mutex);
    if (!tables.extend(n)) return {0, ValueStatus::overflowed};
    return tables.count(n, k);
}

// MARK: Multinomial

Multinomial::Multinomial() : _cachedMultinomial(std::in_place) {}

double Multinomial::multinomial(const std::vector<std::int64_t>& partition, Method method) const {
    auto& cache = partitionCache();
    // The method is not part of the key, so a value computed by one method also answers a request
    // for the other.
    if (auto hit = cache.lookup(partition)) return *hit;
    double value = 0;
    try {
        value = static_cast<double>(coefficient(partition, method));
    } catch (const NumericsError&) {
        // Invalid input ends here as well as overflow: an empty partition gives exp(0) = 1, and a
        // negative part among several gives NaN. That result is cached too.
        value = detail::fallbackCoefficient(partition);
    }
    cache.insert(partition, value);
    return value;
}

std::uint64_t Multinomial::coefficient(const std::vector<std::int64_t>& partition, Method method) const {
    return detail::exactCoefficient(partition, method,
                                    [this](const std::vector<std::int64_t>& rest) { return cachedCoefficient(rest); });
}

std::uint64_t Multinomial::coefficientRecursive(const std::vector<std::int64_t>& partition) {
    static constexpr const char* message = "coefficientRecursive overflow";
    requireNonNegative(partition);
    if (partition.size() < 2) return 1;
    auto parts = partition;
    std::uint64_t r = 1;
    // Peels off the smallest part k with the factor C(s + k, k), s being the sum of the larger
    // parts, until two remain. For [3, 2, 1], k = 1 and s = 5 give 6, then binomial [5, 3] gives
    // 10, so the result is 60.
    while (parts.size() >= 3) {
        const auto k = static_cast<std::uint64_t>(parts.back());
        parts.pop_back();
        const std::uint64_t s = unsignedSum(parts, message);
        std::uint64_t num = 1;
        for (std::uint64_t j = 1; j <= k; ++j) {
            const std::uint64_t term = checkedAdd(s, j, message);
            // Testing by division before multiplying keeps num from wrapping. The >= is strict
            // enough to reject some products that would just fit.
            if (term >= maxU64 / num) throw NumericsError::overflow(message);
            num *= term;
        }
        // The product of k consecutive terms only fits for k ≤ 20.
        if (k >= factorials.size()) throw NumericsError::overflow(message);
        // The division is exact, because a product of k consecutive integers is divisible by k!.
        const std::uint64_t f = num / factorials[k];
        if (f >= maxU64 / r) throw NumericsError::overflow(message);
        r *= f;
    }
    std::int64_t total = 0;
    if (__builtin_add_overflow(parts[0], parts[1], &total)) throw NumericsError::overflow(message);
    const std::uint64_t c = binomial({total, parts[0]});
    if (c >= maxU64 / r) throw NumericsError::overflow(message);
    return r * c;
}

std::uint64_t Multinomial::binomial(const std::vector<std::int64_t>& nk) {
    if (nk.size() != 2 || nk[0] < 0 || nk[1] < 0) {
        throw NumericsError::invalidArgument("binomial expects [n, k] with n ≥ 0 and k ≥ 0");
    }
    const auto n = static_cast<std::uint64_t>(nk[0]);
    const auto k = static_cast<std::uint64_t>(nk[1]);
    if (n < k) return 0;
    if (n == k || k == 0) return 1;
    // C(n, k) = C(n, n − k), so the loop runs over the smaller of the two.
    const std::uint64_t m = std::min(n - k, k);
    std::uint64_t r = 1;
    for (std::uint64_t i = 0; i < m; ++i) {
        if (n - i >= maxU64 / r) throw NumericsError::overflow("binomial overflow");
        // Multiplying before dividing keeps each step whole, as r becomes C(n, i + 1): for [5, 3],
        // r goes 5, then 5·4/2 = 10. The product before the division has to fit as well, so a
        // result that fits can still be reported as overflow.
        r = r * (n - i) / (i + 1);
    }
    return r;
}

std::pair<std::uint64_t, std::vector<std::int64_t>>
Multinomial::splitSmallParts(const std::vector<std::int64_t>& partition) {
    static constexpr const char* message = "splitSmallParts overflow";
    requireNonNegative(partition);
    auto parts = partition;
    std::uint64_t factor = 1;
    while (parts.size() >= 2) {
        const std::int64_t k = parts.back();
        // With the parts in non-increasing order, a last part above 8 means that all the others
        // are too. A zero also stops the splitting, even with small parts before it.
        if (k < 1 || k > 8) break;
        parts.pop_back();
        const std::uint64_t s = unsignedSum(parts, message);
        std::uint64_t product = 1;
        for (std::int64_t j = 1; j <= k; ++j) {
            product = checkedMul(product, checkedAdd(s, static_cast<std::uint64_t>(j), message), message);
        }
        // Traced for [9, 2, 1]: part 1 gives 12, part 2 gives 10·11/2 = 55, so the factor is 660
        // and the rest is [9].
        factor = checkedMul(factor, product / factorials[static_cast<std::size_t>(k)], message);
    }
    return {factor, std::move(parts)};
}

std::uint64_t Multinomial::cachedCoefficient(const std::vector<std::int64_t>& rest) const {
    if (auto value = detail::uncachedRestCoefficient(rest)) return *value;
    const std::int64_t index = detail::restIndex(rest);
    std::optional<Value<std::uint64_t>> present;
    std::optional<CachedMultinomial> copy;
    _cachedMultinomial.withLock([&](const CachedMultinomial& cache) {
        if (index < static_cast<std::int64_t>(cache.coefficentCache.size())) {
            present = cache.coefficentCache[static_cast<std::size_t>(index)];
        } else {
            // Copied under the same lock as the size test, so the copy is a consistent state with
            // whole tiers.
            copy.emplace(cache);
        }
    });
    if (present) return detail::entryValue(*present, rest);
    // Generation runs on the private copy without the lock; the grown copy is
    // stored back also when an error ended it (it then holds whole tiers only).
    // Another caller may have grown the cache meanwhile: the larger one stays.
    auto storeBack = [&] {
        _cachedMultinomial.withLock([&](CachedMultinomial& cache) {
            // Moving from the copy is fine here because the value has already been read out of it,
            // or an exception is on its way.
            if (copy->tier > cache.tier) cache = std::move(*copy);
        });
    };
    std::uint64_t value = 0;
    try {
        value = detail::generatedEntry(*copy, index, rest);
    } catch (...) {
        storeBack();
        throw;
    }
    storeBack();
    return value;
}

double Multinomial::logCoefficient(const std::vector<std::int64_t>& partition) {
    if (partition.size() < 2) return 0;
    double n = 0;
    double sum = 0;
    for (auto part : partition) {
        // NaN compares false with everything, so the size test in restIndex turns it into an
        // overflow error.
        if (part < 0) return std::nan("");
        const auto k = static_cast<double>(part);
        n += k;
        // Γ(k + 1) = k!, so the result is ln n! − Σ ln k!: for [2, 1] it is ln 6 − ln 2 − ln 1 =
        // ln 3.
        sum += SpecialFunctions::gammaLn(k + 1);
    }
    return SpecialFunctions::gammaLn(n + 1) - sum;
}

// Clears the cached doubles only; the exact coefficient caches of the instances and the index
// tables keep their contents.
void Multinomial::resetCache() { partitionCache().clear(); }

CachedMultinomial Multinomial::cachedMultinomial() const { return _cachedMultinomial.wrappedValue(); }

// MARK: Free functions

std::string partitionText(const std::vector<std::int64_t>& partition) {
    return fmt::format("[{}]", fmt::join(partition, ", "));
}

std::vector<std::vector<float>> transpose(const std::vector<std::vector<float>>& rows) {
    if (rows.empty()) platform::fatalError("NumericalMethods/Multinomial: transpose needs at least one row");
    // The first row sets the column count, so surplus elements of longer rows are dropped.
    const std::size_t columns = rows.front().size();
    std::vector<std::vector<float>> result(columns, std::vector<float>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() < columns) {
            platform::fatalError("NumericalMethods/Multinomial: transpose needs rows as long as the first");
        }
        for (std::size_t j = 0; j < columns; ++j) result[j][i] = rows[i][j];
    }
    return result;
}

// MARK: Steps shared with the asynchronous twin

namespace detail {

std::vector<std::int64_t> sortedPartition(const std::vector<std::int64_t>& partition) {
    if (partition.empty()) throw NumericsError::invalidArgument("partition must have at least 1 element");
    requireNonNegative(partition);
    auto sorted = partition;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    return sorted;
}

std::uint64_t barberProduct(std::uint64_t cached, std::uint64_t factor) {
    return checkedMul(cached, factor, "coefficient overflow");
}

std::optional<std::uint64_t> uncachedRestCoefficient(const std::vector<std::int64_t>& rest) {
    if (rest.size() > 2) return std::nullopt;
    // An empty rest or a single part has exactly one arrangement.
    if (rest.size() < 2) return 1;
    std::int64_t total = 0;
    if (__builtin_add_overflow(rest[0], rest[1], &total)) throw NumericsError::overflow("binomial overflow");
    return Multinomial::binomial({total, rest[1]});
}

std::int64_t restIndex(const std::vector<std::int64_t>& rest) {
    const auto overflowed = [&] { return NumericsError::overflow("overflowed for (" + partitionText(rest) + ")"); };
    // A coefficient far beyond 64 bits would only fill the cache with
    // overflowed entries (and could exhaust memory doing so).
    if (!(Multinomial::logCoefficient(rest) <= logMaxU64 + logMargin)) throw overflowed();
    // Computed after the size test above, so that a hopeless partition does not extend the index
    // tables.
    const auto index = CacheIndex::partitionIndex(rest);
    if (index.status != ValueStatus::ok) throw overflowed();
    return index.value;
}

std::uint64_t entryValue(const Value<std::uint64_t>& entry, const std::vector<std::int64_t>& rest) {
    if (entry.status != ValueStatus::ok) {
        throw NumericsError::overflow("overflowed for (" + partitionText(rest) + ")");
    }
    return entry.value;
}

std::uint64_t generatedEntry(CachedMultinomial& cache, std::int64_t index, const std::vector<std::int64_t>& rest) {
    try {
        generateUpTo(cache, index);
    } catch (...) {
        // Drop the tier cut short, keeping complete tiers in index order.
        const auto offset = CacheIndex::tierOffset(cache.tier);
        // The offset of the unfinished tier equals the number of entries in all complete tiers,
        // which is the size to return to.
        cache.coefficentCache.resize(static_cast<std::size_t>(offset.value));
        cache.tier -= 1;
        throw;
    }
    return entryValue(cache.coefficentCache[static_cast<std::size_t>(index)], rest);
}

std::size_t PartitionHash::operator()(const std::vector<std::int64_t>& partition) const noexcept {
    std::size_t seed = partition.size();
    for (auto part : partition) {
        // The running seed enters each step, so the order of the parts matters, in line with keys
        // such as [2, 1] and [1, 2] being distinct.
        seed ^= std::hash<std::int64_t>{}(part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}

std::optional<double> PartitionCache::lookup(const std::vector<std::int64_t>& partition) const {
    std::lock_guard guard(mutex_);
    auto found = cache_.find(partition);
    if (found == cache_.end()) return std::nullopt;
    return found->second;
}

void PartitionCache::insert(const std::vector<std::int64_t>& partition, double value) {
    std::lock_guard guard(mutex_);
    // Two callers may both miss and compute the same partition; the later insertion simply
    // replaces the earlier one.
    cache_[partition] = value;
}

void PartitionCache::clear() {
    std::lock_guard guard(mutex_);
    cache_.clear();
}

std::size_t PartitionCache::size() const {
    std::lock_guard guard(mutex_);
    return cache_.size();
}

double fallbackCoefficient(const std::vector<std::int64_t>& partition) {
    // The result is rounded and need not be a whole number; a logarithm above about 709.78 gives
    // infinity.
    return std::exp(Multinomial::logCoefficient(partition));
}

} // namespace detail

} // namespace numericalmethods
