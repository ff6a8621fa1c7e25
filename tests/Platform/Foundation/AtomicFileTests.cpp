#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

#include "Platform/Foundation/Files.hpp"
#include "TemporaryFolder.hpp"

namespace platform {
namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

std::size_t entries(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(AtomicFile, TheTargetChangesOnlyWhenTheFileIsCommittedAndKeepsItsPermissions) {
    const testsupport::TemporaryFolder folder;
    const auto target = folder.write("project", "old");
    ::chmod(target.c_str(), 0600);
    {
        AtomicFile file(target);
        file.write(3, "def"); // in any order
        file.write(0, "abc");
        EXPECT_EQ(contents(target), "old");
        file.commit();
        EXPECT_THROW(file.write(6, "g"), FileError);
    }
    EXPECT_EQ(contents(target), "abcdef");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(entries(folder.path), 1u);

    // Let go without a commit (after an error): the target stays, the temporary file goes.
    {
        AtomicFile file(target);
        file.write(0, "new");
    }
    EXPECT_EQ(contents(target), "abcdef");
    EXPECT_EQ(entries(folder.path), 1u);
}

TEST(AtomicFile, BytesMoveOverThemselvesEitherWay) {
    // Longer than the moving is done in at once, so that the steps overlap.
    std::string bytes(9 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    struct Case {
        std::uint64_t from, to;
    };
    for (const auto [from, to] : {Case{6, 2}, Case{2, 10}, Case{5, 5}}) {
        const testsupport::TemporaryFolder folder;
        AtomicFile file(folder.path / "moved");
        file.write(from, bytes);
        file.move(from, bytes.size(), to);
        file.commit();
        const auto written = contents(folder.path / "moved");
        ASSERT_GE(written.size(), to + bytes.size());
        EXPECT_TRUE(written.compare(to, bytes.size(), bytes) == 0) << from << " to " << to;
    }
}

TEST(AtomicFile, AFailureNamesTheFileAndTheReasonAndLeavesTheTarget) {
    const testsupport::TemporaryFolder folder;
    try {
        AtomicFile file(folder.path / "missing" / "project");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_NE(error.description().find("could not be written"), std::string::npos) << error.description();
        EXPECT_NE(error.description().find("project"), std::string::npos);
        EXPECT_FALSE(error.reason().empty());
    }

    // A device that takes no more: here, a file size limit of 64 KiB.
    const auto target = folder.write("project", "old");
    struct rlimit previous {};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 64 << 10;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    std::string reason;
    try {
        AtomicFile file(target);
        file.write(0, std::string(128 << 10, 'x'));
        file.commit();
    } catch (const FileError& error) {
        reason = error.reason();
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, signal);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(entries(folder.path), 1u);
}

} // namespace
} // namespace platform
