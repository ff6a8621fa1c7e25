#pragma once

// A synthetic Saturn system for the geometry tests, written with the DAF writer:
//   the Sun fixed at the solar-system barycentre, Saturn's barycentre and Saturn fixed at
//   (1.4e9, 0, 0) km, Tethys fixed at (0, 294672, 0) km from Saturn, and the spacecraft −82 on a
//   Kepler ellipse about Saturn (a = 250000 km, e = 0.3, node 1.2, inclination 0.4, periapsis
//   2.5 rad, periapsis passage at et 0) sampled every 300 s into a Hermite segment (type 13);
//   Saturn's constants (GM, radii, a fixed pole along +z, no rotation); the clocks and leap
//   seconds; C-kernel pointing of −82000 equal to the J2000 axes over days 0 to 2 (type 2),
//   nothing on day 3; an articulation kernel for cassini.

#include <cmath>

#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/Sclk.hpp"

namespace spicetest {

constexpr double saturnGM = 37931207.8;
constexpr double orbitA = 250000, orbitE = 0.3, orbitNode = 1.2, orbitInc = 0.4, orbitArgp = 2.5;
constexpr double systemEnd = 4 * 86400.0;

/// The spacecraft's state relative to Saturn from the ellipse (km, km/s).
inline std::array<double, 6> spacecraftState(double et) {
    const double n = std::sqrt(saturnGM / (orbitA * orbitA * orbitA));
    const double m = n * et;
    double bigE = m;
    for (int k = 0; k < 60; ++k) bigE -= (bigE - orbitE * std::sin(bigE) - m) / (1 - orbitE * std::cos(bigE));
    const double b = orbitA * std::sqrt(1 - orbitE * orbitE);
    const double dE = n / (1 - orbitE * std::cos(bigE));
    const double x = orbitA * (std::cos(bigE) - orbitE), y = b * std::sin(bigE);
    const double vx = -orbitA * std::sin(bigE) * dE, vy = b * std::cos(bigE) * dE;
    const auto turn = [](double px, double py) {
        const double x1 = px * std::cos(orbitArgp) - py * std::sin(orbitArgp), y1 = px * std::sin(orbitArgp) + py * std::cos(orbitArgp);
        const double y2 = y1 * std::cos(orbitInc), z2 = y1 * std::sin(orbitInc);
        return std::array<double, 3>{x1 * std::cos(orbitNode) - y2 * std::sin(orbitNode),
                                     x1 * std::sin(orbitNode) + y2 * std::cos(orbitNode), z2};
    };
    const auto p = turn(x, y), v = turn(vx, vy);
    return {p[0], p[1], p[2], v[0], v[1], v[2]};
}

/// One type-2 record holding a fixed position over the whole span.
inline std::vector<double> fixedPosition(double x, double y, double z) {
    return {systemEnd, 2 * systemEnd, x, 0, y, 0, z, 0, -systemEnd, 4 * systemEnd, 8, 1};
}

class GeometrySystemTest : public SpiceTest {
protected:
    void SetUp() override {
        SpiceTest::SetUp();
        loadMetaKernel();
        spice::Spice::furnsh(write("saturn.tpc", "\\begindata\nBODY699_GM = ( 37931207.8 )\n"
                                                  "BODY699_RADII = ( 60268 60268 54364 )\nBODY699_RADIUS = ( 58232 )\n"
                                                  "BODY699_POLE_RA = ( -90 0 0 )\nBODY699_POLE_DEC = ( 90 0 0 )\n"
                                                  "BODY699_PM = ( 0 0 0 )\nBODY6_GM = ( 37940585.2 )\n")
                                 .string());
        spice::toolkit::daf::DafWriter spk("DAF/SPK", 2, 6, "SYNTHETIC SATURN");
        spk.addArray({-systemEnd, 3 * systemEnd}, {10, 0, 1, 2}, "SUN", fixedPosition(0, 0, 0));
        spk.addArray({-systemEnd, 3 * systemEnd}, {6, 0, 1, 2}, "SATURN BARYCENTER", fixedPosition(1.4e9, 0, 0));
        spk.addArray({-systemEnd, 3 * systemEnd}, {699, 6, 1, 2}, "SATURN", fixedPosition(0, 0, 0));
        spk.addArray({-systemEnd, 3 * systemEnd}, {603, 699, 1, 2}, "TETHYS", fixedPosition(0, 294672, 0));
        std::vector<double> data, epochs;
        for (double t = 0; t <= systemEnd; t += 300) {
            epochs.push_back(t);
            for (double v : spacecraftState(t)) data.push_back(v);
        }
        data.insert(data.end(), epochs.begin(), epochs.end());
        for (std::size_t i = 1; i <= (epochs.size() - 1) / 100; ++i) data.push_back(epochs[100 * i - 1]);
        data.insert(data.end(), {3.0, static_cast<double>(epochs.size())});
        spk.addArray({0, systemEnd}, {-82, 699, 1, 13}, "SPACECRAFT", data);
        spk.write(folder_ / "system.bsp");
        spice::Spice::furnsh((folder_ / "system.bsp").string());

        double first = 0, last = 0;
        {
            std::lock_guard lock(spice::Spice::cspiceLock());
            first = spice::toolkit::sce2c_c(-82, 0);
            last = spice::toolkit::sce2c_c(-82, 2 * 86400.0);
        }
        spice::toolkit::daf::DafWriter ck("DAF/CK", 2, 6, "SYNTHETIC POINTING");
        ck.addArray({first, last}, {-82000, 1, 2, 1}, "IDENTITY", {1, 0, 0, 0, 0, 0, 0, 1, first, last});
        ck.write(folder_ / "pointing.bc");
        spice::Spice::furnsh((folder_ / "pointing.bc").string());
        spice::SpiceKernelPool::load(write("articulation.txt", "2000-01-01T12:00:00 10.7\n2000-01-03T12:00:00 -20.2\n"));
    }
    void TearDown() override {
        spice::SpiceKernelPool::unloadArticulationKernel();
        SpiceTest::TearDown();
    }
};

} // namespace spicetest
