#pragma once

// Shared set-up of the SPICE tests: a clean toolkit (no kernels, empty pool, error action
// "RETURN"), a temporary folder for kernel files, the leap-second kernel of the fixtures, and the
// error that a call throws.

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Spice/Kernels/SpiceKernelPool.hpp"
#include "Spice/Spice.hpp"
#include "Spice/SpiceError.hpp"
#include "Spice/Toolkit/DAF/Daf.hpp"
#include "Spice/Toolkit/ErrorHandling.hpp"
#include "Spice/Toolkit/Kernels.hpp"

namespace spicetest {

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(VELO_FIXTURES_DIR) / "Spice" / name;
}

/// The bytes of a DAF without arrays, of the kind its id word names ("DAF/SPK", "DAF/CK", "DAF/PCK").
inline std::string emptyDaf(std::string idWord) {
    while (!idWord.empty() && idWord.back() == ' ') idWord.pop_back();
    return spice::toolkit::daf::DafWriter(idWord, 2, idWord == "DAF/PCK" ? 5 : 6, "EMPTY").bytes();
}

inline std::filesystem::path leapSecondKernel() { return fixture("leapseconds.tls"); }

/// The short message of the toolkit's pending error, which is then reset; empty when none is.
inline std::string takeShortFailure() {
    std::lock_guard lock(spice::Spice::cspiceLock());
    if (!spice::toolkit::failed_c()) return "";
    auto text = spice::toolkit::getmsg_c("SHORT", 100);
    spice::toolkit::reset_c();
    return text;
}

/// The SpiceError that `f` throws; a failure of the test, and an unexpectedError, when it throws none.
template <class F> spice::SpiceError errorOf(F f) {
    try {
        f();
    } catch (const spice::SpiceError& e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return spice::SpiceError(spice::SpiceError::ErrorKind::unexpectedError, std::nullopt, std::nullopt, "", "");
}

/// Type-1 clocks for the spacecraft −82 (two fields, 2^32 and 256), −159 (2^32 and 65536) and
/// −55 (three fields, 100000, 60 and 100, a minute per count);
/// −82 with two partitions and a rate change at count 10^9, parallel time TDB.
inline const char* clockKernelText() {
    return R"(KPL/SCLK
Hand-written clocks for the tests.
\begindata
SCLK_KERNEL_ID           = ( @2020-01-01 )
SCLK_DATA_TYPE_82        = ( 1 )
SCLK01_TIME_SYSTEM_82    = ( 1 )
SCLK01_N_FIELDS_82       = ( 2 )
SCLK01_MODULI_82         = ( 4294967296 256 )
SCLK01_OFFSETS_82        = ( 0 0 )
SCLK01_OUTPUT_DELIM_82   = ( 1 )
SCLK_PARTITION_START_82  = ( 0.0000000000000E+00  4.1000000000000E+11 )
SCLK_PARTITION_END_82    = ( 4.0000000000000E+11  1.0995116277750E+12 )
SCLK01_COEFFICIENTS_82   = (
   0.0000000000000E+00  -1.0000000000000D+09  1.0000000000000E+00
   2.5600000000000E+11   0.0000000000000D+00  1.0000010000000E+00 )

SCLK_DATA_TYPE_159       = ( 1 )
SCLK01_N_FIELDS_159      = ( 2 )
SCLK01_MODULI_159        = ( 4294967296 65536 )
SCLK01_OFFSETS_159       = ( 0 0 )
SCLK01_OUTPUT_DELIM_159  = ( 2 )
SCLK_PARTITION_START_159 = ( 0 )
SCLK_PARTITION_END_159   = ( 2.8147497671065E+14 )
SCLK01_COEFFICIENTS_159  = ( 0 6.0E+08 1.0 )

SCLK_DATA_TYPE_55        = ( 1 )
SCLK01_N_FIELDS_55       = ( 3 )
SCLK01_MODULI_55         = ( 100000 60 100 )
SCLK01_OFFSETS_55        = ( 0 0 0 )
SCLK01_OUTPUT_DELIM_55   = ( 2 )
SCLK_PARTITION_START_55  = ( 0 )
SCLK_PARTITION_END_55    = ( 5.99999999E+08 )
SCLK01_COEFFICIENTS_55   = ( 0 0 60 )
\begintext
)";
}

/// Each test starts with no kernels and the call layer's error mode.
class SpiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard lock(spice::Spice::cspiceLock());
        spice::Spice::setErrorMode();
        spice::toolkit::reset_c();
        spice::toolkit::kclear_c();
        spice::SpiceKernelPool::setMetaKernel(std::nullopt);
        spice::SpiceKernelPool::setIsSpiceDataLoaded(false);
        spice::Spice::setCurrentSpacecraft(spice::SpiceObject::cassini);
        folder_ = std::filesystem::temp_directory_path() /
                  ("spice-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::lock_guard lock(spice::Spice::cspiceLock());
        spice::toolkit::reset_c();
        spice::toolkit::kclear_c();
        std::filesystem::remove_all(folder_);
    }

    /// Writes a file into the test's folder and gives its path.
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    void loadLeapSeconds() const { spice::Spice::furnsh(leapSecondKernel().string()); }
    void loadClocks() const { spice::Spice::furnsh(write("clocks.tsc", clockKernelText()).string()); }

    /// Loads the leap seconds and clocks through a meta-kernel, so the event times see loaded data.
    void loadMetaKernel() const {
        const auto clocks = write("clocks.tsc", clockKernelText());
        const auto meta = write("all.tm", "\\begindata\nKERNELS_TO_LOAD = ( '" + leapSecondKernel().string() +
                                              "' '" + clocks.string() + "' )\n\\begintext\n");
        spice::SpiceKernelPool::loadMetaKernel(meta);
    }

    std::filesystem::path folder_;
};

} // namespace spicetest
