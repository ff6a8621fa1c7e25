// The shared-memory scratch files of the harnesses: named after their process, and cleared once
// that process has ended, also when it ended without running its exit handlers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "HarnessSupport.hpp"

namespace {

using fuzz::detail::scratch::ownerOf;

TEST(ScratchFiles, OwnerIsReadFromTheName) {
    EXPECT_EQ(ownerOf("velo-fuzz-hdf5-4242.h5"), 4242);
    EXPECT_EQ(ownerOf("velo-fuzz-reference-17.sqlite"), 17);
    EXPECT_EQ(ownerOf("velo-fuzz-reference-17.sqlite-journal"), 17);
    for (const char* other : {"velo-fuzz-hdf5-.h5", "velo-fuzz-hdf5-12", "velo-fuzz-hdf5-1x2.h5", "other-fuzz-hdf5-12.h5",
                              "velo-fuzz-.h5", "velo-fuzz-hdf5-99999999999.h5"})
        EXPECT_FALSE(ownerOf(other)) << other;
}

/// A process id that belonged to a process which has ended.
::pid_t endedProcess() {
    const ::pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

void touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

TEST(ScratchFiles, FilesOfEndedProcessesGoWhenANewOneIsMade) {
    const auto folder = fuzz::detail::scratch::folder();
    const auto ended = std::to_string(endedProcess());
    const auto left = folder / ("velo-fuzz-test-" + ended + ".h5");
    const auto journal = folder / ("velo-fuzz-test-" + ended + ".sqlite-journal");
    const auto living = folder / ("velo-fuzz-test-" + std::to_string(::getppid()) + ".h5");
    for (const auto& path : {left, journal, living}) touch(path);

    const auto own = fuzz::detail::scratchPath("test", ".h5");
    EXPECT_EQ(own.filename().string(), "velo-fuzz-test-" + std::to_string(::getpid()) + ".h5");
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_TRUE(std::filesystem::exists(living));
    std::filesystem::remove(living);
}

} // namespace
