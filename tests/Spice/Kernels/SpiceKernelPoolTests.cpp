/*
 * Drives the kernel pool through meta-kernels and single kernels and compares what the pool
 * records, what the toolkit counts as loaded and what is logged. The binary kernels are DAFs
 * without arrays, written into the test's own folder, so the bookkeeping is exercised without
 * ephemeris data. The base fixture clears the toolkit and the recorded meta-kernel before each
 * test, and the expected counts rely on that clean start.
 */
#include <fstream>
#include <iterator>
#include <tuple>

#include <gtest/gtest.h>

#include "LogCapture.hpp"
#include "Spice/SpiceTestSupport.hpp"

using namespace spice;

namespace {

class KernelPool : public spicetest::SpiceTest {
protected:
    // The id word may come padded to eight characters, as in "DAF/CK  "; emptyDaf strips the
    // trailing blanks before it builds the bytes.
    std::filesystem::path binary(const std::string& name, const std::string& idWord) const {
        const std::string bytes = spicetest::emptyDaf(idWord);
        return write(name, bytes);
    }
    // Quotes each path and puts a blank before it, so the paths a and b give KERNELS_TO_LOAD = (
    // 'a' 'b' ).
    std::filesystem::path meta(const std::string& name, const std::vector<std::filesystem::path>& kernels) const {
        std::string list;
        for (const auto& k : kernels) list += " '" + k.string() + "'";
        return write(name, "\\begindata\nKERNELS_TO_LOAD = (" + list + " )\n");
    }
};

} // namespace

TEST_F(KernelPool, MetaKernelsLoadUnloadAndReplaceEachOther) {
    testsupport::LogCapture log("Spice", "SpiceKernelPool", spdlog::level::debug);
    const auto spk = binary("de.bsp", "DAF/SPK ");
    const auto ck = binary("att.bc", "DAF/CK  ");
    const auto first = meta("orbit.2024.tm", {spicetest::leapSecondKernel(), spk, ck});
    const auto second = meta("other.tm", {spk});

    SpiceKernelPool::loadMetaKernel(first);
    EXPECT_TRUE(SpiceKernelPool::isSpiceDataLoaded());
    EXPECT_TRUE(SpiceKernelPool::isSpiceDataLoadedLocked());
    EXPECT_EQ(SpiceKernelPool::metaKernel(), first);
    // The leap-second kernel is a text kernel and appears in none of the three counts. Taking the
    // lines also empties the capture, so a later check sees only what was logged since.
    EXPECT_EQ(log.take(), std::vector<std::string>{"info|Loaded meta kernel <orbit> -> kernels: 1 SPKs, 1 CKs, 0 PCKs"});

    // The recorded meta-kernel again: no toolkit call, no log line.
    Spice::unload(spk.string()); // behind the pool's back, to see that nothing is reloaded
    SpiceKernelPool::loadMetaKernel(first);
    EXPECT_TRUE(log.take().empty());
    // A reload would have brought this count back to 1.
    EXPECT_EQ(Spice::ktotal(SpiceKernelType::spk), 0);
    EXPECT_TRUE(SpiceKernelPool::isSpiceDataLoaded());

    // A different meta-kernel replaces the recorded one. The old one is unloaded first, and its
    // log line gives the counts left after the unload, hence the zeros.
    SpiceKernelPool::loadMetaKernel(second);
    EXPECT_EQ(log.take(), (std::vector<std::string>{
                              "info|Unloaded meta kernel <orbit> -> kernels: 0 SPKs, 0 CKs, 0 PCKs",
                              "info|Loaded meta kernel <other> -> kernels: 1 SPKs, 0 CKs, 0 PCKs"}));
    EXPECT_EQ(SpiceKernelPool::metaKernel(), second);

    SpiceKernelPool::unloadMetaKernel();
    EXPECT_FALSE(SpiceKernelPool::isSpiceDataLoaded());
    EXPECT_FALSE(SpiceKernelPool::metaKernel());
    EXPECT_EQ(Spice::ktotal(SpiceKernelType::all), 0);
    SpiceKernelPool::unloadMetaKernel(); // nothing recorded: nothing happens
    // The one line comes from the first unload; the second adds none.
    EXPECT_EQ(log.take().size(), 1u);
}

TEST_F(KernelPool, FailedMetaKernelLoadLeavesNothingRecorded) {
    // absent.bsp is not written, so the meta-kernel itself can be read and the load fails on the
    // file it lists.
    const auto broken = meta("broken.tm", {folder_ / "absent.bsp"});
    try {
        SpiceKernelPool::loadMetaKernel(broken);
        FAIL();
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.kind(), SpiceError::ErrorKind::spiceError);
        EXPECT_EQ(error.caller(), "furnsh(file:caller:completion:).73");
    }
    EXPECT_FALSE(SpiceKernelPool::isSpiceDataLoaded());
    EXPECT_FALSE(SpiceKernelPool::metaKernel());
}

TEST_F(KernelPool, EmptyFilesAndWebPagesAreNoKernels) {
    const std::string page = "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>\n<body>Not Found</body></html>\n";
    std::ifstream in(spicetest::leapSecondKernel(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string leapSeconds((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"de421.bsp", "", "holds no DAF"},
        {"de421.bsp", page, "holds no DAF"},
        {"DE421.BSP", leapSeconds, "holds no DAF"}, // a text kernel under a binary kernel's name
        {"moon.bpc", page, "holds no DAF"},
        {"kernels.tm", "", "begindata"},
        {"kernels.tm", page, "begindata"},
    };
    for (const auto& [name, content, why] : cases) {
        const auto file = write(name, content);
        // Each file is tried twice, as the meta-kernel itself and as the only entry of a
        // well-formed one, and the same reason must appear both ways.
        for (const auto& loaded : {file, meta("listing.tm", {file})}) {
            try {
                SpiceKernelPool::loadMetaKernel(loaded);
                // ADD_FAILURE, unlike FAIL, does not return, so the remaining cases still run.
                ADD_FAILURE() << name << " loaded";
            } catch (const SpiceError& error) {
                EXPECT_EQ(error.kind(), SpiceError::ErrorKind::spiceError);
                EXPECT_NE(error.message().find(why), std::string::npos) << name << ": " << error.message();
            }
            EXPECT_FALSE(SpiceKernelPool::isSpiceDataLoaded()) << name;
            EXPECT_FALSE(SpiceKernelPool::metaKernel()) << name;
            EXPECT_EQ(Spice::ktotal(SpiceKernelType::spk), 0) << name;
            // File names recur between cases (de421.bsp, listing.tm), so the path is dropped from
            // the toolkit before the next case rewrites it.
            Spice::unload(loaded.string());
        }
    }
    EXPECT_THROW(SpiceKernelPool::loadTextKernel(write("empty.tls", "").string()), SpiceError);
    EXPECT_THROW(SpiceKernelPool::loadSpk(write("page.bsp", page)), SpiceError);
}

TEST_F(KernelPool, SingleKernelsKeepTheirHandles) {
    testsupport::LogCapture log("Spice", "SpiceKernelPool", spdlog::level::debug);
    const auto spk = binary("de.bsp", "DAF/SPK ");
    const auto ck = binary("att.bc", "DAF/CK  ");
    const auto pck = binary("moon.bpc", "DAF/PCK ");

    SpiceKernelPool::unloadSpk(spk); // never loaded: no call, no log
    EXPECT_TRUE(log.take().empty());

    SpiceKernelPool::loadSpk(spk);
    SpiceKernelPool::loadCk(ck);
    SpiceKernelPool::loadPck(pck);
    SpiceKernelPool::loadTextKernel(spicetest::leapSecondKernel().string());
    // Four single kernels are in, yet the flag stays false: it follows meta-kernels, not single
    // loads.
    EXPECT_FALSE(SpiceKernelPool::isSpiceDataLoaded());
    // at() throws for a missing key, so this also checks that the map is keyed by the full path
    // string.
    const auto handle = SpiceKernelPool::ckHandles().at(ck.string());
    SpiceKernelPool::unloadCk(ck);
    EXPECT_EQ(SpiceKernelPool::ckHandles().at(ck.string()), handle);
    EXPECT_EQ(SpiceKernelPool::spkHandles().size(), 1u);
    // The text kernel loaded above leaves no line of its own.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"info|Loaded SPK de.bsp", "info|Loaded CK att.bc",
                                                    "info|Loaded PCK moon.bpc", "info|Unloaded CK att.bc"}));
    try {
        // The file is a valid DAF but of the CK kind, so the error has to come from the SPK
        // loader.
        SpiceKernelPool::loadSpk(ck);
        FAIL();
    } catch (const SpiceError& error) {
        EXPECT_EQ(error.caller(), "spklef(file:caller:completion:).222");
    }
    // Directories are dropped and the name ends at its first dot, not its last.
    EXPECT_EQ(SpiceKernelPool::shortName("orbit.2024.tm"), "orbit");
    EXPECT_EQ(SpiceKernelPool::shortName("/a/b/plain"), "plain");
}
