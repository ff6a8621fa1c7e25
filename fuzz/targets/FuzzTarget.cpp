// The libFuzzer entry point of one decoder; VELO_FUZZ_HARNESS names its harness.

#include <cstddef>
#include <cstdint>

#include "Harnesses.hpp"
#if VELO_FUZZ_REGISTERS_ALL
#include "Initialization/Initialization.hpp"
#else
#include "Platform/Archiving/ArchiveClasses.hpp"
#include "Support/ArchiveClasses.hpp"
#endif

// Archive classes are registered at start-up, as in the program (the platform decoders need
// only the classes of the modules they are built with).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
#if VELO_FUZZ_REGISTERS_ALL
    initialization::initialize();
#else
    platform::registerArchiveClasses();
    support::registerArchiveClasses();
#endif
    return 0;
}

#ifdef VELO_LLVM_SYMBOLIZER
// The symbolizer that matches the compiler's sanitizer runtime, unless ASAN_OPTIONS or
// UBSAN_OPTIONS name another.
extern "C" const char* __asan_default_options() { return "external_symbolizer_path=" VELO_LLVM_SYMBOLIZER; }
extern "C" const char* __ubsan_default_options() { return "external_symbolizer_path=" VELO_LLVM_SYMBOLIZER; }
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzz::VELO_FUZZ_HARNESS(data, size);
    return 0;
}
