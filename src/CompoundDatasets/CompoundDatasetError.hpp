#pragma once

#include <string>

#include "Platform/Foundation/Error.hpp"

namespace compounddatasets {

/// A failure of a compound data set; `what()` gives the message.
class CompoundDatasetError : public platform::Error {
public:
    enum class Kind {
        /// Reading, writing, or making a handle from a negative identifier failed.
        ioFailure,
        /// Creating a data set, or making a datatype, failed.
        invalidDataset,
    };

    CompoundDatasetError(Kind kind, std::string message) : platform::Error(std::move(message)), kind_(kind) {}

    Kind kind() const noexcept { return kind_; }
    const std::string& message() const noexcept { return description(); }

private:
    Kind kind_;
};

} // namespace compounddatasets
