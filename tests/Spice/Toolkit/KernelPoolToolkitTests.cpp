/*
 * Checks how kernels are loaded, counted and unloaded, which variables they leave in the pool, and
 * how errors behave. The tests write small kernels to their folder, load them and judge the
 * outcome by ktotal_c and by pool lookups, which come back empty for an absent variable. The
 * kernel list, the pool and the pending error are shared state: a call made while an error is
 * pending is skipped, so an expected failure has to be reset before the next call can mean
 * anything.
 */
#include <gtest/gtest.h>

#include "Spice/Toolkit/Kernels.hpp"
#include "Spice/Toolkit/Pool.hpp"
#include "Spice/SpiceTestSupport.hpp"

using namespace spice::toolkit;

namespace {

class ToolkitKernels : public spicetest::SpiceTest {
protected:
    // The file is one record of 1024 bytes with nothing but its identification word. That is
    // enough for the kind to be recognised and the file to be loaded, but it holds no data to
    // read.
    std::string binary(const std::string& name, const std::string& idWord) const {
        std::string bytes = idWord;
        bytes.resize(1024, '\0');
        return write(name, bytes).string();
    }
    std::string shortError() const { return getmsg_c("SHORT", 100); }
};

} // namespace

TEST_F(ToolkitKernels, MetaKernelLoadsWhatItListsAndUnloadsIt) {
    // Made first, because the kernels below are written into these folders.
    std::filesystem::create_directories(folder_ / "data" / "ck");
    const auto spk = binary("data/de.bsp", "DAF/SPK ");
    const auto ck = binary("data/ck/att.bc", "DAF/CK  ");
    const auto pck = binary("data/moon.bpc", "DAF/PCK ");
    const auto text = write("data/extra.tpc", "KPL/PCK\n\\begindata\nBODY699_RADII = ( 60268 60268 54364 )\n");
    const auto meta = write("mission.tm", R"(KPL/MK
\begindata
PATH_SYMBOLS    = ( 'DATA' 'CKS' )
PATH_VALUES     = ( ')" + (folder_ / "data").string() + R"(' '$DATA/c+'
                    'k' )
KERNELS_TO_LOAD = ( '$DATA/de.bsp'
                    '$CKS/att.bc'
                    '$DATA/moon.b+'
                    'pc'
                    '$DATA/extra.tpc' )
OWN_VARIABLE    = 1
\begintext
)");
    // $CKS is itself given through $DATA: symbols are replaced in the names only, not in the values.
    furnsh_c(meta.string());
    // '$CKS/att.bc' becomes '$DATA/ck/att.bc', in which $DATA stays as it is, so that name leads
    // to no file.
    ASSERT_TRUE(failed_c());
    EXPECT_EQ(shortError(), "SPICE(NOSUCHFILE)");
    reset_c();
    unload_c(meta.string());
    // Nothing may stay counted after the failed load, not even de.bsp, which is listed before the
    // name that fails.
    EXPECT_EQ(ktotal_c("ALL"), 0);

    // The values are given before the symbols here: they are paired by position in the two lists,
    // whichever is assigned first.
    const auto good = write("good.tm", "\\begindata\nPATH_VALUES = '" + (folder_ / "data").string() +
                                           "'\nPATH_SYMBOLS = 'D'\nKERNELS_TO_LOAD = ( '$D/de.bsp' '$D/ck/att.bc' "
                                           "'$D/moon.bpc' '$D/extra.tpc' )\nOWN = 2\n");
    furnsh_c(good.string());
    ASSERT_FALSE(failed_c()) << getmsg_c("LONG", 2047);
    EXPECT_EQ(ktotal_c("SPK"), 1);
    EXPECT_EQ(ktotal_c("CK"), 1);
    EXPECT_EQ(ktotal_c("PCK"), 1);
    EXPECT_EQ(ktotal_c("TEXT"), 1);
    EXPECT_EQ(ktotal_c("META"), 1);
    // The four listed kernels and the meta-kernel itself.
    EXPECT_EQ(ktotal_c("ALL"), 5);
    // Several kinds may be asked for at once, in any case, and their counts are added.
    EXPECT_EQ(ktotal_c("spk ck"), 2);
    EXPECT_TRUE(gdpool_c("BODY699_RADII"));
    EXPECT_TRUE(gdpool_c("OWN"));
    EXPECT_FALSE(gcpool_c("KERNELS_TO_LOAD")); // furnsh removes the meta-kernel's own lists

    unload_c(good.string());
    // Unloading the meta-kernel takes along the four kernels it listed, and the variables of both
    // the text kernel and the meta-kernel go with them.
    EXPECT_EQ(ktotal_c("ALL"), 0);
    EXPECT_FALSE(gdpool_c("BODY699_RADII"));
    EXPECT_FALSE(gdpool_c("OWN"));
    (void)spk, (void)ck, (void)pck, (void)text;
}

TEST_F(ToolkitKernels, UnloadingATextKernelKeepsTheOthersVariables) {
    const auto a = write("a.tk", "\\begindata\nA = 1\nSHARED = 1\n");
    const auto b = write("b.tk", "\\begindata\nB = 2\nSHARED += 2\n");
    furnsh_c(a.string());
    furnsh_c(b.string());
    EXPECT_EQ(gdpool_c("SHARED"), (std::vector<double>{1, 2}));
    unload_c(a.string());
    EXPECT_FALSE(gdpool_c("A"));
    EXPECT_EQ(gdpool_c("B"), std::vector<double>{2});
    // Of the two values 1 and 2, the one that a.tk set is gone. What remains is what b.tk gives
    // alone, so its += has to work on a variable that does not exist.
    EXPECT_EQ(gdpool_c("SHARED"), std::vector<double>{2});
    unload_c(a.string()); // not loaded: nothing happens
    EXPECT_FALSE(failed_c());
    EXPECT_EQ(ktotal_c("TEXT"), 1);
}

TEST_F(ToolkitKernels, KernelKindsAndRefusals) {
    // The identification word decides the kind. Readable text without one counts as a text kernel,
    // while unreadable bytes and a DAF word of an unknown kind give an empty string.
    EXPECT_EQ(detail::sniffKernelType("DAF/SPK \0\0"), "SPK");
    EXPECT_EQ(detail::sniffKernelType("DAS/EK  "), "EK");
    EXPECT_EQ(detail::sniffKernelType("KPL/LSK\n"), "TEXT");
    EXPECT_EQ(detail::sniffKernelType("no header at all\n"), "TEXT");
    EXPECT_EQ(detail::sniffKernelType(std::string("\x01\x02junk", 6)), "");
    EXPECT_EQ(detail::sniffKernelType("DAF/XYZ "), "");

    furnsh_c(binary("junk.bin", "\x7f\x01\x02\x03").c_str());
    EXPECT_EQ(shortError(), "SPICE(UNKNOWNKERNELTYPE)");
    reset_c();

    // A meta-kernel listing a meta-kernel.
    const auto inner = write("inner.tm", "\\begindata\nKERNELS_TO_LOAD = ( )\n");
    (void)inner;
    // The listed 'x' does not exist, yet the error expected is about the nesting and not about a
    // missing file.
    const auto inner2 = write("inner2.tm", "\\begindata\nKERNELS_TO_LOAD = 'x'\n");
    const auto outer = write("outer.tm", "\\begindata\nKERNELS_TO_LOAD = '" + inner2.string() + "'\n");
    furnsh_c(outer.string());
    EXPECT_EQ(shortError(), "SPICE(RECURSIVELOADING)");
    reset_c();

    // Two symbols with one value cannot be paired.
    const auto mismatch = write("mismatch.tm", "\\begindata\nPATH_SYMBOLS = ( 'A' 'B' )\nPATH_VALUES = 'x'\nKERNELS_TO_LOAD = '$A/k'\n");
    furnsh_c(mismatch.string());
    EXPECT_EQ(shortError(), "SPICE(PATHMISMATCH)");
    reset_c();

    // A refused file gives -1 instead of a handle, and the reason is left in the pending error.
    EXPECT_EQ(spklef_c(binary("c.bc", "DAF/CK  ")), -1);
    EXPECT_EQ(shortError(), "SPICE(FILARCHMISMATCH)");
    reset_c();
    const int handle = spklef_c(binary("e.bsp", "DAF/SPK "));
    EXPECT_GT(handle, 0);
    EXPECT_EQ(spklef_c(folder_ / "e.bsp"), handle); // already open: the same handle
    EXPECT_EQ(ktotal_c("SPK"), 0); // spklef_c loads beside the list of furnsh_c
    spkuef_c(handle);
}

TEST_F(ToolkitKernels, ReturnModeKeepsTheFirstErrorAndSkipsLaterCalls) {
    furnsh_c((folder_ / "missing.tk").string());
    ASSERT_TRUE(failed_c());
    const auto first = getmsg_c("LONG", 2047);
    EXPECT_NE(first.find("missing.tk"), std::string::npos);
    furnsh_c(write("fine.tk", "\\begindata\nX = 1\n").string());
    EXPECT_FALSE(gdpool_c("X")); // skipped while the error is set
    EXPECT_EQ(getmsg_c("LONG", 2047), first);
    // The length counts a terminating character, so 6 leaves five characters of the message.
    EXPECT_EQ(getmsg_c("LONG", 6), "The f");
    reset_c();
    EXPECT_FALSE(failed_c());
    EXPECT_EQ(getmsg_c("SHORT", 100), "");
}

TEST_F(ToolkitKernels, ContinuedTextsJoin) {
    lmpool_c({"\\begindata", "NAMES = ( 'one//' 'two' 'three' 'four//' )"});
    // A trailing "//" joins a value to the next one, and the index counts the joined texts:
    // 'one//' and 'two' are text 0 and 'three' is text 1. 'four//' has no successor, so just its
    // marker is dropped.
    EXPECT_EQ(stpool_c("NAMES", 0, "//"), "onetwo");
    EXPECT_EQ(stpool_c("NAMES", 1, "//"), "three");
    EXPECT_EQ(stpool_c("NAMES", 2, "//"), "four");
    EXPECT_FALSE(stpool_c("NAMES", 3, "//"));
    int n = 0;
    char type = ' ';
    EXPECT_TRUE(dtpool_c("NAMES", n, type));
    // Here the stored values are counted, four, and not the three joined texts.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(type, 'C');
    // The variable holds text, so a number cannot be appended to it.
    lmpool_c({"\\begindata", "NAMES += 1"});
    EXPECT_EQ(getmsg_c("SHORT", 100), "SPICE(TYPEMISMATCH)");
}

TEST_F(ToolkitKernels, ErrorActionAndDevice) {
    EXPECT_EQ(erract_c("GET", ""), "RETURN");
    EXPECT_EQ(errdev_c("get", ""), "NULL");
    erract_c("SET", "bogus");
    EXPECT_EQ(shortError(), "SPICE(INVALIDACTION)");
    reset_c();
    erract_c("PUT", "RETURN");
    EXPECT_EQ(shortError(), "SPICE(INVALIDOPERATION)");
    reset_c();
    // Neither refused call has changed the action.
    EXPECT_EQ(erract_c("GET", ""), "RETURN");
}
