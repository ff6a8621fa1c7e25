// Outside texts (kernel files, time texts, clock texts) mutated at random must be read or
// refused with an error, never crash or loop; a fixed seed keeps the corpus the same each run.

#include <random>

#include <gtest/gtest.h>

#include "Spice/SpiceTestSupport.hpp"
#include "Spice/Toolkit/Pool.hpp"
#include "Spice/Toolkit/Sclk.hpp"
#include "Spice/Toolkit/TextKernel.hpp"
#include "Spice/Toolkit/Time.hpp"
#include "Spice/Toolkit/TimeParsing.hpp"

using namespace spice::toolkit;

namespace {

// Applies one to six random edits to its own copy of the text and stops early once nothing is
// left, since a position can't be drawn from an empty text.
std::string mutate(std::string text, std::mt19937& random) {
    std::uniform_int_distribution<int> edits(1, 6), byte(0, 255);
    const int n = edits(random);
    for (int i = 0; i < n && !text.empty(); ++i) {
        // Built anew for each edit because the length changes with it.
        std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
        switch (random() % 4) {
        case 0: text[at(random)] = static_cast<char>(byte(random)); break;
        case 1: text.erase(at(random), 1); break;
        // The 14 characters are ones that kernel, time and clock texts use as syntax, so these
        // edits get further into the parsers than random bytes do.
        case 2: text.insert(at(random), 1, "()'=@+,/:.-D \n"[random() % 14]); break;
        // Repeats up to 8 characters at another position; substr shortens the piece near the end.
        default: text.insert(at(random), text.substr(at(random), 8)); break;
        }
    }
    return text;
}

class DecoderRobustness : public spicetest::SpiceTest {};

} // namespace

TEST_F(DecoderRobustness, MutatedKernelsAndTimes) {
    std::mt19937 random(20261217);
    const std::string kernel = spicetest::clockKernelText();
    for (int i = 0; i < 3000; ++i) {
        auto result = parseTextKernel(mutate(kernel, random), "fuzz");
        if (auto* error = std::get_if<TextKernelError>(&result)) {
            EXPECT_FALSE(error->message.empty());
        }
    }
    furnsh_c(spicetest::leapSecondKernel().string());
    lmpool_c({spicetest::clockKernelText()});
    // If the intact kernels failed to load, the conversions below would only meet missing data and
    // test little.
    ASSERT_FALSE(failed_c());
    const std::string times[] = {"2004-03-05T06:07:08.5", "2004 MAR 05 06:07:08", "JD 2451545.5", "1986-102 // 16:31:12"};
    const std::string clocks[] = {"1/1465644281.165", "2/1700000000.000", "1/0000001000:005"};
    for (int i = 0; i < 3000; ++i) {
        std::string why;
        const auto time = mutate(times[i % 4], random);
        (void)parseUTC(time, why);
        const double et = utc2et_c(time);
        // Converts back only a value that was really produced.
        if (!failed_c()) (void)et2utc_c(et, "ISOC", 3, 40);
        // Clears the pending error, which would otherwise make the following toolkit calls return
        // at once.
        reset_c();
        const double ticks = scencd_c(-82, mutate(clocks[i % 3], random));
        if (!failed_c()) (void)scdecd_c(-82, ticks, 40);
        reset_c();
    }
}
