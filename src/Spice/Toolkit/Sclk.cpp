/*
 * Converts between spacecraft clock texts, encoded clock values in ticks and ephemeris time, using
 * clock parameters from the kernel pool. Every conversion rests on clockOf, which checks the
 * parameters and keeps them until the pool changes. Ticks are the common currency: scencd_c and
 * scdecd_c go between text and ticks, sct2e_c and sce2c_c between ticks and ephemeris time, and
 * the other functions chain these. A failure is signalled and yields 0 or an empty text; as 0 is
 * also a valid result, callers have to test failed_c.
 */
#include "Spice/Toolkit/Sclk.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/Pool.hpp"
#include "Spice/Toolkit/TextKernel.hpp"
#include "Spice/Toolkit/Time.hpp"

namespace spice::toolkit {

namespace {

// A clock whose kernel values have passed the checks in clockOf. Moduli, offsets and weights hold
// one entry per field, most significant first; the partition vectors hold one entry per partition.
struct Clock {
    int timeSystem = 1;
    std::vector<double> moduli;
    std::vector<double> offsets;
    char delimiter = '.';
    std::vector<double> partitionStart, partitionEnd;
    // Flat list with record i at 3i to 3i + 2. The record searches walk it from the front and stop
    // at the first later record, so they rely on records that rise in both clock and time.
    std::vector<double> coefficients; // triples
    std::vector<double> weights;      // ticks per unit of each field
    std::vector<double> partitionBase; // encoded clock at each partition start
    double totalTicks = 0;
};

struct ClockCache {
    std::uint64_t generation = 0;
    std::map<int, Clock> clocks;
};

// Returns null after signalling an error. Only clocks that pass every check are cached, so a bad
// kernel is read and signalled again on each call. The pointer leads into the static cache: adding
// other clocks leaves it valid, but the first call after a pool change clears the map.
const Clock* clockOf(int sc) {
    static ClockCache cache;
    if (cache.generation != poolGeneration()) {
        cache.clocks.clear();
        cache.generation = poolGeneration();
    }
    if (auto it = cache.clocks.find(sc); it != cache.clocks.end()) return &it->second;
    // Spacecraft codes are negative and the variable names carry the positive number: -77 reads
    // SCLK01_MODULI_77.
    const int id = -sc;
    auto variable = [&](std::string_view name) { return gdpool_c(fmt::format("{}_{}", name, id)); };
    auto missing = [&](std::string_view name) {
        detail::signal("SPICE(KERNELVARNOTFOUND)",
                       fmt::format("The clock kernel variable {}_{} of the spacecraft {} is not in the kernel pool.", name, id, sc));
        return nullptr;
    };
    auto type = variable("SCLK_DATA_TYPE");
    if (!type || type->empty()) return missing("SCLK_DATA_TYPE");
    if ((*type)[0] != 1) {
        detail::signal("SPICE(NOTSUPPORTED)", fmt::format("The clock of the spacecraft {} is of type {}; only type 1 is supported.", sc, (*type)[0]));
        return nullptr;
    }
    Clock c;
    auto nFields = variable("SCLK01_N_FIELDS");
    if (!nFields || nFields->empty()) return missing("SCLK01_N_FIELDS");
    auto moduli = variable("SCLK01_MODULI");
    if (!moduli) return missing("SCLK01_MODULI");
    auto offsets = variable("SCLK01_OFFSETS");
    if (!offsets) return missing("SCLK01_OFFSETS");
    auto starts = variable("SCLK_PARTITION_START");
    if (!starts) return missing("SCLK_PARTITION_START");
    auto ends = variable("SCLK_PARTITION_END");
    if (!ends) return missing("SCLK_PARTITION_END");
    auto coefficients = variable("SCLK01_COEFFICIENTS");
    if (!coefficients) return missing("SCLK01_COEFFICIENTS");
    const double n = (*nFields)[0];
    const auto bad = [&](std::string what) {
        detail::signal("SPICE(INVALIDSCLKKERNEL)", fmt::format("The clock kernel of the spacecraft {} is inconsistent: {}.", sc, what));
        return nullptr;
    };
    // The negated form also rejects NaN, and the test has to come before the conversion to an
    // integer type.
    if (!(n >= 1 && n <= 10 && n == std::floor(n))) return bad("the number of fields is not 1 to 10");
    const auto fields = static_cast<std::size_t>(n);
    if (moduli->size() != fields || offsets->size() != fields) return bad("moduli or offsets do not match the number of fields");
    for (double m : *moduli)
        if (!(m >= 1 && m == std::floor(m))) return bad("a modulus is not a whole number of at least 1");
    if (starts->empty() || starts->size() != ends->size()) return bad("partition starts and ends differ in number");
    if (coefficients->empty() || coefficients->size() % 3 != 0) return bad("the coefficients are not triples");
    // A strict increase makes partitionBase rise from entry to entry, which the search in scdecd_c
    // depends on.
    for (std::size_t i = 0; i < starts->size(); ++i)
        if (!((*ends)[i] > (*starts)[i])) return bad("a partition ends before it starts");
    // sce2c_c divides by the rate.
    for (std::size_t i = 2; i < coefficients->size(); i += 3)
        if (!((*coefficients)[i] > 0)) return bad("a rate is not positive");
    if (auto system = variable("SCLK01_TIME_SYSTEM"); system && !system->empty()) c.timeSystem = static_cast<int>((*system)[0]);
    if (c.timeSystem != 1 && c.timeSystem != 2) return bad("the time system is neither 1 (TDB) nor 2 (TT)");
    if (auto delim = variable("SCLK01_OUTPUT_DELIM"); delim && !delim->empty()) {
        static const char delimiters[] = {'.', ':', '-', ',', ' '};
        const double d = (*delim)[0];
        if (!(d >= 1 && d <= 5 && d == std::floor(d))) return bad("the output delimiter code is not 1 to 5");
        c.delimiter = delimiters[static_cast<int>(d) - 1];
    }
    c.moduli = *moduli;
    c.offsets = *offsets;
    c.partitionStart = *starts;
    c.partitionEnd = *ends;
    c.coefficients = *coefficients;
    c.weights.assign(fields, 1.0);
    // Works back from the last field, whose weight stays 1. Moduli 100, 60, 10 give weights 600,
    // 10, 1; the first modulus plays no part.
    for (std::size_t i = fields - 1; i-- > 0;) c.weights[i] = c.weights[i + 1] * c.moduli[i + 1];
    // Partitions 0 to 100 and 50 to 200 get the bases 0 and 100 and a total of 250 ticks.
    double base = 0;
    for (std::size_t i = 0; i < c.partitionStart.size(); ++i) {
        c.partitionBase.push_back(base);
        base += c.partitionEnd[i] - c.partitionStart[i];
    }
    c.totalTicks = base;
    return &cache.clocks.emplace(sc, std::move(c)).first->second;
}

// For time system 2 unitim_c needs leap-second data in the pool, and signals and returns 0 without
// it; a TDB clock needs none.
double parallelToTDB(const Clock& c, double parallel) {
    return c.timeSystem == 2 ? unitim_c(parallel, "TDT", "TDB") : parallel;
}

double tdbToParallel(const Clock& c, double et) { return c.timeSystem == 2 ? unitim_c(et, "TDB", "TDT") : et; }

} // namespace

// Splits the text into an optional partition and its fields, weighs the fields into ticks, then
// shifts the ticks from the partition's own count to the continuous one.
double scencd_c(int sc, std::string_view sclkch) {
    if (return_c()) return 0;
    const Clock* c = clockOf(sc);
    if (!c) return 0;
    std::string_view text = sclkch;
    std::optional<std::size_t> partition;
    if (auto slash = text.find('/'); slash != std::string_view::npos) {
        auto p = parseKernelNumber(text.substr(0, slash));
        if (!p || *p != std::floor(*p) || *p < 1 || *p > static_cast<double>(c->partitionStart.size())) {
            detail::signal("SPICE(BADPARTNUMBER)", fmt::format("The clock text '{}' names no partition of the clock of {}.", sclkch, sc));
            return 0;
        }
        partition = static_cast<std::size_t>(*p) - 1;
        text.remove_prefix(slash + 1);
    }
    // Fields.
    std::vector<double> values;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        std::size_t j = i;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        // No digit at the start of a field means a sign, a letter or a doubled delimiter, as in
        // "5::3".
        if (j == i) {
            detail::signal("SPICE(INVALIDSCLKSTRING)", fmt::format("The clock text '{}' holds something other than fields of digits.", sclkch));
            return 0;
        }
        values.push_back(*parseKernelNumber(text.substr(i, j - i)));
        while (j < text.size() && text[j] == ' ') ++j;
        if (j < text.size()) {
            // Blanks are already skipped here, so a digit means that blanks alone separated two
            // fields. Otherwise one delimiter is consumed.
            if (text[j] != '.' && text[j] != ':' && text[j] != '-' && text[j] != ',') {
                if (!std::isdigit(static_cast<unsigned char>(text[j]))) {
                    detail::signal("SPICE(INVALIDSCLKSTRING)", fmt::format("The clock text '{}' has an unknown delimiter.", sclkch));
                    return 0;
                }
            } else {
                ++j;
            }
        }
        i = j;
    }
    if (values.empty() || values.size() > c->moduli.size()) {
        detail::signal("SPICE(INVALIDSCLKSTRING)",
                       fmt::format("The clock text '{}' has {} fields; the clock of {} has {}.", sclkch, values.size(), sc, c->moduli.size()));
        return 0;
    }
    double ticks = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double v = values[k] - c->offsets[k];
        // The first field has no upper limit here; the partition bounds limit it instead.
        if (v < 0 || (k > 0 && v >= c->moduli[k])) {
            detail::signal("SPICE(VALUEOUTOFRANGE)",
                           fmt::format("Field {} of the clock text '{}' lies outside its range.", k + 1, sclkch));
            return 0;
        }
        // With weights 600, 10, 1 and zero offsets, "5:30:7" gives 3000 + 300 + 7 = 3307. An
        // omitted trailing field adds no ticks, as if it stood at its offset.
        ticks += v * c->weights[k];
    }
    // Without a partition in the text the first one that contains the ticks wins, even where a
    // clock reset makes several match.
    if (!partition) {
        for (std::size_t p = 0; p < c->partitionStart.size(); ++p)
            if (ticks >= c->partitionStart[p] && ticks <= c->partitionEnd[p]) {
                partition = p;
                break;
            }
    }
    if (!partition || ticks < c->partitionStart[*partition] || ticks > c->partitionEnd[*partition]) {
        detail::signal("SPICE(NOTINPART)", fmt::format("The clock text '{}' lies in no partition of the clock of {}.", sclkch, sc));
        return 0;
    }
    // With partitions 0 to 100 and 50 to 200, tick 60 of the second becomes 100 + 60 - 50 = 110.
    return c->partitionBase[*partition] + ticks - c->partitionStart[*partition];
}

std::string scdecd_c(int sc, double sclkdp, int lenout) {
    if (return_c()) return {};
    const Clock* c = clockOf(sc);
    if (!c) return {};
    if (!(sclkdp >= 0 && sclkdp <= c->totalTicks)) {
        detail::signal("SPICE(VALUEOUTOFRANGE)",
                       fmt::format("The encoded clock value {} lies outside the partitions of the clock of {}.", sclkdp, sc));
        return {};
    }
    // A value on a shared boundary belongs to the later partition: with bases 0 and 100, 100
    // decodes as the start of partition 2.
    std::size_t p = 0;
    while (p + 1 < c->partitionBase.size() && sclkdp >= c->partitionBase[p + 1]) ++p;
    double ticks = std::round(sclkdp - c->partitionBase[p] + c->partitionStart[p]);
    std::string text = fmt::format("{}/", p + 1);
    for (std::size_t k = 0; k < c->moduli.size(); ++k) {
        // Peels off the most significant field first: 3307 with weights 600, 10, 1 gives 5, 30 and
        // 7.
        const double count = std::floor(ticks / c->weights[k]);
        ticks -= count * c->weights[k];
        const double value = count + c->offsets[k];
        // Each field is as wide as its largest value.
        const auto width = fmt::format("{:.0f}", c->moduli[k] - 1 + c->offsets[k]).size();
        if (k > 0) text += c->delimiter;
        text += fmt::format("{:0{}.0f}", value, width);
    }
    // Leaves room for a terminating null as in the C interface, so lenout 10 keeps 9 characters; a
    // lenout of 0 or less does not shorten the text.
    if (lenout > 0 && text.size() > static_cast<std::size_t>(lenout - 1)) text.resize(static_cast<std::size_t>(lenout - 1));
    return text;
}

double sct2e_c(int sc, double sclkdp) {
    if (return_c()) return 0;
    const Clock* c = clockOf(sc);
    if (!c) return 0;
    const auto& k = c->coefficients;
    if (!(sclkdp >= k[0]) || !std::isfinite(sclkdp)) {
        detail::signal("SPICE(VALUEOUTOFRANGE)",
                       fmt::format("The encoded clock value {} lies before the first record of the clock of {}.", sclkdp, sc));
        return 0;
    }
    // Finds the last record that starts at or before the value; after the final record its rate is
    // extrapolated.
    std::size_t r = 0;
    while (r + 3 < k.size() && k[r + 3] <= sclkdp) r += 3;
    // The rate is per count of the first field, hence the division by its weight: 512 ticks past
    // the record at weight 256 and rate 1 are 2 seconds.
    const double parallel = k[r + 1] + (sclkdp - k[r]) * k[r + 2] / c->weights[0];
    return parallelToTDB(*c, parallel);
}

double scs2e_c(int sc, std::string_view sclkch) {
    const double ticks = scencd_c(sc, sclkch);
    if (failed_c()) return 0;
    return sct2e_c(sc, ticks);
}

double sce2c_c(int sc, double et) {
    if (return_c()) return 0;
    const Clock* c = clockOf(sc);
    if (!c) return 0;
    const double parallel = tdbToParallel(*c, et);
    // A failed conversion returns 0, which would otherwise pass for the epoch J2000.
    if (failed_c()) return 0;
    const auto& k = c->coefficients;
    if (!(parallel >= k[1]) || !std::isfinite(parallel)) {
        detail::signal("SPICE(VALUEOUTOFRANGE)",
                       fmt::format("The time {} lies before the first record of the clock of {}.", et, sc));
        return 0;
    }
    std::size_t r = 0;
    while (r + 3 < k.size() && k[r + 4] <= parallel) r += 3;
    // Inverse of the formula in sct2e_c, with the record chosen by parallel time rather than by
    // clock.
    return k[r] + (parallel - k[r + 1]) * c->weights[0] / k[r + 2];
}

double sce2t_c(int sc, double et) {
    const double ticks = sce2c_c(sc, et);
    return failed_c() ? 0 : std::round(ticks);
}

// Goes through whole ticks, so the text shows the nearest tick rather than the one last completed.
std::string sce2s_c(int sc, double et, int lenout) {
    const double ticks = sce2t_c(sc, et);
    if (failed_c()) return {};
    return scdecd_c(sc, ticks, lenout);
}

} // namespace spice::toolkit
