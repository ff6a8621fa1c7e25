// Speed of the event searches over one year: a spacecraft on a two-body orbit with a period of
// one day (e = 0.2, nearly in the plane of the Sun's direction, so it is eclipsed once a day)
// about Jupiter, which sits fixed at 5.2 au from the Sun. Bodies differ from the ephemeris
// benchmark's, so the two kernels do not shadow each other.
//   closestApproaches: the local-minimum distance search, step 3600 s (about 365 events);
//   occultations:      the toolkit's occultation search of the Sun (point) behind Jupiter
//                      (ellipsoid), step 3600 s, into a result window large enough for the year
//                      (the call layer's window keeps 250 intervals, fewer than a year holds);
//   eclipses:          the eclipse search (half-step scan, then occultation searches in the
//                      candidate windows), step 3600 s.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Spice/Bodies/SpiceObjectSearches.hpp"
#include "Spice/Spice.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/Geometry/GeometryFinder.hpp"

namespace {

constexpr double year = 365.25 * 86400;
constexpr double jupiterGM = 126686534.0;
constexpr double pi = 3.14159265358979323846;

std::vector<double> fixedAt(double x) {
    return {0, 2 * year, x, 0, 0, 0, 0, 0, -2 * year, 4 * year, 8, 1};
}

/// One state of a type-5 segment: periapsis at et 0 on +x, inclination 0.05 rad.
std::vector<double> orbit() {
    const double a = std::cbrt(jupiterGM * std::pow(86400 / (2 * pi), 2)), e = 0.2, i = 0.05;
    const double rp = a * (1 - e), vp = std::sqrt(jupiterGM * (1 + e) / rp);
    return {rp, 0, 0, 0, vp * std::cos(i), vp * std::sin(i), 0.0, jupiterGM, 1.0};
}

void loadKernels() {
    static std::once_flag once;
    std::call_once(once, [] {
        spice::Spice::initialize();
        const auto folder = std::filesystem::temp_directory_path();
        const auto stem = "spice-search-bench-" + std::to_string(::getpid());
        const auto pck = folder / (stem + ".tpc");
        std::ofstream(pck) << "\\begindata\nBODY599_RADII = ( 71492 71492 66854 )\nBODY599_POLE_RA = ( -90 0 0 )\n"
                              "BODY599_POLE_DEC = ( 90 0 0 )\nBODY599_PM = ( 0 0 0 )\nBODY599_GM = ( 126686534 )\n";
        spice::Spice::furnsh(pck.string());
        std::filesystem::remove(pck);
        spice::toolkit::daf::DafWriter writer("DAF/SPK", 2, 6, "SEARCH BENCHMARK");
        const std::vector<double> span{-2 * year, 2 * year};
        writer.addArray(span, {10, 0, 1, 2}, "SUN", fixedAt(0));
        writer.addArray(span, {5, 0, 1, 2}, "JUPITER BARYCENTER", fixedAt(7.78e8));
        writer.addArray(span, {599, 5, 1, 2}, "JUPITER", fixedAt(0));
        writer.addArray(span, {-21, 599, 1, 5}, "SPACECRAFT", orbit());
        const auto path = folder / (stem + ".bsp");
        writer.write(path);
        spice::Spice::furnsh(path.string());
        std::filesystem::remove(path); // the file is read whole when it is loaded
    });
}

const std::vector<double> window{0, year};

void closestApproaches(benchmark::State& state) {
    loadKernels();
    std::size_t found = 0;
    for (auto _ : state) found = spice::closestApproachTimes(spice::SpiceObject::soho, spice::SpiceObject::jupiter, window).size();
    state.counters["events"] = static_cast<double>(found);
}

void occultations(benchmark::State& state) {
    loadKernels();
    namespace tk = spice::toolkit;
    int found = 0;
    for (auto _ : state) {
        std::lock_guard lock(spice::Spice::cspiceLock());
        tk::SpiceDoubleCell cnfine(2), result(2000);
        tk::wninsd_c(window[0], window[1], cnfine);
        tk::gfoclt_c("ANY", "599", "ELLIPSOID", "IAU_JUPITER", "10", "POINT", "", "NONE", "-21", 3600, cnfine, result);
        if (tk::failed_c()) state.SkipWithError(tk::getmsg_c("LONG", 1840).c_str());
        found = tk::wncard_c(result);
    }
    state.counters["events"] = found;
}

void eclipses(benchmark::State& state) {
    loadKernels();
    std::size_t found = 0;
    for (auto _ : state) found = spice::eclipseIntervals(spice::SpiceObject::soho, spice::SpiceObject::jupiter, window, 3600).size();
    state.counters["events"] = static_cast<double>(found);
}

BENCHMARK(closestApproaches)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(occultations)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(eclipses)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
