#pragma once

// What a document window's model needs of the HDF5 importer and of the application core. The
// application hands the real ones to each model; tests hand fakes.

#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "Platform/Foundation/UUID.hpp"

namespace velorametrics {

class Project;
/// A spectrum record of an HDF5 data-set file, as the importer reads it.
struct H5Spectrum;

/// How the model asks for a data-set file to be read.
struct H5ImportRequest {
    std::filesystem::path url;
    /// The event-time date format, with its time zone and locale.
    std::string dateFormat;
    std::string timeZone;
    std::string locale;
    std::int64_t version = 1;
    bool legacy = false;
};

/// What the importer read: the spectra, the sum spectra and a project made from the file.
struct DocumentImportResult {
    std::vector<std::shared_ptr<const H5Spectrum>> spectra;
    std::vector<std::shared_ptr<const H5Spectrum>> sumSpectra;
    std::shared_ptr<Project> project;
};

/// Imported data waiting for the user's choice in the import selection sheet.
struct DocumentImportedData {
    platform::UUID id;
    std::vector<std::shared_ptr<const H5Spectrum>> spectra;
    std::vector<std::shared_ptr<const H5Spectrum>> sumSpectra;
    std::shared_ptr<Project> project;
};

struct DocumentModelServices {
    /// Reads a data-set file; runs on a worker thread and throws the importer's error.
    std::function<DocumentImportResult(const H5ImportRequest&, std::stop_token)> importH5;
    /// Copies the user's reference database to a file, after the application database's
    /// one-time set-up; throws what the copy throws.
    std::function<void(const std::filesystem::path&)> copyDatabaseFromApplicationSupport;
};

} // namespace velorametrics
