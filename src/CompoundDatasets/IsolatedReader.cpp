/*
 * Reads an HDF5 file in a child process and holds both ends of the exchange. The parent side,
 * readGroupTreeIsolated, sends the encoded plan to the child's standard input and feeds what the
 * child writes to a FrameParser, which checks frames as they arrive. The child side,
 * runReaderProgram, decodes the plan, reads the file and writes progress frames followed by one
 * tree or failure frame. How the child ended is judged before the parser is asked for its result,
 * so a timeout or a signal outweighs whatever was already received. Refused output and bad endings
 * reach the caller as ReaderRefusal, cancellation as CancellationError.
 */
#include "CompoundDatasets/IsolatedReader.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "Platform/Concurrency/Task.hpp"
#include "Platform/Foundation/ChildProcess.hpp"
#include "Platform/Foundation/Paths.hpp"

namespace compounddatasets {

namespace {

constexpr std::uint8_t progressFrame = 'p';
constexpr std::uint8_t treeFrame = 't';
constexpr std::uint8_t failureFrame = 'f';
// One kind byte, then the payload length as eight bytes, lowest first. A progress frame with its
// 16-byte payload is thus 25 bytes long.
constexpr std::size_t headerBytes = 9;
// The writer cuts its text to this length and the parser refuses more, so both sides must keep the
// same value.
constexpr std::uint64_t maximumFailureBytes = 64 << 10;
constexpr std::size_t maximumPlanBytes = 1 << 20;

// Sanitizer builds reserve terabytes of address space for their shadow memory: the reader,
// built the same way, cannot run under an address-space limit there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool addressSpaceLimitable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool addressSpaceLimitable = false;
#else
constexpr bool addressSpaceLimitable = true;
#endif
#else
constexpr bool addressSpaceLimitable = true;
#endif

// Reads eight bytes, lowest first, whatever the byte order of the machine: 10 01 00 00 00 00 00 00
// (hexadecimal) gives 0x110 = 272. The caller must have eight bytes available.
std::uint64_t littleEndian(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}

/// Takes the reader's output piece by piece and checks each frame as it completes.
class FrameParser {
public:
    FrameParser(std::uint64_t maximumTreeBytes, const ReadProgress& progress)
        : maximumTreeBytes_(maximumTreeBytes), progress_(progress) {}

    // Pieces may split a frame anywhere, even inside its header; the incomplete rest waits in
    // pending_ for the next call. Throws ReaderRefusal at the first broken rule, and an empty
    // piece is ignored even after the result.
    void feed(const std::uint8_t* data, std::size_t size) {
        if (size == 0) return;
        if (last_) throw ReaderRefusal("the reader sent data after its result");
        pending_.insert(pending_.end(), data, data + size);
        while (!last_) {
            const std::size_t available = pending_.size() - start_;
            if (available < headerBytes) break;
            const std::uint8_t* header = pending_.data() + start_;
            const std::uint8_t kind = header[0];
            const std::uint64_t length = littleEndian(header + 1);
            // Checked before the payload has arrived, so an oversized length is refused from its
            // nine header bytes instead of being buffered up to that size.
            checkHeader(kind, length);
            // Cannot wrap below zero, since at least headerBytes are available here. Adding the
            // header size to length instead could overflow for a huge length.
            if (available - headerBytes < length) break;
            handle(kind, header + headerBytes, static_cast<std::size_t>(length));
            start_ += headerBytes + static_cast<std::size_t>(length);
        }
        // Catches bytes that follow the result within the same piece; the check at the top of feed
        // catches those that come in a later one.
        if (last_ && start_ != pending_.size()) throw ReaderRefusal("the reader sent data after its result");
        // Drop what was read, so that a long run of progress frames does not pile up.
        if (start_ > (1u << 16) || start_ == pending_.size()) {
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start_));
            start_ = 0;
        }
    }

    // To be called once, after the last feed, because it moves the tree out. Having no result
    // frame and having a cut-off frame are told apart by whether unread bytes remain.
    GroupTree finish() {
        if (!last_) throw ReaderRefusal(pending_.size() == start_ ? "the reader sent no result" : "the reader's output ends in the middle of a frame");
        if (failure_) throw ReaderRefusal("the reader failed: " + *failure_);
        return std::move(*tree_);
    }

private:
    void checkHeader(std::uint8_t kind, std::uint64_t length) const {
        switch (kind) {
        case progressFrame:
            if (length != 16) throw ReaderRefusal("the reader sent a malformed progress frame");
            return;
        case treeFrame:
            if (length > maximumTreeBytes_)
                throw ReaderRefusal("the reader's result is larger than " + std::to_string(maximumTreeBytes_) + " bytes");
            return;
        case failureFrame:
            if (length > maximumFailureBytes) throw ReaderRefusal("the reader's failure text is too long");
            return;
        default: throw ReaderRefusal("the reader sent a frame of unknown kind " + std::to_string(kind));
        }
    }

    void handle(std::uint8_t kind, const std::uint8_t* payload, std::size_t length) {
        switch (kind) {
        case progressFrame: {
            // The payload holds two eight-byte numbers, done and then total; checkHeader has
            // already made sure of the 16 bytes.
            const std::uint64_t done = littleEndian(payload), total = littleEndian(payload + 8);
            if (done > total) throw ReaderRefusal("the reader sent a malformed progress frame");
            if (progress_) progress_(done, total);
            return;
        }
        case treeFrame:
            try {
                tree_ = decodeTree(payload, length);
            } catch (const CompoundDatasetError& error) {
                throw ReaderRefusal(std::string("the reader's result is malformed (") + error.what() + ")");
            }
            last_ = true;
            return;
        // Stands for failureFrame alone, as checkHeader has thrown for unknown kinds before this
        // is reached.
        default: {
            std::string text(reinterpret_cast<const char*>(payload), length);
            // Only printable text reaches messages and logs.
            for (char& c : text)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
            failure_ = std::move(text);
            last_ = true;
        }
        }
    }

    std::uint64_t maximumTreeBytes_;
    // Held by reference: the caller's function must outlive the parser.
    const ReadProgress& progress_;
    std::vector<std::uint8_t> pending_;
    // Offset in pending_ of the first byte not yet handled; what lies before it is erased now and
    // then rather than after each frame.
    std::size_t start_ = 0;
    // Set once a tree was decoded or a failure text taken, so that exactly one of tree_ and
    // failure_ then has a value.
    bool last_ = false;
    std::optional<GroupTree> tree_;
    std::optional<std::string> failure_;
};

// Gives the shortest usual form: 1500 ms becomes "1.5" and 2000 ms becomes "2".
std::string seconds(std::chrono::milliseconds time) {
    const double s = static_cast<double>(time.count()) / 1000.0;
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

std::string signalText(int signal) {
    // Gives the name without its SIG prefix, or null for a number it does not know, in which case
    // the number stands alone.
    const char* name = ::sigabbrev_np(signal);
    return "signal " + std::to_string(signal) + (name ? std::string(" (SIG") + name + ")" : std::string());
}

// ---- The reader program's side ------------------------------------------------------------

void writeAll(const std::uint8_t* data, std::size_t size) {
    // A write to a pipe may take just part of the data, so the loop goes on from where it stopped;
    // an interrupted call is repeated.
    while (size > 0) {
        const ::ssize_t n = ::write(1, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::_Exit(3); // the parent has gone
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void writeFrame(std::uint8_t kind, const std::uint8_t* payload, std::size_t length) {
    std::uint8_t header[headerBytes];
    header[0] = kind;
    for (int i = 0; i < 8; ++i) header[1 + i] = static_cast<std::uint8_t>(std::uint64_t{length} >> (8 * i));
    writeAll(header, sizeof header);
    writeAll(payload, length);
}

void writeFailure(const std::string& text) {
    writeFrame(failureFrame, reinterpret_cast<const std::uint8_t*>(text.data()),
               std::min<std::size_t>(text.size(), maximumFailureBytes));
}

} // namespace

// The time limit grows by whole steps of file size: with 2.5 seconds and a file of two full steps,
// steps is 3 and the limit 7500 ms. A file smaller than one step gets the base time. Infinite or
// NaN seconds fall back to the default, and others are clamped to between 0.1 s and one day.
IsolatedReadLimits IsolatedReadLimits::forSize(std::uint64_t fileSize, double seconds) {
    IsolatedReadLimits limits;
    const double base = std::isfinite(seconds) ? std::clamp(seconds, 0.1, 86400.0) : defaultSeconds;
    const std::uint64_t steps = 1 + fileSize / bytesPerTimeStep;
    limits.timeLimit = std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(base * 1000.0 * static_cast<double>(steps))));
    if (addressSpaceLimitable) limits.addressSpace = baseAddressSpace + addressSpacePerFileByte * fileSize;
    // The preset tree limit is a floor: it is raised when eight times the file size is more.
    limits.maximumTreeBytes = std::max<std::uint64_t>(limits.maximumTreeBytes, 8 * fileSize);
    return limits;
}

IsolatedReadLimits IsolatedReadLimits::forFile(const std::filesystem::path& path, double seconds) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A file whose size cannot be read gets the limits of an empty one; the error is not reported
    // here.
    return forSize(error ? 0 : size, seconds);
}

// Builds in memory the same layout that writeFrame sends, without checking the kind or the length.
std::vector<std::uint8_t> encodeReaderFrame(char kind, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> frame(headerBytes);
    frame[0] = static_cast<std::uint8_t>(kind);
    for (int i = 0; i < 8; ++i) frame[1 + i] = static_cast<std::uint8_t>(std::uint64_t{payload.size()} >> (8 * i));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// Applies the same checks as the isolated reading to output that is already complete, without
// starting a process.
GroupTree decodeReaderOutput(const std::uint8_t* data, std::size_t size, std::uint64_t maximumTreeBytes,
                             const ReadProgress& progress) {
    FrameParser parser(maximumTreeBytes, progress);
    parser.feed(data, size);
    return parser.finish();
}

GroupTree readGroupTreeIsolated(const std::filesystem::path& path, const GroupPlan& plan,
                                const IsolatedReadLimits& limits, const std::stop_token& stop,
                                const ReadProgress& progress) {
    platform::checkCancellation(stop);
    const auto program = platform::helperProgram(readerProgramName);
    if (!program) throw ReaderRefusal(std::string("the reader program \"") + readerProgramName + "\" is not installed");
    platform::ChildProcessOptions options;
    options.program = *program;
    options.arguments = {path.string()};
    options.input = encodePlan(plan);
    options.timeLimit = limits.timeLimit;
    options.addressSpaceLimit = limits.addressSpace;
    if (!addressSpaceLimitable) {
        // Under the sanitizers the allocator itself keeps the reader within bounds: a request
        // past the limit fails as it would under the address-space limit.
        const char* given = std::getenv("ASAN_OPTIONS");
        // The inherited options come first and these are appended, so the rest of the caller's
        // settings stay in force.
        options.environment.push_back(std::string("ASAN_OPTIONS=") + (given ? std::string(given) + ":" : "") +
                                      "allocator_may_return_null=1:max_allocation_size_mb=" +
                                      std::to_string(IsolatedReadLimits::baseAddressSpace >> 20));
    }

    FrameParser parser(limits.maximumTreeBytes, progress);
    std::optional<ReaderRefusal> refusal;
    platform::ChildProcessEnd end;
    try {
        end = platform::runChildProcess(
            options,
            [&](const std::uint8_t* data, std::size_t size) {
                try {
                    parser.feed(data, size);
                    return true;
                } catch (const ReaderRefusal& error) {
                    // Kept here and thrown after runChildProcess has returned; false tells it that
                    // the output is refused.
                    refusal = error;
                    return false;
                }
            },
            stop);
    } catch (const platform::Error& error) {
        throw ReaderRefusal(error.what());
    }
    using Kind = platform::ChildProcessEnd::Kind;
    switch (end.kind) {
    case Kind::cancelled: throw platform::CancellationError();
    case Kind::outputRefused: throw refusal ? *refusal : ReaderRefusal("the reader's output was refused");
    case Kind::timedOut: throw ReaderRefusal("reading took longer than its limit of " + seconds(limits.timeLimit) + " s");
    case Kind::signalled:
        throw ReaderRefusal("the reader stopped with " + signalText(end.code) +
                            (limits.addressSpace ? ", perhaps at its memory limit of " +
                                                       std::to_string(*limits.addressSpace >> 20) + " MiB"
                                                 : std::string()));
    case Kind::exited:
        if (end.code == 127) throw ReaderRefusal("the reader program could not be run");
        if (end.code != 0) throw ReaderRefusal("the reader failed with exit status " + std::to_string(end.code));
        break;
    }
    // An exit status of zero does not yet mean success: finish still throws for a failure frame or
    // when no result came.
    return parser.finish();
}

int runReaderProgram(int argc, char** argv) {
    if (argc != 2) {
        static const char usage[] = "usage: velorametrics-h5-reader <file>  (the plan on standard input)\n";
        (void)!::write(2, usage, sizeof usage - 1);
        return 2;
    }
    try {
        std::vector<std::uint8_t> input;
        std::uint8_t buffer[4096];
        for (;;) {
            const ::ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::system_error(errno, std::generic_category(), "cannot read the plan");
            if (n == 0) break;
            input.insert(input.end(), buffer, buffer + n);
            // Checked after each piece, so the buffer passes the limit by at most one read of 4096
            // bytes.
            if (input.size() > maximumPlanBytes) throw std::runtime_error("the plan is too large");
        }
        const GroupPlan plan = decodePlan(input.data(), input.size());
        // The starting value of last equals no percentage, so the first report is sent even at 0
        // percent. With a total of 1000, done = 1 is sent, 2 to 9 are skipped and 10 is sent; the
        // final report, done == total, is sent regardless.
        const GroupTree tree = readGroupTree(argv[1], plan, [last = std::uint64_t{~0ull}](std::uint64_t done,
                                                                                         std::uint64_t total) mutable {
            // About a hundred progress frames at most.
            const std::uint64_t percent = total ? done * 100 / total : 0;
            if (percent == last && done != total) return;
            last = percent;
            std::uint8_t payload[16];
            for (int i = 0; i < 8; ++i) {
                payload[i] = static_cast<std::uint8_t>(done >> (8 * i));
                payload[8 + i] = static_cast<std::uint8_t>(total >> (8 * i));
            }
            writeFrame(progressFrame, payload, sizeof payload);
        });
        // The whole tree is encoded before its first byte is written, so running out of memory
        // here can still be reported as a failure frame.
        const auto bytes = encodeTree(tree);
        writeFrame(treeFrame, bytes.data(), bytes.size());
    } catch (const std::bad_alloc&) {
        rlimit space{};
        std::string text = "it ran out of memory";
        if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
            text += " (limit " + std::to_string(space.rlim_cur >> 20) + " MiB)";
        writeFailure(text);
    } catch (const std::exception& error) {
        writeFailure(error.what());
    }
    // Zero also after a failure frame: for another status the parent would report just the number
    // and never reach the text in the frame.
    return 0;
}

} // namespace compounddatasets
