/*
 * Checks the real-argument Faddeeva functions in three ways: against tables of reference values
 * within a relative tolerance, against a second set of polynomial coefficients, and at single
 * points on either side of the places where the formula changes or the result overflows. The table
 * tests go through one shared helper that takes the function as a pointer, so a new function needs
 * only a table, a tolerance and its parity. The branch tests compare with == on purpose, because
 * they pin which formula was used and not just how near the result is.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Fadeeva/Fadeeva.hpp"
#include "Fadeeva/FaddeevaTables.hpp"

using namespace fadeeva;

namespace {
struct ReferenceValue {
    double x;
    double value;
};
#include "Fadeeva/FaddeevaReferenceValues.inc"

constexpr double ispi = 0.5641895835477563;
constexpr double inf = std::numeric_limits<double>::infinity();

double relativeError(double computed, double expected) {
    // Equal values leave early because inf - inf and 0 / 0 would give NaN, and NaN fails
    // EXPECT_LE. An expected 0 with any other finite result gives infinity, so it fails as well.
    if (computed == expected) return 0;
    return std::abs(computed - expected) / std::abs(expected);
}

// Relative tolerance: a few units in the last place, plus, for erfcx at negative x, the
// amplification of the rounding of x² by exp(x²), which no algorithm avoids.
template <std::size_t N>
void expectNearReference(double (*f)(double), const ReferenceValue (&table)[N], double ulps, bool odd,
                         double (*amplification)(double) = nullptr) {
    constexpr double eps = std::numeric_limits<double>::epsilon();
    double worst = 0;
    for (const auto& [x, value] : table) {
        // For erfcx at x = -5 the amplification is 2 * 25 = 50, so the tolerance is 68 eps, about
        // 1.5e-14; at x = 5 it stays at 18 eps, about 4e-15.
        const double tolerance = ulps * eps + (amplification ? amplification(x) * eps : 0.0);
        const double error = relativeError(f(x), value);
        // A NaN error leaves `worst` as it was, since std::max compares worst < NaN; only the
        // expectation below reports it.
        worst = std::max(worst, error);
        EXPECT_LE(error, tolerance) << "x = " << x;
        if (odd) {
            // Oddness is exact, without tolerance: both signs must go through the same arithmetic.
            EXPECT_EQ(f(-x), -f(x)) << "x = " << x;
        }
    }
    ::testing::Test::RecordProperty("worstRelativeError", std::to_string(worst));
}
} // namespace

TEST(Fadeeva, ErfcxMatchesHighPrecisionValuesInEveryInterval) {
    expectNearReference(Faddeeva_erfcx_re, erfcxReference, 18, false,
                        [](double x) { return x < 0 ? 2 * x * x : 0.0; });
}

TEST(Fadeeva, WImMatchesHighPrecisionValuesInEveryIntervalAndIsOdd) {
    expectNearReference(Faddeeva_w_im, wImReference, 27, true);
}

TEST(Fadeeva, ErfiMatchesHighPrecisionValues) {
    // erfi grows like exp(x²) on both sides, so here the amplification applies to either sign of
    // x.
    expectNearReference(Faddeeva_erfi_re, erfiReference, 18, true, [](double x) { return 2 * x * x; });
}

TEST(Fadeeva, GeneratedTablesAgreeWithThePublishedCheckRows) {
    const double erfcxFirst[7] = {0.0007087803245410644, 0.000712340910470263, 3.5779077297597742e-6,
                                  1.7403143962587938e-8, 8.171066004730779e-11, 3.688502236043496e-13,
                                  1.5917038551111112e-15};
    // At t = 1 this row sums to 1 within rounding, which is erfcx(0): the last interval ends at x
    // = 0.
    const double erfcxLast[7] = {0.9777170133588503, 0.02200093857283048, 0.0002795161070268238,
                                 2.5153688325245316e-6, 1.651401954782282e-8, 7.819152682936823e-11,
                                 2.4873652355555557e-13};
    const double wImFirst[7] = {0.002835159332882219, 0.00284947832213784, 1.4427470563276734e-5,
                                1.0939723080231588e-7, 9.247430794327504e-10, 8.912890766645008e-12,
                                9.297412193511111e-14};
    // The rows were generated independently: the polynomials, not each coefficient,
    // must agree with the published ones across the interval.
    auto polynomial = [](const double* c, int degree, double t) {
        // Horner's scheme from the highest coefficient down; `c` must hold degree + 1 values.
        double r = c[degree];
        for (int i = degree - 1; i >= 0; --i) r = r * t + c[i];
        return r;
    };
    // Steps of 1/8 are exact in binary, so the loop visits exactly 16 points, from -1 to 0.875.
    for (double t = -1.0; t < 1.0; t += 0.125) {
        EXPECT_LE(relativeError(polynomial(detail::erfcxY100Table[0], 6, t), polynomial(erfcxFirst, 6, t)),
                  5e-15) << t;
        EXPECT_LE(relativeError(polynomial(detail::erfcxY100Table[99], 6, t), polynomial(erfcxLast, 6, t)),
                  5e-16) << t;
        // The table's row has degree 8 and the published one degree 6, so their coefficients
        // cannot match one by one; hence also the wider tolerance.
        EXPECT_LE(relativeError(polynomial(detail::wImY100Table[0], 8, t), polynomial(wImFirst, 6, t)),
                  1e-13) << t;
    }
}

TEST(Fadeeva, ErfcxBranchEdges) {
    EXPECT_EQ(Faddeeva_erfcx_re(0.0), 1.0);
    // 400 / (4 + x) at x = 50 is still looked up in the table; 50.5 below already takes the
    // rational formula, and 1e8 only its leading term.
    EXPECT_EQ(Faddeeva_erfcx_re(50.0), detail::erfcx_y100(400.0 / 54.0));
    const double x = 50.5, x2 = x * x;
    EXPECT_EQ(Faddeeva_erfcx_re(x), ispi * (x2 * (x2 + 4.5) + 2) / (x * (x2 * (x2 + 5) + 3.75)));
    EXPECT_EQ(Faddeeva_erfcx_re(1e8), ispi / 1e8);
    // The full formula is 2 exp(x²) - erfcx(6.2), but the second term is below 0.1 and vanishes in
    // rounding beside about 1e17.
    EXPECT_EQ(Faddeeva_erfcx_re(-6.2), 2 * std::exp(6.2 * 6.2));
    // 26.6² = 707.56 lies below the largest exponent a double can take, about 709.78, even after
    // doubling; 26.8² = 718.24 lies above it.
    EXPECT_TRUE(std::isfinite(Faddeeva_erfcx_re(-26.6)));
    EXPECT_EQ(Faddeeva_erfcx_re(-26.8), inf);
    EXPECT_EQ(Faddeeva_erfcx_re(-inf), inf);
    EXPECT_EQ(Faddeeva_erfcx_re(inf), 0.0);
}

TEST(Fadeeva, WImAndErfiBranchEdges) {
    EXPECT_EQ(Faddeeva_w_im(0.0), 0.0);
    // 0.02 is in the Taylor range, 0.04 in the table.
    EXPECT_EQ(Faddeeva_w_im(0.02), detail::w_im_y100(100 / 1.02, 0.02));
    EXPECT_GE(100 / 1.02, 97.0);
    EXPECT_LT(100 / 1.04, 97.0);
    for (double x : {44.9, 45.0, 45.1, 1e9}) EXPECT_EQ(Faddeeva_w_im(-x), -Faddeeva_w_im(x)) << x;
    EXPECT_TRUE(std::isfinite(Faddeeva_erfi_re(26.0)));
    // 27² = 729 is far enough past the overflow limit that the small factor beside exp(x²) cannot
    // bring the result back into range.
    EXPECT_EQ(Faddeeva_erfi_re(27.0), inf);
    EXPECT_EQ(Faddeeva_erfi_re(-27.0), -inf);
}

TEST(Fadeeva, NaNPropagatesAndNamespaceFormsForward) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The braced list deduces one pointer type, so each function in it must have the signature
    // double(double).
    for (auto f : {Faddeeva_erfcx_re, Faddeeva_w_im, Faddeeva_erfi_re, Faddeeva_erf_re, Faddeeva_erfc_re})
        EXPECT_TRUE(std::isnan(f(nan)));
    EXPECT_EQ(Fadeeva::erf(0.3), std::erf(0.3));
    EXPECT_EQ(Fadeeva::erfc(0.3), std::erfc(0.3));
    EXPECT_EQ(Fadeeva::erfcx(0.3), Faddeeva_erfcx_re(0.3));
    EXPECT_EQ(Fadeeva::w(0.3), Faddeeva_w_im(0.3));
    EXPECT_EQ(Fadeeva::erfi(0.3), Faddeeva_erfi_re(0.3));
}
