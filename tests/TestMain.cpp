// The main() of every test executable: the process is set up the way a program sets itself up
// before GoogleTest runs anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Initialization/Initialization.hpp"

int main(int argc, char** argv) {
    initialization::initialize();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
