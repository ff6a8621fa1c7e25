// The libFuzzer entry point of one decoder; VELO_FUZZ_HARNESS names its harness.

#include <cstddef>
#include <cstdint>

#include "Harnesses.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzz::VELO_FUZZ_HARNESS(data, size);
    return 0;
}
