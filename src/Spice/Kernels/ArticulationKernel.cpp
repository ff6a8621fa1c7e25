/*
 * Reads a text table of UTC times and angles into memory and answers an ephemeris time with the
 * whole-degree angle of the entry in force. load() turns the times into UTC Julian days, and
 * getArticulation() converts its argument to a Julian day before it searches them. The table and a
 * loaded flag sit in separate boxes on the global lock; the flag is lowered first and raised last,
 * so after a failed load queries throw. The search needs ascending days, and load() keeps the
 * order of the file.
 */
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "Platform/Foundation/Logger.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "Spice/GlobalLock.hpp"
#include "Spice/Kernels/SpiceKernelPool.hpp"
#include "Spice/Spice.hpp"
#include "Spice/Text/LeadingNumber.hpp"
#include "Spice/Time/EventTime.hpp"

namespace spice {

namespace {

// List 0: the UTC Julian days of the entries; list 1: their angles in degrees.
using ArticulationData = std::array<std::vector<double>, 2>;

struct ArticulationState {
    primitives::Locked<bool, GlobalLock> loaded{false};
    primitives::Locked<std::optional<ArticulationData>, GlobalLock> data;
};

ArticulationState& articulation() {
    static ArticulationState s;
    return s;
}

const platform::Logger& log() {
    static const platform::Logger logger("Spice", "SpiceKernelPool");
    return logger;
}

// For failures that belong to no ephemeris time; getArticulation() builds its conversion error
// directly because it has `at` to report.
SpiceError layerError(SpiceError::ErrorKind kind, std::string message) {
    return SpiceError(kind, std::nullopt, std::nullopt, std::move(message), "");
}

// j with days[j] <= d < days[j+1]; 0 at the first day, count − 2 at the last, −1 before the
// first day or for no days, count − 1 after the last.
std::int64_t bracketingIndex(double d, const std::vector<double>& days) {
    const auto count = static_cast<std::int64_t>(days.size());
    if (count == 0 || d < days.front()) return -1;
    // Tested before the last day so that a table of one day gives 0; count − 2 would be −1 there,
    // which means "before the table".
    if (d == days.front()) return 0;
    if (d == days.back()) return count - 2;
    if (d > days.back()) return count - 1;
    std::int64_t lo = 0, hi = count - 1;
    // Halving keeps days[lo] <= d < days[hi]. For days 10, 20, 30, 40 and d = 25 the pair goes
    // from 0, 3 to 1, 3 to 1, 2, and 1 is returned.
    while (hi - lo > 1) {
        const std::int64_t mid = (lo + hi) / 2;
        if (days[static_cast<std::size_t>(mid)] <= d) lo = mid;
        else hi = mid;
    }
    return lo;
}

} // namespace

bool SpiceKernelPool::isArticulationLoaded() { return articulation().loaded.wrappedValue(); }

void SpiceKernelPool::load(const std::filesystem::path& articulationKernel) {
    auto& state = articulation();
    state.loaded.setWrappedValue(false);
    std::ifstream in(articulationKernel, std::ios::binary);
    if (!in) {
        log().error("Articulation data not found");
        throw layerError(SpiceError::ErrorKind::articulationDataNotFound, "Articulation data not found");
    }
    state.data.setWrappedValue(ArticulationData{});
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        const double et = Spice::utc2et(line.substr(0, space));
        const auto jdText = Spice::et2utc(et, "J", 12);
        if (!jdText) {
            state.data.setWrappedValue(std::nullopt);
            log().error("Failed conversion to double");
            throw layerError(SpiceError::ErrorKind::failedDoubleConversion,
                             "Spice.load(articulationKernel:).184 Failed conversion to double");
        }
        // The "J" format gives text such as "JD 2451545.0", so the number starts at position 3;
        // the minimum keeps substr from throwing on a shorter text.
        const double jd =
            detail::leadingDouble(std::string_view(*jdText).substr(std::min<std::size_t>(3, jdText->size())));
        const double angle = detail::leadingDouble(line.substr(space + 1));
        // Day and angle are added in one modification, which keeps the lists equally long;
        // getArticulation() uses a day's index for its angle.
        state.data.modifyWrappedValue([&](std::optional<ArticulationData>& data) {
            if (!data) data = ArticulationData{};
            (*data)[0].push_back(jd);
            (*data)[1].push_back(angle);
        });
    }
    state.loaded.setWrappedValue(true);
}

std::int64_t SpiceKernelPool::getArticulation(double at) {
    auto& state = articulation();
    // A copy taken once, so the search and the angle lookup below see the same table even if the
    // box changes meanwhile.
    const auto data = state.data.wrappedValue();
    if (!state.loaded.wrappedValue() || !data) {
        log().error("Articulation kernel not loaded");
        throw layerError(SpiceError::ErrorKind::articulationDataNotLoaded,
                         "Spice.getArticulation(at:).206 Articulation kernel not loaded");
    }
    const double d = EventTime::et2jd(at);
    const auto& days = (*data)[0];
    const auto& angles = (*data)[1];
    const std::int64_t j = bracketingIndex(d, days);
    if (j == -1) return -1;
    // There is no interpolation: between two days the earlier angle holds, and after the last day
    // the last angle goes on.
    const double angle = j == static_cast<std::int64_t>(days.size()) - 1 ? angles.back() : angles[static_cast<std::size_t>(j)];
    // An angle that is not finite or beyond the 64-bit range has no whole-degree value.
    const double whole = std::trunc(angle);
    // −2^63 fits 64 bits but 2^63 does not, hence "<" on one side and ">=" on the other. Angles
    // lose their fraction towards zero: 89.9 gives 89 and −89.9 gives −89.
    if (!std::isfinite(whole) || whole < -9223372036854775808.0 || whole >= 9223372036854775808.0) {
        log().error("Failed conversion to integer");
        throw SpiceError(SpiceError::ErrorKind::failedDoubleConversion, at, std::nullopt,
                         "Spice.getArticulation(at:). The articulation angle " + std::to_string(angle) +
                             " has no whole-degree value",
                         "");
    }
    return static_cast<std::int64_t>(whole);
}

void SpiceKernelPool::unloadArticulationKernel() {
    auto& state = articulation();
    if (!state.loaded.wrappedValue()) return;
    state.data.setWrappedValue(std::nullopt);
    state.loaded.setWrappedValue(false);
}

} // namespace spice
