// The libFuzzer entry point of one decoder; VELO_FUZZ_HARNESS names its harness.

#include <cstddef>
#include <cstdint>

#include "Harnesses.hpp"
#include "Initialization/Initialization.hpp"

// Archive classes are registered at start-up, as in the program.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initialization::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzz::VELO_FUZZ_HARNESS(data, size);
    return 0;
}
