// The main() of every test executable: the process is set up the way a program sets itself up
// before GoogleTest runs anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "Initialization/Initialization.hpp"
#include "Platform/Foundation/Paths.hpp"

namespace {

/// Names the folders of the test process below, for the processes it starts (a death test's
/// child runs in the folders of its parent, which removes them).
constexpr const char* isolationVariable = "VELO_TEST_FOLDERS";

/// A home, runtime folder and temporary folder of the test process's own, made before anything
/// reads them and removed when it ends: no test reaches a program of the user that runs beside
/// the suite (at its socket in the session's runtime folder, or in the temporary folder when the
/// session has none), nor one another's, and what a test leaves in the temporary folder (a
/// process that ended without its destructors, say) goes with the whole. The data and settings
/// folders that the test's environment names are kept; the others follow the new home.
class IsolatedFolders {
public:
    IsolatedFolders() {
        if (const char* given = std::getenv(isolationVariable); given && *given) return;
        std::error_code error;
        auto temporary = std::filesystem::temp_directory_path(error);
        if (error) temporary = "/tmp";
        std::string pattern = (temporary / "velo-tests-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        root_ = pattern;
        const auto home = root_ / "home";
        const auto runtime = root_ / "run";
        const auto scratch = root_ / "tmp";
        for (const auto& folder : {home, runtime, scratch}) std::filesystem::create_directories(folder, error);
        ::chmod(runtime.c_str(), 0700);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("TMPDIR", scratch.c_str(), 1);
        ::setenv(isolationVariable, root_.c_str(), 1);
        owner_ = ::getpid();
        self() = this;
        std::atexit([] {
            if (self()) self()->remove();
        });
    }
    ~IsolatedFolders() { remove(); }

private:
    static IsolatedFolders*& self() {
        static IsolatedFolders* folders = nullptr;
        return folders;
    }
    /// Only by the process that made them: a forked child that exits leaves them to its parent.
    void remove() {
        if (root_.empty() || ::getpid() != owner_) return;
        std::error_code error;
        std::filesystem::remove_all(root_, error);
        root_.clear();
        self() = nullptr;
    }
    std::filesystem::path root_;
    pid_t owner_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    const IsolatedFolders folders;
    initialization::initialize();
    // Tests write nothing into the user's cache folder, nor depend on what is there: a folder that
    // cannot be made (below a file) leaves the program to work without one.
    platform::setCacheDirectoryOverride("/dev/null/velorametrics-tests");
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
