/*
 * Times the wavelet transforms and the conjugate gradient solver on synthetic input. Signals,
 * filters and matrices are prepared before the timed loops, so only the transforms or the solve
 * are measured. The discrete transforms are timed as a whole denoising pass and also one direction
 * at a time, with a short and a long filter.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "NumericalMethods/Wavelets/ContinuousWaveletTransform.hpp"
#include "NumericalMethods/LinearAlgebra/SparseMatrix.hpp"
#include "NumericalMethods/Wavelets/WaveLab.hpp"

using namespace numericalmethods;

namespace {

// A sine with a period of about 628 samples plus noise of standard deviation 0.2; the fixed seed
// gives equal signals for equal n.
std::vector<float> noisySignal(std::size_t n) {
    std::mt19937 rng(11);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::sin(0.01f * float(i)) + noise(rng);
    return x;
}

// Forward transform, thresholding and inverse transform: one pass of the denoising sequence.
void BM_WaveletRoundTrip(benchmark::State& state) {
    const auto x = noisySignal(static_cast<std::size_t>(state.range(0)));
    const auto h = makeOrthonormalWaveletFilter(WlWaveletType::symlet, 8);
    for (auto _ : state) {
        // The same filter `h` and the same level argument 4 must go through all three steps, or
        // the inverse would not match the forward transform.
        auto w = forwardWaveletTransform(x, h, 4);
        w = thresholdWavelet(w, 4, WlThresholding::sure);
        benchmark::DoNotOptimize(inverseWaveletTransform(w, h, 4));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WaveletRoundTrip)->Arg(1024)->Arg(16384);

// A short and a long filter: Daubechies 4 (4 coefficients) and Battle 5 (59).
std::vector<float> filterOfLength(std::int64_t length) {
    // Only a switch between two filters: a length above 4 gives the Battle filter, whatever its
    // value.
    return length <= 4 ? makeOrthonormalWaveletFilter(WlWaveletType::daubechies, 4)
                       : makeOrthonormalWaveletFilter(WlWaveletType::battle, 5);
}

// Arguments: log2 of the signal length, filter length.
void BM_ForwardWaveletTransform(benchmark::State& state) {
    const auto x = noisySignal(std::size_t{1} << state.range(0));
    const auto h = filterOfLength(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(forwardWaveletTransform(x, h, 0));
    // range(0) is an exponent here, so the item count uses the real size: 16 means 65,536 samples,
    // 20 means 1,048,576.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(x.size()));
}
BENCHMARK(BM_ForwardWaveletTransform)->ArgsProduct({{16, 20}, {4, 59}})->Unit(benchmark::kMicrosecond);

void BM_InverseWaveletTransform(benchmark::State& state) {
    const auto h = filterOfLength(state.range(1));
    // Real coefficients from one untimed forward transform, made with the filter and level that
    // the timed inverse uses.
    const auto w = forwardWaveletTransform(noisySignal(std::size_t{1} << state.range(0)), h, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(inverseWaveletTransform(w, h, 0));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.size()));
}
BENCHMARK(BM_InverseWaveletTransform)->ArgsProduct({{16, 20}, {4, 59}})->Unit(benchmark::kMicrosecond);

// The peak finder's use: Mexican hat over a few dozen scales.
void BM_ContinuousWaveletTransform(benchmark::State& state) {
    const auto f = noisySignal(static_cast<std::size_t>(state.range(0)));
    const std::vector<double> x(f.begin(), f.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(continuousWaveletTransform(x, WaveletType::dogOrder2, 2, 2.0, 31, true, 1.0, 0.25, 0.0));
    // Counts pairs of point and scale, with 32 one more than the 31 passed above; 1000 points give
    // 32,000 items. Change both numbers together.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 32);
}
BENCHMARK(BM_ContinuousWaveletTransform)->Arg(1000)->Arg(8000);

// A diffusion-like symmetric tridiagonal system, as the total-variation differentiation solves.
void BM_ConjugateGradient(benchmark::State& state) {
    const auto n = state.range(0);
    // The off-diagonal has one entry fewer than the diagonal, so n must be at least 1.
    std::vector<double> diagonal(static_cast<std::size_t>(n)), off(static_cast<std::size_t>(n - 1), -1.0);
    // Diagonal values cycle from 2.00 to 2.16. With -1 beside them the matrix is positive
    // definite, which conjugate gradients rely on.
    for (std::int64_t i = 0; i < n; ++i)
        diagonal[static_cast<std::size_t>(i)] = 2.0 + 0.01 * double(i % 17);
    // Only the diagonal (offset 0) and the one below it (-1) are given; the symmetric kind stands
    // for the upper half.
    const SparseMatrix m(std::vector<std::vector<double>>{diagonal, off}, {0, -1}, n, n, SparseKind::symmetric,
                         SparseTriangle::lower);
    // Writes n values to `y`, which the caller must provide. The two flags are ignored.
    const LinearOperator A = [&m, n](bool, bool, const double* x, double* y) {
        const auto product = m * SparseVector::over(x, n);
        std::copy(product.data().begin(), product.data().end(), y);
    };
    const SparseVector b(std::vector<double>(static_cast<std::size_t>(n), 1.0));
    // The diagonal of the matrix alone serves as the preconditioner.
    const std::optional<SparseMatrix> preconditioner = SparseMatrix(diagonal);
    for (auto _ : state)
        benchmark::DoNotOptimize(conjugatedGradientSolver(A, b, {}, 1e-4, 100, preconditioner, nullptr));
}
BENCHMARK(BM_ConjugateGradient)->Arg(1000)->Arg(10000);

} // namespace
