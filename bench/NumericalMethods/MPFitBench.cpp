// The Gaussian fit on its own, and beside cminpack's lmdif with its covariance (covar) on the same
// model, data, start values, tolerances and derivative steps: BM_GaussFitOurs/... and
// BM_GaussFitCminpack/... with the same arguments do the same work. The label of ours gives both
// times and ours/cminpack from a side-by-side timing in the same run, the model calls of both and
// the largest differences of the fitted parameters and of their errors.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <cminpack.h>
#include <fmt/format.h>

#include "NumericalMethods/Fitting/GaussFit.hpp"
#include "SideBySide.hpp"

using namespace numericalmethods;

namespace {

// A Gaussian peak on a sloped background with a deterministic pseudo-noise, and start values for
// the model with `parameters` parameters (5: with the sloped background).
struct PeakData {
    std::vector<double> x, y, dy, start;
    explicit PeakData(std::size_t n, std::size_t parameters = 5) {
        for (std::size_t i = 0; i < n; ++i) {
            const double t = 20.0 * static_cast<double>(i) / static_cast<double>(n);
            x.push_back(t);
            y.push_back(0.4 + 0.02 * t + 6.0 * std::exp(-0.5 * std::pow((t - 9.3) / 0.7, 2)) +
                        0.05 * std::sin(7.3 * static_cast<double>(i) + 1.1));
            dy.push_back(0.05);
        }
        start = {5.0, 9.0, 1.0, 0.3, 0.0};
        start.resize(parameters);
    }
};

void BM_GaussFit(benchmark::State& state) {
    const PeakData data(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto result = gaussFit(data.x, data.y, data.dy, data.start, false);
        benchmark::DoNotOptimize(result.p.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GaussFit)->Arg(10000)->Unit(benchmark::kMillisecond);

// The model and residuals of the fit, computed as the fitter computes them.
struct Problem {
    const PeakData* data;
    int calls = 0;
};

int residuals(void* p, int m, int n, const double* a, double* fvec, int) {
    auto& problem = *static_cast<Problem*>(p);
    const PeakData& d = *problem.data;
    ++problem.calls;
    // The parameters in locals, as ours reads them: through `a`, each would be loaded again after
    // every store into `fvec`.
    const double a0 = a[0], a1 = a[1], a2 = a[2];
    const double a3 = n == 5 ? a[3] : 0.0, a4 = n == 5 ? a[4] : 0.0;
    for (int i = 0; i < m; ++i) {
        const double x = d.x[static_cast<std::size_t>(i)];
        const double z = (x - a1) / a2;
        const double g = a0 * std::exp(-0.5 * z * z);
        const double model = n == 5 ? a4 * x + (a3 + g) : g;
        fvec[i] = (d.y[static_cast<std::size_t>(i)] - model) * (1.0 / std::fabs(d.dy[static_cast<std::size_t>(i)]));
    }
    return 0;
}

struct Cminpack {
    explicit Cminpack(const PeakData& data)
        : problem{&data}, m(static_cast<int>(data.x.size())), n(static_cast<int>(data.start.size())),
          a(data.start), fvec(data.x.size()), diag(a.size()), fjac(data.x.size() * a.size()), ipvt(a.size()),
          qtf(a.size()), wa1(a.size()), wa2(a.size()), wa3(a.size()), wa4(data.x.size()) {}

    // The fit from the start values and the errors of its parameters from the covariance, as ours
    // gives them; MPFit's defaults: tolerances 1e-10, factor 100, the derivative step √ε relative
    // to the parameter, the covariance's rank tolerance 1e-14.
    void fit() {
        std::copy(problem.data->start.begin(), problem.data->start.end(), a.begin());
        problem.calls = 0;
        int nfev = 0;
        info = lmdif(residuals, &problem, m, n, a.data(), fvec.data(), 1e-10, 1e-10, 1e-10, 100000, 0.0, diag.data(),
                     1, 100.0, 0, &nfev, fjac.data(), m, ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(),
                     wa4.data());
        covar(n, fjac.data(), m, ipvt.data(), 1e-14, wa1.data());
        for (int k = 0; k < n; ++k)
            perror[static_cast<std::size_t>(k)] = std::sqrt(fjac[static_cast<std::size_t>(k * m + k)]);
    }

    Problem problem;
    int m, n;
    std::vector<double> a, fvec, diag, fjac;
    std::vector<int> ipvt;
    std::vector<double> qtf, wa1, wa2, wa3, wa4;
    std::vector<double> perror = std::vector<double>(a.size());
    int info = 0;
};

MPFitResult oursFit(const PeakData& data) { return gaussFit(data.x, data.y, data.dy, data.start, false); }

PeakData dataOf(const benchmark::State& state) {
    return PeakData(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
}

void BM_GaussFitOurs(benchmark::State& state) {
    const PeakData data = dataOf(state);
    Cminpack anchor(data);

    // The same work: model calls of our fit, counted through the fitter with the same settings.
    int ourCalls = 0;
    const MPFitResult counted = detail::fitWithDefaultSettings(
        [&](const std::vector<double>& x, const std::vector<double>& p, const std::optional<std::vector<double>>& e) {
            ++ourCalls;
            return gauss(x, p, e);
        },
        data.x, data.y, data.dy, data.start, false);
    anchor.fit();
    double difference = 0, errorDifference = 0;
    for (std::size_t k = 0; k < counted.p.size(); ++k) {
        difference = std::max(difference, std::fabs(counted.p[k] - anchor.a[k]) / std::max(1.0, std::fabs(anchor.a[k])));
        errorDifference =
            std::max(errorDifference, std::fabs(counted.perror[k] - anchor.perror[k]) / anchor.perror[k]);
    }

    const auto t = bench::sideBySide<2>({[&] { benchmark::DoNotOptimize(oursFit(data).p.data()); },
                                         [&] {
                                             anchor.fit();
                                             benchmark::DoNotOptimize(anchor.perror.data());
                                         }});
    for (auto _ : state)
        benchmark::DoNotOptimize(oursFit(data).p.data());
    state.SetLabel(fmt::format("{}, model calls {} / {}, parameters differ by {:.1e}, their errors by {:.1e}",
                               bench::ratioLabel("cminpack", t[0], t[1]), ourCalls, anchor.problem.calls, difference,
                               errorDifference));
}

void BM_GaussFitCminpack(benchmark::State& state) {
    const PeakData data = dataOf(state);
    Cminpack anchor(data);
    for (auto _ : state) {
        anchor.fit();
        benchmark::DoNotOptimize(anchor.a.data());
    }
}

void cases(benchmark::internal::Benchmark* b) {
    b->Args({10000, 5})->Args({50, 3})->ArgNames({"points", "parameters"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_GaussFitOurs)->Apply(cases);
BENCHMARK(BM_GaussFitCminpack)->Apply(cases);

} // namespace
