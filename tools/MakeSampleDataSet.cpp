// Writes an HDF5 data set of dust impacts to try the program with: a campaign of impacts at
// speeds from 2 to 40 km/s, each spectrum with the fitted mass lines of common dust ions (H⁺, C⁺,
// O⁺, Na⁺, Mg⁺, Al⁺, K⁺, Ca⁺, Fe⁺) and of the two water-cluster families of salty ice grains,
// protonated water H⁺(H₂O)ₙ and sodium-water Na⁺(H₂O)ₙ, none of them identified yet. Line areas
// follow the impact speed, so that the speed-dependence windows have something to show: the
// atomic ions grow with speed, and the clusters break up, the longer ones first (each family's
// areas fall off with n along a logistic curve whose midpoint moves to shorter clusters as the
// speed rises, faster for the sodium clusters than for the protonated ones).
//
// Usage: make_sample_data_set FILE.h5 [number of impacts, 50 by default]

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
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
    double abundance; // area at 10 km/s, V·ns
    double speedExponent;
};

// Singly charged atomic ions, at the masses of their main isotopes less an electron.
const std::vector<Ion> atomicIons{
    {1.007276, 2.0, 1.5},  {12.0, 0.8, 2.0},      {15.994366, 1.2, 1.8}, {22.989221, 6.0, 1.2},
    {23.984493, 2.5, 1.6}, {26.981000, 1.5, 1.7}, {38.963158, 3.0, 1.1}, {39.962042, 1.0, 1.6},
    {55.934388, 1.8, 2.2},
};

constexpr double electron = 0.00054858;
constexpr double water = 18.0105646863; // ¹H₂¹⁶O

/// A family of cluster ions ion⁺(H₂O)ₙ, n = 1 … `longest`.
struct ClusterFamily {
    double ionMass;        // the bare ion, u
    int longest;           // n of the longest cluster written
    double total;          // area of a cluster well below the midpoint at 10 km/s, V·ns
    double speedExponent;  // of that area
    double midpointOffset; // the midpoint n½(v) = offset + scale · (10 km/s ÷ v)^0.6
    double midpointScale;
};

const std::vector<ClusterFamily> clusterFamilies{
    {1.0078250321, 10, 2.5, -0.6, 1.0, 2.7}, // H⁺(H₂O)ₙ
    {22.98976928, 8, 1.2, -0.2, 0.5, 2.1},   // Na⁺(H₂O)ₙ
};

constexpr double stretch = 4.71e-7; // s/√u
constexpr double width = 2e-9;      // half width at half maximum, s

void printUsage(std::FILE* to, const char* program) {
    std::fprintf(to,
                 "Usage: %s FILE.h5 [number of impacts, 50 by default]\n"
                 "Writes a data set of dust impacts at speeds from 2 to 40 km/s with fitted, unidentified\n"
                 "mass lines of H+, C+, O+, Na+, Mg+, Al+, K+, Ca+, Fe+ and of the water clusters\n"
                 "H+(H2O)n and Na+(H2O)n, to import with Import > H5 Data... .\n",
                 program);
}

/// The number of impacts of a command-line text: a whole number from 1 to 100000, or none.
std::optional<int> impactCount(const char* text) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > 100000) return std::nullopt;
    return static_cast<int>(value);
}

/// What stands at `path`: nothing, a regular file, or something else, which is never written to
/// nor replaced (a symbolic link would have its target replaced by a file, a device node or a
/// folder would lose its place): `refusal` then says what it is.
struct Place {
    bool regularFile = false;
    std::optional<std::string> refusal;
};

Place placeAt(const std::filesystem::path& path) {
    struct stat status {};
    // Nothing there, or no way to look: making the file then says why it cannot be made.
    if (::lstat(path.c_str(), &status) != 0) return {};
    const auto kind = [&]() -> std::string {
        switch (status.st_mode & S_IFMT) {
        case S_IFLNK: return "a symbolic link";
        case S_IFDIR: return "a folder";
        case S_IFCHR:
        case S_IFBLK: return "a device";
        case S_IFIFO: return "a pipe";
        case S_IFSOCK: return "a socket";
        default: return "something";
        }
    };
    if (S_ISREG(status.st_mode)) return {true, std::nullopt};
    return {false, "it is " + kind() + ", not a regular file; it was left as it is"};
}

/// A new file of this process's own beside `path` to write into, with the mode a new file gets.
std::filesystem::path makePartialFile(const std::filesystem::path& path) {
    std::string name = path.string() + ".partial-XXXXXX";
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0)
        throw std::filesystem::filesystem_error("mkstemp", path, std::error_code(errno, std::generic_category()));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    [[maybe_unused]] const int changed = ::fchmod(descriptor, 0666 & ~mask);
    ::close(descriptor);
    return name;
}

/// Waits until the file's bytes are on the disk: only a file that is whole goes in the place of
/// another, and a disk that fails says so here, not after.
void syncFile(const std::filesystem::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) {
        const int reason = errno;
        if (descriptor >= 0) ::close(descriptor);
        throw std::filesystem::filesystem_error("fsync", path, std::error_code(reason, std::generic_category()));
    }
    if (::close(descriptor) != 0)
        throw std::filesystem::filesystem_error("close", path, std::error_code(errno, std::generic_category()));
}

/// Puts the written file in the place of `path`, which must still be nothing or a regular file:
/// nothing else is renamed over. `refusal` says why it is not done.
void putInPlace(const std::filesystem::path& partial, const std::filesystem::path& path) {
    for (;;) {
        const auto place = placeAt(path);
        if (place.refusal) throw std::runtime_error(*place.refusal);
        if (place.regularFile) {
            std::filesystem::rename(partial, path);
            return;
        }
        // Into an empty place only: what came there meanwhile is looked at again.
        if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS)
            throw std::filesystem::filesystem_error("rename", partial, path, std::error_code(errno, std::generic_category()));
        // A file system that cannot rename so: a new name that never replaces, then the old goes.
        if (::link(partial.c_str(), path.c_str()) == 0) {
            ::unlink(partial.c_str());
            return;
        }
        if (errno != EEXIST)
            throw std::filesystem::filesystem_error("link", partial, path, std::error_code(errno, std::generic_category()));
    }
}

/// Adds one fitted line of `area` V·ns at `mass` u.
void writeLine(const velorametrics::testing::H5FixtureGroup& lines, double mass, double area) {
    const double t = stretch * std::sqrt(mass);
    const double sigma = width / std::sqrt(2.0 * std::log(2.0));
    // `area` is in V·ns; stored are amplitudes in V and areas in V·s, with times in seconds, as
    // the program works them out of each other (area = A·σ·√(2π)).
    const double amplitude = area / (sigma * 1e9 * std::sqrt(2.0 * M_PI));
    LineAttributes values;
    values.timeAtPeak = std::vector<double>{t};
    values.timesAtFWHM = std::vector<double>{t - width, t + width};
    values.area = area * 1e-9;
    values.fitParam = std::vector<double>{t, sigma, amplitude};
    addLine(lines, platform::UUID::random(), values);
}

} // namespace

int main(int argc, char** argv) {
    // HDF5 cannot close a file whose last writes failed (a full disk): the file stays half closed,
    // and the library's own handlers at exit would crash on it. A file that was written is closed
    // before the tool ends, and one that failed is given up: the handlers have nothing to do.
    // (This fails only once the library has started, which nothing before it does.)
    static_cast<void>(H5dont_atexit());
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage(stdout, argv[0]);
        return 0;
    }
    if (argc < 2 || argc > 3 || argv[1][0] == '-') {
        if (argc >= 2 && argv[1][0] == '-') std::fprintf(stderr, "Unknown option %s.\n", argv[1]);
        printUsage(stderr, argv[0]);
        return 2;
    }
    const std::filesystem::path path(argv[1]);
    const auto impacts = argc == 3 ? impactCount(argv[2]) : std::optional<int>(50);
    if (!impacts) {
        std::fprintf(stderr, "The number of impacts must be a whole number between 1 and 100000.\n");
        return 2;
    }
    // Only a new file or a regular file is written: anything else in its place stays as it is.
    if (const auto place = placeAt(path); place.refusal) {
        std::fprintf(stderr, "Could not write %s: %s\n", path.c_str(), place.refusal->c_str());
        return 1;
    }
    // The file is written beside the target and put in its place once complete, so that a
    // failure leaves a file already there as it was. HDF5's own report of a failure would bury
    // the one line below.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    std::filesystem::path partial;
    try {
        partial = makePartialFile(path);
        std::mt19937_64 random(20261219);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // The scatter of areas from impact to impact: ±10 %.
        const auto scatter = [&] { return 0.9 + 0.2 * unit(random); };
        H5FixtureBuilder file(partial);
        auto setup = file.minimal("Sample campaign");
        setup.text("description", "Dust impacts written by make_sample_data_set").integer("polarity", 1);
        setup.close();
        // Every group is closed before the file is: a group left open would keep the file from
        // closing, and its rest would be written only after it was put in place.
        auto spectra = file.group("Spectra");
        const int count = *impacts;
        for (int nr = 1; nr <= count; ++nr) {
            // Speeds spread evenly in their logarithm between 2 and 40 km/s.
            const double speed = 2.0 * std::pow(20.0, count == 1 ? 0.5 : double(nr - 1) / (count - 1));
            char title[32];
            std::snprintf(title, sizeof title, "Impact %03d", nr);
            auto group = spectra.group(std::to_string(nr) + ":" + platform::UUID::random().uuidString());
            group.text("title", title)
                .real("eventTime", 1.7e9 + 600.0 * nr)
                .real("stretchParameter", stretch)
                .real("shiftParameter", 0.0)
                .integer("polarity", 1)
                .reals("speed", {speed});
            auto lines = group.group("Mass Lines");
            // Lines far below the others are not found in a real spectrum either.
            constexpr double smallest = 0.02;
            for (const auto& ion : atomicIons) {
                const double area = ion.abundance * std::pow(speed / 10.0, ion.speedExponent) * scatter();
                if (area >= smallest) writeLine(lines, ion.mass, area);
            }
            for (const auto& family : clusterFamilies) {
                const double total = family.total * std::pow(speed / 10.0, family.speedExponent);
                const double midpoint = family.midpointOffset + family.midpointScale * std::pow(10.0 / speed, 0.6);
                for (int n = 1; n <= family.longest; ++n) {
                    const double area = total / (1.0 + std::exp(n - midpoint)) * scatter();
                    if (area >= smallest) writeLine(lines, family.ionMass - electron + n * water, area);
                }
            }
            lines.close();
            group.close();
        }
        spectra.close();
        file.close();
        syncFile(partial);
        putInPlace(partial, path);
    } catch (const std::exception& error) {
        std::error_code ignored;
        if (!partial.empty()) std::filesystem::remove(partial, ignored);
        const auto* fileError = dynamic_cast<const std::filesystem::filesystem_error*>(&error);
        std::fprintf(stderr, "Could not write %s: %s%s\n", path.c_str(),
                     fileError ? fileError->code().message().c_str() : error.what(),
                     placeAt(path).regularFile ? "; the file there was left as it is" : "");
        return 1;
    }
    std::printf("Wrote %d impacts to %s\n", *impacts, path.c_str());
    return 0;
}
