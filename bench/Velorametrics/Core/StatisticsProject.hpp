#pragma once

// The project the statistics windows' benchmarks open: spectra whose lines are those the sample
// data set writes (H⁺ … Fe⁺ and the water clusters of H⁺ and Na⁺, areas along the sample's
// curves over 2 to 40 km/s), identified with the types of the program's reference database (set
// up before, see ShippedDatabase.hpp); the settings with every fit and uncertainty shown; and the
// line editor's edit that the windows follow.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Chemistry/Database/LineTypes/LineTypeTable.hpp"
#include "CustomUnits/MeasurementConstructors.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Project/Project.hpp"
#include "Velorametrics/Core/Project/ProjectEdit.hpp"
#include "Velorametrics/Core/Settings/SequenceSettings.hpp"
#include "Velorametrics/Core/Spectra/Spectrum.hpp"

namespace benchsupport {

/// Every fit and uncertainty shown, on the black plot theme; nothing is written.
struct StatisticsSettings : velorametrics::SequenceSettings {
    dataplot::PlotTheme projectPlotTheme() const override { return dataplot::PlotTheme::black; }
    bool showMoleculeFit() const override { return true; }
    void setShowMoleculeFit(const bool&) override {}
    bool showMoleculeFractionUncertainties() const override { return true; }
    void setShowMoleculeFractionUncertainties(const bool&) override {}
    bool showClusterFit() const override { return true; }
    void setShowClusterFit(const bool&) override {}
    bool showClusterFractionUncertainties() const override { return true; }
    void setShowClusterFractionUncertainties(const bool&) override {}
    bool showMoleculeSpeedStatisticsFit() const override { return true; }
    void setShowMoleculeSpeedStatisticsFit(const bool&) override {}
    bool showMoleculeSpeedStatisticsUncertainties() const override { return true; }
    void setShowMoleculeSpeedStatisticsUncertainties(const bool&) override {}
    bool showClusterSpeedStatisticsUncertainties() const override { return true; }
    void setShowClusterSpeedStatisticsUncertainties(const bool&) override {}
};

/// The main cation type of the database nearest to `mass`, within 0.1 u (as a user picks).
inline std::optional<chemistry::LineType> nearestType(const std::vector<chemistry::LineType>& types, double mass) {
    std::optional<chemistry::LineType> best;
    for (const auto& type : types) {
        if (type.ionType != customunits::IonType::cation || type.isMainIsotopologue != true) continue;
        if (std::abs(type.mass() - mass) > 0.1) continue;
        if (!best || std::abs(type.mass() - mass) < std::abs(best->mass() - mass)) best = type;
    }
    return best;
}

/// The sample data set's lines at `speed` km/s, identified.
inline std::vector<velorametrics::Line> sampleLines(const std::vector<chemistry::LineType>& types, double speed) {
    using velorametrics::Line;
    struct Ion {
        double mass, abundance, exponent;
    };
    static const Ion atoms[]{{1.007276, 2.0, 1.5},  {12.0, 0.8, 2.0},      {15.994366, 1.2, 1.8},
                             {22.989221, 6.0, 1.2}, {23.984493, 2.5, 1.6}, {26.981000, 1.5, 1.7},
                             {38.963158, 3.0, 1.1}, {39.962042, 1.0, 1.6}, {55.934388, 1.8, 2.2}};
    struct Family {
        double ion;
        int longest;
        double total, exponent, offset, scale;
    };
    static const Family families[]{{1.0078250321, 10, 2.5, -0.6, 1.0, 2.7}, {22.98976928, 8, 1.2, -0.2, 0.5, 2.1}};
    std::vector<Line> lines;
    const auto add = [&](double mass, double area) {
        if (area < 0.02) return;
        const auto type = nearestType(types, mass);
        Line line;
        line.massAtPeak = mass;
        line.area = area * 1e-9;
        line.deltaArea = 0.05 * line.area;
        // One line per type, as a user identifies them.
        if (type && std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.lineTypeUUID == type->uuid; }))
            return;
        if (type) {
            line.setLineType(*type);
            line.molecule = type->formula();
        } else {
            line.lineTypeUUID = platform::UUID::random();
        }
        lines.push_back(std::move(line));
    };
    for (const auto& ion : atoms) add(ion.mass, ion.abundance * std::pow(speed / 10.0, ion.exponent));
    for (const auto& family : families) {
        const double total = family.total * std::pow(speed / 10.0, family.exponent);
        const double midpoint = family.offset + family.scale * std::pow(10.0 / speed, 0.6);
        for (int n = 1; n <= family.longest; ++n)
            add(family.ion - 0.00054858 + n * 18.0105646863, total / (1.0 + std::exp(n - midpoint)));
    }
    return lines;
}

/// A project of `count` spectra of the sample's lines at 200 speeds from 2 to 40 km/s in turn.
inline std::shared_ptr<velorametrics::Project> sampleProject(std::int64_t count) {
    using namespace velorametrics;
    const auto database = chemistry::LineType::appDatabase();
    const auto types = database->fetch([](referencedatabase::Connection& c) {
        return chemistry::LineTypeTable::query(chemistry::LineTypeTable::storedUUIDs(c), c);
    });
    auto project = Project::makeNew();
    std::vector<std::shared_ptr<Spectrum>> spectra;
    // Every speed's lines are worked out once; the spectra share them.
    constexpr int speeds = 200;
    std::vector<std::vector<Line>> linesAt;
    for (int i = 0; i < speeds; ++i) linesAt.push_back(sampleLines(types, 2.0 * std::pow(20.0, double(i) / (speeds - 1))));
    for (std::int64_t s = 0; s < count; ++s) {
        const int i = static_cast<int>(s % speeds);
        auto lines = linesAt[static_cast<std::size_t>(i)];
        for (auto& line : lines) line.id = platform::UUID::random();
        char name[32];
        std::snprintf(name, sizeof name, "Impact %05lld", static_cast<long long>(s + 1));
        spectra.push_back(std::make_shared<Spectrum>(
            platform::UUID::random(), std::move(lines), name, 4.71e-7,
            customunits::measurement::kilometersPerSecond(2.0 * std::pow(20.0, double(i) / (speeds - 1)))));
    }
    // Joined a run at a time, as a document's loading adds them.
    constexpr std::size_t run = 500;
    for (std::size_t first = 0; first < spectra.size(); first += run)
        project->appendSpectra(std::span(spectra).subspan(first, std::min(run, spectra.size() - first)));
    return project;
}

/// The line editor's edit of the spectrum's last line (a cluster line), its area five times as
/// large; the spectrum's area follows, as the line editor's edit leaves it.
inline void editLastLine(velorametrics::ProjectEditHistory& history,
                         const std::shared_ptr<const velorametrics::Spectrum>& spectrum) {
    using namespace velorametrics;
    history.apply({"Edit Line", ProjectStatus::Kind::spectrumDidChange, {spectrum}, [&](const ProjectWriter& w) {
                       Spectrum& written = w.spectrum(spectrum);
                       written.modifyLines([](std::vector<Line>& lines) { lines.back().area *= 5; });
                       written.update();
                   }});
}

} // namespace benchsupport
