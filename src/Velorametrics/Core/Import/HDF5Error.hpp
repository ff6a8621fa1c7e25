#pragma once

#include <string>

#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

/// The failure of reading an HDF5 data-set file; `what()` is the prefix of its case followed by
/// the message.
class HDF5Error : public platform::Error {
public:
    enum class Case { openFileError, unknownError };

    static HDF5Error openFileError(std::string message) { return HDF5Error(Case::openFileError, std::move(message)); }
    static HDF5Error unknownError(std::string message) { return HDF5Error(Case::unknownError, std::move(message)); }

    Case errorCase() const noexcept { return case_; }
    const std::string& message() const noexcept { return message_; }

private:
    HDF5Error(Case c, std::string message)
        : platform::Error((c == Case::openFileError ? "Failed to open the data-set file: " : "Unknown error: ") +
                          message),
          case_(c), message_(std::move(message)) {}
    Case case_;
    std::string message_;
};

} // namespace velorametrics
