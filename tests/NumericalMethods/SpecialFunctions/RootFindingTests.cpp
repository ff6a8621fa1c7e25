/*
 * Tests the root finder zbrent, the interval search bracketRoot and the inverse of erfcx, which
 * searches for a bracket when its starting guess is not enough. Failures come back as an empty
 * optional, and some also print a line, so the tests capture standard output and compare it
 * exactly. Evaluation counters in the lambdas pin down how much work is done. The last test runs
 * failing calls on several threads to check that their messages do not mix.
 */
#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Fadeeva/Fadeeva.hpp"
#include "NumericalMethods/SpecialFunctions/ErrorFunctions.hpp"
#include "NumericalMethods/SpecialFunctions/RootFinding.hpp"

using namespace numericalmethods;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {
constexpr double sqrtPi = 1.7724538509055159;
}

TEST(Zbrent, FindsKnownRoots) {
    struct Case {
        const char* name;
        double (*f)(double, ExternalParameters);
        double x1, x2, root;
    };
    // Passed to each function in the table, but only the first row reads it, as the 2 in x² − 2.
    const std::vector<double> two{2.0};
    const Case cases[] = {
        {"sqrt 2", [](double x, ExternalParameters p) { return x * x - (*p)[0]; }, 0, 2, std::sqrt(2.0)},
        {"cos", [](double x, ExternalParameters) { return std::cos(x); }, 1, 2, M_PI / 2},
        {"cubic", [](double x, ExternalParameters) { return (x - 1) * (x + 2) * (x - 3); }, 2, 4, 3},
        {"exp", [](double x, ExternalParameters) { return std::exp(x) - 10; }, -5, 10, std::log(10.0)},
    };
    for (const auto& c : cases) {
        // GoogleTest allows one active capture of standard output at a time, so it must be read
        // back before the next round starts another.
        CaptureStdout();
        const auto root = zbrent(c.f, c.x1, c.x2, 1e-12, &two);
        const std::string printed = GetCapturedStdout();
        EXPECT_EQ(printed, "") << c.name;
        ASSERT_TRUE(root) << c.name;
        EXPECT_NEAR(*root, c.root, 1e-11) << c.name;
    }
}

TEST(Zbrent, ExactZeroAtAnEndReturnsThatEndAtOnce) {
    int evaluations = 0;
    auto f = [&](double x) {
        ++evaluations;
        return x - 2;
    };
    EXPECT_EQ(zbrent(f, 0.0, 2.0, 1e-9), 2.0);
    // Two evaluations are the two ends themselves, so no iteration took place.
    EXPECT_EQ(evaluations, 2);
    evaluations = 0;
    EXPECT_EQ(zbrent(f, 2.0, 5.0, 1e-9), 2.0);
    EXPECT_EQ(evaluations, 2);
}

TEST(Zbrent, FailsToBracketWithItsMessage) {
    CaptureStdout();
    // The function is positive at both ends here and negative at both ends in the next call, so
    // both ways of having no sign change are covered.
    const auto above = zbrent([](double x) { return x * x + 1; }, -1.0, 1.0, 1e-9);
    const auto below = zbrent([](double x) { return -x * x - 1; }, -1.0, 1.0, 1e-9);
    const std::string printed = GetCapturedStdout();
    EXPECT_FALSE(above);
    EXPECT_FALSE(below);
    EXPECT_EQ(printed, "Root must be bracketed in zbrent\nRoot must be bracketed in zbrent\n");
}

TEST(Zbrent, StepFunctionOnAHugeIntervalExhaustsTheIterations) {
    int evaluations = 0;
    auto step = [&](double x) {
        ++evaluations;
        return x < 1 ? -1.0 : 1.0;
    };
    CaptureStdout();
    // Halving an interval of 2e300 down to 1e-9 would take about 1027 steps, far more than are
    // allowed, and a step function gives interpolation no slope to follow.
    const auto root = zbrent(step, -1e300, 1e300, 1e-9);
    const std::string printed = GetCapturedStdout();
    EXPECT_FALSE(root);
    EXPECT_EQ(printed, "Maximum number of iterations exceeded in zbrent\n");
    EXPECT_EQ(evaluations, 103);
}

TEST(Zbrent, AccuracyIsLimitedByTheRelativeTermForLargeRoots) {
    const double root = 1e6 + 1.0 / 3;
    const auto found = zbrent([&](double x) { return x - root; }, 0.0, 2e6, 0.0);
    ASSERT_TRUE(found);
    // The requested accuracy is 0, so only the relative term remains. Two machine epsilons times
    // the root are 2 · 2.22e-16 · 1e6 ≈ 4.44e-10, just inside this bound.
    EXPECT_LE(std::abs(*found - root), 4.5e-10);
}

TEST(BracketRoot, ReturnsTheGuessWhenItAlreadyBrackets) {
    int evaluations = 0;
    auto f = [&](double x) {
        ++evaluations;
        return x - 0.5;
    };
    const std::array<double, 2> guess{0, 1};
    const auto bracket = bracketRoot(f, guess, nullptr, 50);
    ASSERT_TRUE(bracket);
    EXPECT_EQ(*bracket, guess);
    EXPECT_EQ(evaluations, 2);
}

TEST(BracketRoot, WidensOnlyTheEndItIsAskedTo) {
    const std::array<double, 2> guess{0, 1};
    // Root at −5: only the lower end may move, 1.6 widths at a time.
    const auto leftOnly = bracketRoot([](double x) { return x + 5; }, guess, nullptr, 50, true, false);
    ASSERT_TRUE(leftOnly);
    EXPECT_EQ((*leftOnly)[1], 1.0);
    // The first move gives 0 − 1.6 · 1 = −1.6, where the function is still positive at 3.4. The
    // second gives −1.6 − 2.6 · 1.6 = −5.76, where it is −0.76. The expression is written out in
    // steps so that it rounds to the same double.
    EXPECT_EQ((*leftOnly)[0], -1.6 + (-1.6 - 1) * 1.6); // −5.76 after two moves
    const auto rightOnly = bracketRoot([](double x) { return x - 5; }, guess, nullptr, 50, false, true);
    ASSERT_TRUE(rightOnly);
    EXPECT_EQ((*rightOnly)[0], 0.0);
    EXPECT_GT((*rightOnly)[1], 5.0);
    // With the root below, a right-only search never finds it.
    EXPECT_FALSE(bracketRoot([](double x) { return x + 5; }, guess, nullptr, 50, false, true));
}

TEST(BracketRoot, RejectsInvalidIntervalsAndFlags) {
    auto f = [](double x) { return x; };
    const std::vector<double> three{0, 1, 2}, decreasing{1, 0},
        withNaN{std::numeric_limits<double>::quiet_NaN(), 1}, good{-1, 1};
    CaptureStdout();
    // The chain stops at the first success, so a false result means that all six calls returned
    // nothing. The interval {-1, 1} already brackets the root of f, so the two calls that use it
    // with f are refused for their flags and for the zero number of tries.
    const bool anyResult = bracketRoot(f, three, nullptr, 50) || bracketRoot(f, decreasing, nullptr, 50) ||
                           bracketRoot(f, withNaN, nullptr, 50) || bracketRoot(f, good, nullptr, 50, true, true) ||
                           bracketRoot(f, good, nullptr, 0) ||
                           bracketRoot([](double) { return 1.0; }, good, nullptr, 50);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_FALSE(anyResult);
}

TEST(ErfcxInverse, InvertsAcrossTheRange) {
    for (double y : {1e-4, 0.01, 0.3, 0.9, 1.0, 1.5, 10.0, 1e6}) {
        const auto x = ErrorFunctions::erfcxinv(y, 1e-12);
        ASSERT_TRUE(x) << y;
        // The tolerance is on x; compare the function values relative to its slope.
        EXPECT_NEAR(fadeeva::Faddeeva_erfcx_re(*x), y, 1e-9 * std::max(1.0, y)) << y;
        if (y > 1) {
            EXPECT_LT(*x, 0) << y;
        }
    }
    EXPECT_NEAR(*ErrorFunctions::erfcxinv(1.0, 1e-10), 0.0, 1e-10);
}

TEST(ErfcxInverse, SmallAndNonPositiveArgumentsReturnTheGuess) {
    // For a small y the result is the closed formula 1/(y√π) + y√π/2 without refinement. Equality
    // is exact, so the order of operations must match the implementation.
    EXPECT_EQ(ErrorFunctions::erfcxinv(2e-6, 1e-10), (1 / 2e-6) / sqrtPi + (2e-6 * sqrtPi) * 0.5);
    // Division by zero makes the first term of the guess infinite, and for −1 both terms are
    // negative.
    EXPECT_EQ(ErrorFunctions::erfcxinv(0.0, 1e-10), std::numeric_limits<double>::infinity());
    EXPECT_LT(*ErrorFunctions::erfcxinv(-1.0, 1e-10), 0.0);
    EXPECT_EQ(ErrorFunctions::erfcx(0.25), fadeeva::Faddeeva_erfcx_re(0.25));
}

TEST(ErfcxInverse, FailedBracketPrintsItsMessage) {
    CaptureStdout();
    // NaN gets as far as the bracket search and fails there. The line comes from the inverse
    // function, since bracketRoot itself prints nothing when it fails.
    const auto x = ErrorFunctions::erfcxinv(std::numeric_limits<double>::quiet_NaN(), 1e-10);
    EXPECT_EQ(GetCapturedStdout(), "bracketRoot has failed\n");
    EXPECT_FALSE(x);
}

TEST(Zbrent, MessagesFromConcurrentCallsStayWholeLines) {
    // The root finders may run on several threads at once; each failure message must
    // still reach standard output as one unbroken line.
    constexpr int threads = 8, callsPerThread = 500;
    CaptureStdout();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([] {
            // The constant 1 never changes sign, so each call fails at once and prints exactly one
            // line.
            for (int i = 0; i < callsPerThread; ++i) (void)zbrent([](double) { return 1.0; }, 0.0, 1.0, 1e-10);
        });
    }
    // The threads must be joined before the output is read, otherwise late lines would be missing
    // from the count of 8 · 500 = 4000.
    for (auto& worker : workers) worker.join();
    std::istringstream output(GetCapturedStdout());
    int lines = 0;
    for (std::string line; std::getline(output, line); ++lines) {
        ASSERT_EQ(line, "Root must be bracketed in zbrent") << "line " << lines;
    }
    EXPECT_EQ(lines, threads * callsPerThread);
}
