#pragma once

// A disk on which no file may grow, for tests of what a full disk does: while a FullDisk lives,
// every write that would make a file larger fails ("File too large"), as on a full disk, and
// the signal such a write sends is ignored. The limit is the process's: nothing may grow in any
// thread meanwhile.
//
//     {
//         const testsupport::FullDisk full;
//         EXPECT_THROW(write(file), platform::FileError);
//     }

#include <csignal>

#include <sys/resource.h>

namespace testsupport {

class FullDisk {
public:
    FullDisk() {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit none = previous_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

} // namespace testsupport
