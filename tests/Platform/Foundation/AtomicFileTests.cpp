/*
 * Checks the replacing of a file in one step: writes gather in a temporary file in the target's
 * folder, and only a commit puts that file in the target's place. The tests look at the folder
 * from outside, by contents, permissions and entry names, before and after a commit, an abandoned
 * save, a failed one and a killed one. Some of them change process-wide state or fork, so the
 * order of their steps matters.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Foundation/Files.hpp"
#include "TemporaryFolder.hpp"

namespace platform {
namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

std::size_t entries(const std::filesystem::path& folder) {
    // A default-constructed directory iterator is the end, so the distance is the number of
    // entries, hidden ones included; that is how a leftover temporary file shows up.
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
        // A commit ends the writing: a later write must throw instead of reaching the file that is
        // now the target.
        EXPECT_THROW(file.write(6, "g"), FileError);
    }
    EXPECT_EQ(contents(target), "abcdef");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The mask keeps the permission bits and drops the file type, so 0600 must have been carried
    // over from the old target to the new file.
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
    // Neighbouring bytes differ, and the i / 251 part varies the pattern over longer distances, so
    // a block copied in the wrong order or to the wrong offset shows up in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    struct Case {
        std::uint64_t from, to;
    };
    // Down by 4 bytes, up by 8, and onto itself. Source and target overlap almost wholly, so a
    // move upwards has to start at the end and a move downwards at the beginning, or it would read
    // bytes it has already overwritten.
    for (const auto [from, to] : {Case{6, 2}, Case{2, 10}, Case{5, 5}}) {
        const testsupport::TemporaryFolder folder;
        AtomicFile file(folder.path / "moved");
        file.write(from, bytes);
        file.move(from, bytes.size(), to);
        file.commit();
        const auto written = contents(folder.path / "moved");
        // The file may be longer than the moved range: moving from 6 to 2 leaves the last 4 bytes
        // of the old position behind it.
        ASSERT_GE(written.size(), to + bytes.size());
        EXPECT_TRUE(written.compare(to, bytes.size(), bytes) == 0) << from << " to " << to;
    }
}

TEST(AtomicFile, AFailureNamesTheFileAndTheReasonAndLeavesTheTarget) {
    const testsupport::TemporaryFolder folder;
    try {
        // The parent folder does not exist, so the constructor itself must throw, before anything
        // is written.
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
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error code that can be reported.
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    limited.rlim_cur = 64 << 10;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // The reason is kept for later, so that the limit and the signal handler are restored before
    // any check runs or reports.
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

std::set<std::string> names(const std::filesystem::path& folder) {
    std::set<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) result.insert(entry.path().filename().string());
    return result;
}

/// Dates the file's last change an hour back.
void age(const std::filesystem::path& file) {
    // Both times, last access and last change, are set to 3600 seconds ago. The flag in the call
    // below makes a symbolic link itself old instead of the file it points to.
    const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

TEST(AtomicFile, AFileTheUserMadeReadOnlyIsNotReplaced) {
    // Also for root, whom the system lets write anything: the owner's own mode bits say no.
    const testsupport::TemporaryFolder folder;
    const auto target = folder.write("project", "old");
    ::chmod(target.c_str(), 0444);
    try {
        writeFileAtomically(target, std::string_view("new"));
        FAIL() << "replaced";
    } catch (const FileError& error) {
        EXPECT_EQ(error.reason(), std::strerror(EACCES));
        EXPECT_EQ(error.description(), "The file \"" + target.string() + "\" could not be written: " + std::strerror(EACCES));
    }
    EXPECT_EQ(contents(target), "old");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
    EXPECT_EQ(names(folder.path), std::set<std::string>{"project"});

    // Writable again, it is replaced.
    ::chmod(target.c_str(), 0644);
    writeFileAtomically(target, std::string_view("new"));
    EXPECT_EQ(contents(target), "new");
}

TEST(AtomicFile, ASaveRemovesWhatKilledSavesOfTheSameFileLeftAndNothingElse) {
    const testsupport::TemporaryFolder folder;
    const auto target = folder.write("project", "old");
    // A save killed halfway: its temporary file stays.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGKILL runs no destructor, so the temporary file of this object stays in the folder as
        // it would after a real crash.
        AtomicFile file(target);
        file.write(0, std::string(1 << 20, 'x'));
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    auto leftovers = names(folder.path);
    leftovers.erase("project");
    // Exactly one name besides the target: the temporary file of the killed save, learnt here
    // because the name is not known beforehand.
    ASSERT_EQ(leftovers.size(), 1u);
    const std::string killed = *leftovers.begin();
    age(folder.path / killed);

    // A save of another instance that runs now, and one that has just begun.
    auto running = std::make_unique<AtomicFile>(folder.path / "project");
    leftovers = names(folder.path);
    leftovers.erase("project");
    leftovers.erase(killed);
    ASSERT_EQ(leftovers.size(), 1u);
    const std::string live = *leftovers.begin();
    // Made as old as the killed one, so age alone cannot decide: a save still in progress must be
    // recognised by something else.
    age(folder.path / live);
    // The name has the form of a temporary file and no save holds it, but it is fresh; its recent
    // date is what must keep it.
    folder.write(".project.87654321.tmp", "just begun");

    // What is not a temporary file of this program's saves of this file, however old.
    const std::vector<std::string> others{".project.0BADF00D.tmp", ".project.tmp",     ".project.1234567.tmp",
                                          ".project.123456789.tmp", ".other.0badf00d.tmp", "project.0badf00d.tmp",
                                          ".project.0badf00d.tmp.x"};
    for (const auto& name : others) age(folder.write(name, "keep"));
    // A folder and a symbolic link with fitting names and old dates must also stay, as neither is
    // a regular file.
    std::filesystem::create_directory(folder.path / ".project.bbbbbbbb.tmp");
    age(folder.path / ".project.bbbbbbbb.tmp");
    std::filesystem::create_symlink(folder.path / "elsewhere", folder.path / ".project.aaaaaaaa.tmp");
    folder.write("elsewhere", "keep");
    age(folder.path / ".project.aaaaaaaa.tmp");
    std::set<std::string> kept{"project", live, ".project.87654321.tmp", ".project.bbbbbbbb.tmp", ".project.aaaaaaaa.tmp", "elsewhere"};
    kept.insert(others.begin(), others.end());
    // Only root can give a file to another user, so this case is left out for other accounts.
    if (::geteuid() == 0) {
        // Another user's file of that name.
        age(folder.write(".project.cccccccc.tmp", "theirs"));
        ASSERT_EQ(::chown((folder.path / ".project.cccccccc.tmp").c_str(), 4242, 4242), 0);
        kept.insert(".project.cccccccc.tmp");
    }

    writeFileAtomically(target, std::string_view("new"));
    EXPECT_EQ(contents(target), "new");
    // Of all the entries, only the killed save's file is gone. The names are compared as a set,
    // since a folder is listed in no fixed order.
    EXPECT_EQ(names(folder.path), kept);
    // The running save still completes.
    running->write(0, "newer");
    // The target was replaced while this save was open; the commit must still succeed, and the
    // last one to commit wins.
    running->commit();
    running.reset();
    EXPECT_EQ(contents(target), "newer");
}

} // namespace
} // namespace platform
