#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Velorametrics/Core/Import/H5Spectrum.hpp"

namespace velorametrics {

class Project;

/// What reading a data-set file gives the import selection: its spectra, sum spectra and the
/// carrier project built from its set-up. Equal when the spectra have the same identities in the
/// same order.
struct ImportedData {
    /// A new identity for each imported file.
    platform::UUID id;
    std::vector<H5Spectrum> spectra;
    std::vector<H5Spectrum> sumSpectra;
    std::shared_ptr<Project> project;

    friend bool operator==(const ImportedData& a, const ImportedData& b) { return a.spectra == b.spectra; }
};

/// The failures of the import selection; `what()` is the case's text. Equal when their cases are.
class ImportError : public platform::Error {
public:
    enum class Case { failedToAssignAccelerationVoltage, failedToFetchSpectrum, userCancelled };

    /// "Failed to assign acceleration voltage."; `underlying` is the error that caused it.
    static ImportError failedToAssignAccelerationVoltage(std::exception_ptr underlying) {
        return ImportError(Case::failedToAssignAccelerationVoltage, std::move(underlying));
    }
    /// "Failed to fetch spectrum."
    static ImportError failedToFetchSpectrum() { return ImportError(Case::failedToFetchSpectrum, nullptr); }
    /// "User cancelled."
    static ImportError userCancelled() { return ImportError(Case::userCancelled, nullptr); }

    Case errorCase() const noexcept { return case_; }
    const std::exception_ptr& underlying() const noexcept { return underlying_; }

    friend bool operator==(const ImportError& a, const ImportError& b) { return a.case_ == b.case_; }

private:
    ImportError(Case c, std::exception_ptr underlying)
        : platform::Error(c == Case::failedToAssignAccelerationVoltage ? "Failed to assign acceleration voltage."
                          : c == Case::failedToFetchSpectrum           ? "Failed to fetch spectrum."
                                                                       : "User cancelled."),
          case_(c), underlying_(std::move(underlying)) {}
    Case case_;
    std::exception_ptr underlying_;
};

} // namespace velorametrics
