// The main() of every benchmark program, set up the way a program sets itself up.
#include <benchmark/benchmark.h>

#include "Initialization/Initialization.hpp"

int main(int argc, char** argv) {
    initialization::initialize();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
