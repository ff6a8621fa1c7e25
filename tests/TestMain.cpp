// The main() of every test executable: the process is set up the way a program sets itself up
// before GoogleTest runs anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Initialization/Initialization.hpp"
#include "Platform/Foundation/Paths.hpp"

int main(int argc, char** argv) {
    initialization::initialize();
    // Tests write nothing into the user's cache folder, nor depend on what is there: a folder that
    // cannot be made (below a file) leaves the program to work without one.
    platform::setCacheDirectoryOverride("/dev/null/velorametrics-tests");
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
