#pragma once

// Reads an HDF5 file from outside in a child process: the reader program
// "velorametrics-h5-reader" (installed beside the program) walks the file by a plan
// (GroupTree.hpp) and sends what it read back over a pipe. The HDF5 library (1.10) loops
// forever, allocates gigabytes or breaks its own memory on some damaged files; in the child,
// under a time and an address-space limit, such a file only ends the child, and this program
// refuses it with `ReaderRefusal`.
//
//     const auto limits = compounddatasets::IsolatedReadLimits::forFile(path, seconds);
//     const auto tree = compounddatasets::readGroupTreeIsolated(path, plan, limits, stop, progress);
//
// The child's output is framed; every frame is checked before it is used:
//
//     frame    = kind (1 byte) , length (8 bytes, little-endian) , payload (length bytes)
//     kind 'p' = progress: units done and units in all (8 bytes each); any number, first
//     kind 't' = the group tree (GroupTree.hpp's binary form); last
//     kind 'f' = the reader's own failure, as text; last
//
// Exactly one last frame, nothing after it, and the child's exit status 0: anything else is a
// refusal. The reader program is `runReaderProgram`.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "CompoundDatasets/CompoundDatasetError.hpp"
#include "CompoundDatasets/GroupTree.hpp"

namespace compounddatasets {

/// A file the isolated reader could not read; `what()` is "The file could not be read: "
/// followed by the reason.
class ReaderRefusal : public CompoundDatasetError {
public:
    explicit ReaderRefusal(const std::string& reason)
        : CompoundDatasetError(Kind::ioFailure, "The file could not be read: " + reason), reason_(reason) {}
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

struct IsolatedReadLimits {
    /// The default time of a file, in seconds.
    static constexpr double defaultSeconds = 5.0;
    /// Each started 32 MiB of a file add the base time once more (a data set of 1,000 spectra and
    /// 50,000 lines, 85 MB, reads in about 3 s on a busy machine and gets 15 s).
    static constexpr std::uint64_t bytesPerTimeStep = std::uint64_t{32} << 20;
    /// Address space of the reader: a base plus a multiple of the file size.
    static constexpr std::uint64_t baseAddressSpace = std::uint64_t{1} << 30;
    static constexpr std::uint64_t addressSpacePerFileByte = 4;

    std::chrono::milliseconds timeLimit{5000};
    /// None: no limit (sanitizer builds, whose shadow memory needs terabytes of address space).
    std::optional<std::uint64_t> addressSpace;
    /// The most bytes the tree may take on the way back.
    std::uint64_t maximumTreeBytes = std::uint64_t{256} << 20;

    /// The limits of a file of `fileSize` bytes with a base time of `seconds` (at least 0.1 s).
    static IsolatedReadLimits forSize(std::uint64_t fileSize, double seconds = defaultSeconds);
    /// `forSize` with the size of the file (0 when it cannot be read).
    static IsolatedReadLimits forFile(const std::filesystem::path& path, double seconds = defaultSeconds);
};

/// Reads the file by the plan in the reader program. Throws ReaderRefusal for a file the reader
/// could not read within its limits (and for a reader that cannot be found or started), and
/// platform::CancellationError when `stop` is requested; the child has ended either way.
/// `progress` is called on the calling thread.
GroupTree readGroupTreeIsolated(const std::filesystem::path& path, const GroupPlan& plan,
                                const IsolatedReadLimits& limits, const std::stop_token& stop = {},
                                const ReadProgress& progress = {});

/// Checks and decodes the complete output of a reader that exited with status 0 (see the file
/// comment); throws ReaderRefusal for output that is not exactly well-formed frames.
GroupTree decodeReaderOutput(const std::uint8_t* data, std::size_t size, std::uint64_t maximumTreeBytes,
                             const ReadProgress& progress = {});

/// One frame of the reader's output (kind 'p', 't' or 'f'); for tests and seeds.
std::vector<std::uint8_t> encodeReaderFrame(char kind, const std::vector<std::uint8_t>& payload);

/// The reader program's name, and its main: the file's path is the one argument, the plan
/// arrives on standard input, the frames leave on standard output. Gives the exit status.
inline constexpr const char* readerProgramName = "velorametrics-h5-reader";
int runReaderProgram(int argc, char** argv);

} // namespace compounddatasets
