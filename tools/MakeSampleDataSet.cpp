// Writes an HDF5 data set of dust impacts to try the program with: a campaign of impacts at
// speeds from 2 to 40 km/s, each spectrum with the fitted mass lines of common dust ions (H⁺, C⁺,
// O⁺, Na⁺, Mg⁺, Al⁺, K⁺, Ca⁺, Fe⁺) and of protonated water clusters, none of them identified yet.
// Line areas follow the impact speed, so that the speed-dependence windows have something to show.
//
// Usage: make_sample_data_set FILE.h5 [number of impacts, 50 by default]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Velorametrics/Core/Import/H5FixtureBuilder.hpp"

namespace {

using velorametrics::testing::addLine;
using velorametrics::testing::H5FixtureBuilder;
using velorametrics::testing::LineAttributes;

struct Ion {
    double mass;      // u
    double abundance; // area at 10 km/s
    double speedExponent;
};

// Singly charged ions; (H2O)nH+ for n = 1 to 5 last.
const std::vector<Ion> ions{
    {1.007276, 2.0, 1.5},  {12.0, 0.8, 2.0},      {15.994366, 1.2, 1.8}, {22.989221, 6.0, 1.2},
    {23.984493, 2.5, 1.6}, {26.981000, 1.5, 1.7}, {38.963158, 3.0, 1.1}, {39.962042, 1.0, 1.6},
    {55.934388, 1.8, 2.2}, {19.017841, 1.4, -0.8}, {37.028406, 0.9, -1.0}, {55.038971, 0.5, -1.2},
    {73.049536, 0.3, -1.4}, {91.060101, 0.15, -1.6},
};

constexpr double stretch = 4.71e-7; // s/√u
constexpr double width = 2e-9;      // half width at half maximum, s

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "Usage: %s FILE.h5 [number of impacts, 50 by default]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    const int impacts = argc == 3 ? std::atoi(argv[2]) : 50;
    if (impacts < 1 || impacts > 100000) {
        std::fprintf(stderr, "The number of impacts must be between 1 and 100000.\n");
        return 2;
    }
    try {
        std::mt19937_64 random(20261219);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        H5FixtureBuilder file(path);
        file.minimal("Sample campaign").text("description", "Dust impacts written by make_sample_data_set").integer(
            "polarity", 1);
        const auto spectra = file.group("Spectra");
        for (int nr = 1; nr <= impacts; ++nr) {
            // Speeds spread evenly in their logarithm between 2 and 40 km/s.
            const double speed = 2.0 * std::pow(20.0, impacts == 1 ? 0.5 : double(nr - 1) / (impacts - 1));
            char title[32];
            std::snprintf(title, sizeof title, "Impact %03d", nr);
            const auto group = spectra.group(std::to_string(nr) + ":" + platform::UUID::random().uuidString());
            group.text("title", title)
                .real("eventTime", 1.7e9 + 600.0 * nr)
                .real("stretchParameter", stretch)
                .real("shiftParameter", 0.0)
                .integer("polarity", 1)
                .reals("speed", {speed});
            const auto lines = group.group("Mass Lines");
            for (const auto& ion : ions) {
                const double area = ion.abundance * std::pow(speed / 10.0, ion.speedExponent) * (0.8 + 0.4 * unit(random));
                // Lines far below the others are not found in a real spectrum either.
                if (area < 0.02) continue;
                const double t = stretch * std::sqrt(ion.mass);
                const double sigma = width / std::sqrt(2.0 * std::log(2.0));
                // `area` is in V·ns; stored are amplitudes in V and areas in V·s, with times in
                // seconds, as the program works them out of each other (area = A·σ·√(2π)).
                const double amplitude = area / (sigma * 1e9 * std::sqrt(2.0 * M_PI));
                LineAttributes values;
                values.timeAtPeak = std::vector<double>{t};
                values.timesAtFWHM = std::vector<double>{t - width, t + width};
                values.area = area * 1e-9;
                values.fitParam = std::vector<double>{t, sigma, amplitude};
                addLine(lines, platform::UUID::random(), values);
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Could not write %s: %s\n", path.c_str(), error.what());
        return 1;
    }
    std::printf("Wrote %d impacts to %s\n", impacts, path.c_str());
    return 0;
}
