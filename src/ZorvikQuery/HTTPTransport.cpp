/*
 * Keeps request headers unique by name, gives transports a default download built on their send,
 * and writes downloaded bytes to disk. The file remembers its first write error instead of
 * throwing it, so a caller must end with close to learn whether everything was written.
 */
#include "ZorvikQuery/HTTPTransport.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Files.hpp"
#include "ZorvikQuery/URLError.hpp"

namespace zorvikquery {

namespace {
// The four-iterator form of equal makes names of different length unequal instead of reading past
// the shorter one.
bool sameField(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}
} // namespace

// A replaced header keeps its place and its first spelling: setting "content-type" after
// "Content-Type" changes only the value.
void URLRequest::setValue(std::string value, std::string field) {
    for (auto& [name, existing] : headers)
        if (sameField(name, field)) {
            existing = std::move(value);
            return;
        }
    headers.emplace_back(std::move(field), std::move(value));
}

std::optional<std::string> URLRequest::value(std::string_view field) const {
    for (const auto& [name, existing] : headers)
        if (sameField(name, field)) return existing;
    return std::nullopt;
}

HTTPURLResponse HTTPTransport::download(const URLRequest& request, const std::filesystem::path& destination,
                                        std::uint64_t maximumSize, const Received& received, std::stop_token stop) {
    auto answer = send(request, stop);
    // Checked before the file is opened, so an oversized answer leaves an existing destination
    // untouched; a body of exactly the maximum passes.
    if (answer.body.size() > maximumSize) throw URLError(URLError::dataLengthExceedsMaximum);
    DownloadFile file(destination);
    file.write(answer.body.data(), answer.body.size());
    file.close();
    // Called once with the whole body, and only after close has confirmed the write.
    if (received) received(answer.body);
    return answer.response;
}

DownloadFile::DownloadFile(const std::filesystem::path& destination) : destination_(destination) {
    fd_ = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        // Read at once, because later calls may change errno.
        const std::string reason = std::strerror(errno);
        throw platform::FileError("The file \"" + destination.string() +
                                      "\" for the downloaded data could not be created: " + reason + ".",
                                  reason);
    }
}

// Closes silently during unwinding, as a destructor must not throw; errors show only through
// close.
DownloadFile::~DownloadFile() {
    if (fd_ >= 0) ::close(fd_);
}

// After one failure all further writes are refused, so no later piece lands behind a gap.
bool DownloadFile::write(const void* bytes, std::size_t size) noexcept {
    if (error_) return false;
    const auto* data = static_cast<const char*>(bytes);
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = ::write(fd_, data + done, size - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // No progress and no error: the device takes no more.
            error_ = written < 0 ? errno : ENOSPC;
            return false;
        }
        // The system may take only part: of 100 bytes with 60 written, the next round offers the
        // remaining 40.
        done += static_cast<std::size_t>(written);
    }
    return true;
}

void DownloadFile::close() {
    // The descriptor is given up before closing, so neither the destructor nor a second call
    // closes a number that may by then belong to another file.
    const int fd = std::exchange(fd_, -1);
    // An earlier write error is kept over the one from closing, as it is the first cause.
    if (fd >= 0 && ::close(fd) != 0 && !error_) error_ = errno;
    if (error_) throwFailure();
}

void DownloadFile::throwFailure() const {
    const std::string reason = std::strerror(error_);
    throw platform::FileError(
        "The downloaded data could not be written to the file \"" + destination_.string() + "\": " + reason + ".",
        reason);
}

} // namespace zorvikquery
