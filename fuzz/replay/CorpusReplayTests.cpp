// Replays every decoder's seed corpus and a fixed set of mutations of it through the decoder's
// fuzz harness: each input must decode or be refused with the decoder's own errors. The PRNG
// seed is fixed, so a failure repeats; the failing input is written beside the test for a
// regression seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Harnesses.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Failures past this number are still counted and still fail the test at its end, but they get no
// message and no file.
constexpr int reportedFailures = 5;

struct Seed {
    std::string name;
    Bytes bytes;
};

// Takes the regular files lying directly in each folder, without descending into subfolders, and
// leaves out scripts and notes by extension. A folder that does not exist is skipped, so a harness
// may end up with no seeds at all; the test asserts against that.
std::vector<Seed> seedsOf(const fuzz::Harness& harness) {
    const std::filesystem::path root(VELO_SOURCE_DIR);
    std::vector<std::filesystem::path> folders{root / "fuzz" / "corpus" / std::string(harness.name)};
    for (auto folder : harness.fixtureSeeds) folders.push_back(root / folder);
    // Archives the platform itself wrote stay in the shared data folder beside the project; they
    // join the keyed-archive seeds whenever that folder is there.
    if (harness.name == "keyed-archive") folders.push_back(root.parent_path() / "shared" / "data" / "platform-archives");
    std::vector<std::filesystem::path> files;
    for (const auto& folder : folders)
        if (std::filesystem::is_directory(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.is_regular_file() && entry.path().extension() != ".py" && entry.path().extension() != ".md")
                    files.push_back(entry.path());
    // Directory iteration has no specified order. Sorting by path makes an index drawn from the
    // fixed PRNG mean the same file on each run; adding or removing a seed file changes which
    // mutations are made.
    std::sort(files.begin(), files.end());
    std::vector<Seed> seeds;
    for (const auto& file : files) {
        std::ifstream stream(file, std::ios::binary);
        seeds.push_back({file.filename().string(), Bytes(std::istreambuf_iterator<char>(stream), {})});
    }
    return seeds;
}

/// Deterministic mutations of the kinds that break decoders: bit flips, changed bytes, cuts,
/// insertions, removals, repeated runs, splices of two seeds and extreme values in places where
/// lengths and counts live.
class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    // Applies one to four steps to a copy of the seed, each step working on the result of the one
    // before.
    Bytes mutate(const Bytes& seed, const std::vector<Seed>& others) {
        Bytes bytes = seed;
        const int rounds = 1 + below(4);
        for (int round = 0; round < rounds; ++round) step(bytes, others);
        return bytes;
    }

private:
    // Gives 0 to n - 1. For n == 0 it returns 0 without dividing or drawing from the generator.
    int below(std::size_t n) { return n == 0 ? 0 : static_cast<int>(random_() % n); }
    // An insertion or cut point from 0 to size inclusive, so the end counts too; `at` in step()
    // must instead name an existing byte.
    std::size_t position(const Bytes& bytes) { return static_cast<std::size_t>(below(bytes.size() + 1)); }

    void step(Bytes& bytes, const std::vector<Seed>& others) {
        static constexpr std::array<std::uint8_t, 8> interesting{0x00, 0x01, 0x7F, 0x80, 0xFF, 0x10, 0x20, 0x40};
        const int kind = below(9);
        // Only insertion (4) and splicing (8) work without an existing byte. For the other kinds
        // an empty input becomes a single byte, and the round ends there.
        if (bytes.empty() && kind != 4 && kind != 8) {
            bytes.push_back(interesting[static_cast<std::size_t>(below(interesting.size()))]);
            return;
        }
        const auto at = static_cast<std::size_t>(below(bytes.size()));
        switch (kind) {
        case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << below(8)); break;
        case 1: bytes[at] = static_cast<std::uint8_t>(random_()); break;
        case 2: bytes[at] = interesting[static_cast<std::size_t>(below(interesting.size()))]; break;
        // `at` is below the size, so this cuts at least one byte, and at 0 it empties the input.
        case 3: bytes.resize(at); break;
        case 4: {
            Bytes inserted(static_cast<std::size_t>(1 + below(16)));
            for (auto& byte : inserted) byte = static_cast<std::uint8_t>(random_());
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(position(bytes)), inserted.begin(), inserted.end());
            break;
        }
        case 5: {
            // The length is capped by what follows `at`: with 10 bytes, `at` 8 and a drawn length
            // of 20, two bytes are erased. It is at least 1.
            const std::size_t length = std::min<std::size_t>(bytes.size() - at, 1 + static_cast<std::size_t>(below(32)));
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
            break;
        }
        case 6: extremeField(bytes, at); break;
        case 7: {
            const std::size_t length = std::min<std::size_t>(bytes.size() - at, 1 + static_cast<std::size_t>(below(64)));
            // The run is copied out first because vector::insert may not take its source range
            // from the vector it is growing.
            const Bytes run(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(position(bytes)), run.begin(), run.end());
            break;
        }
        // Kind 8: a prefix of the input, possibly empty or whole, followed by a suffix of a seed,
        // which may be the same seed. `others` must not be empty, since index 0 would be read even
        // then.
        default: {
            const Bytes& other = others[static_cast<std::size_t>(below(others.size()))].bytes;
            const std::size_t from = position(other);
            bytes.resize(position(bytes));
            bytes.insert(bytes.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
            break;
        }
        }
    }

    // A field of 1, 2, 4 or 8 bytes set to 0, 1, all ones, the largest signed or the smallest
    // signed value, in either byte order.
    void extremeField(Bytes& bytes, std::size_t at) {
        const std::size_t width = std::size_t(1) << below(4);
        // A field that would run past the end is left alone, so such a round changes nothing.
        if (at + width > bytes.size()) return;
        // Shifting a 64-bit value by 64 is undefined, so width 8 has its own branch. For width 2,
        // `ones` is 0xFFFF, and the signed limits below become 0x7FFF and 0x8000.
        const std::uint64_t ones = width == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * width)) - 1;
        const std::array<std::uint64_t, 5> values{0, 1, ones, ones >> 1, (ones >> 1) + 1};
        const std::uint64_t value = values[static_cast<std::size_t>(below(values.size()))];
        const bool bigEndian = below(2) == 1;
        for (std::size_t i = 0; i < width; ++i) {
            // Byte i counts from the least significant. With width 4 at offset 10, byte 0 goes to
            // index 13 in big-endian order and to index 10 in little-endian order.
            const std::size_t index = bigEndian ? at + width - 1 - i : at + i;
            bytes[index] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

    std::mt19937_64 random_;
};

// The hash depends on nothing but the bytes of the name, while std::hash may differ between
// standard libraries. Renaming a harness therefore gives it other mutations. The multiplication
// wraps modulo 2^64 by design of the unsigned type.
std::uint64_t seedOf(std::string_view name) {
    std::uint64_t hash = 1469598103934665603u; // FNV-1a
    // The cast keeps a byte of 0x80 or more from being sign-extended into the upper bits where
    // char is signed.
    for (char c : name) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211u;
    return hash;
}

class CorpusReplay : public testing::TestWithParam<fuzz::Harness> {};

} // namespace

namespace fuzz {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in Harness's own
// namespace.
void PrintTo(const Harness& harness, std::ostream* out) { *out << harness.name; }
} // namespace fuzz

TEST_P(CorpusReplay, EveryInputDecodesOrIsRefused) {
    const fuzz::Harness& harness = GetParam();
    const auto seeds = seedsOf(harness);
    ASSERT_FALSE(seeds.empty()) << harness.name;

    int failures = 0, decoded = 0, refused = 0;
    // A true result counts as decoded and a false one as refused; an exception that escapes the
    // harness is a failure. The input is kept on disk because a mutation cannot be rebuilt from
    // its number alone: it depends on the generator state left by those before it.
    const auto feed = [&](const Bytes& input, const std::string& title) {
        std::string message;
        try {
            ++(harness.run(input.data(), input.size()) ? decoded : refused);
            return;
        } catch (const std::exception& error) {
            message = error.what();
        } catch (...) {
            message = "an exception that is no std::exception";
        }
        // The count is raised before the test, so files are numbered from 1 and a later run
        // overwrites those of the same number.
        if (++failures > reportedFailures) return;
        const auto file = std::filesystem::current_path() /
                          ("fuzz-failure-" + std::string(harness.name) + "-" + std::to_string(failures) + ".bin");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        // ADD_FAILURE does not end the test, so the remaining inputs still run.
        ADD_FAILURE() << title << ": " << message << " (input written to " << file.string() << ")";
    };

    for (const Seed& seed : seeds) feed(seed.bytes, seed.name);
    Mutator mutator(seedOf(harness.name));
    // Seeds are chosen by a generator of their own, so the choice for mutation i does not depend
    // on how many values the mutator drew before it.
    std::mt19937_64 choice(seedOf(harness.name) + 1);
    for (int i = 0; i < harness.mutations; ++i) {
        const Seed& seed = seeds[choice() % seeds.size()];
        feed(mutator.mutate(seed.bytes, seeds), "mutation " + std::to_string(i) + " of " + seed.name);
    }
    EXPECT_EQ(failures, 0);
    // Both ways through the decoder were taken: the harness does reach it.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Decoders, CorpusReplay, testing::ValuesIn(fuzz::harnesses()),
                         [](const testing::TestParamInfo<fuzz::Harness>& info) {
                             std::string name(info.param.name);
                             // GoogleTest does not accept hyphens in parameter names:
                             // "keyed-archive" becomes "keyed_archive". Two harness names must not
                             // differ in that character alone.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
