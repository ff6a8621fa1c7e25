#pragma once

// What a document window's model needs of the HDF5 importer and of the application core. The
// application hands the real ones to each model; tests hand fakes.

#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "Velorametrics/Core/Import/H5Import.hpp"

namespace velorametrics {

/// How the model asks for a data-set file to be read.
struct H5ImportRequest {
    std::filesystem::path url;
    /// The event-time date format, with its time zone and locale.
    std::string dateFormat;
    std::string timeZone;
    std::string locale;
    std::int64_t version = 1;
    bool legacy = false;
    /// Called on the reading thread with the spectra read so far and their number.
    compounddatasets::ReadProgress progress;
};

/// Reads the file with the HDF5 data-set reader; throws its HDF5Error.
H5ImportData readH5DataSet(const H5ImportRequest& request, std::stop_token stop);

struct DocumentModelServices {
    /// Reads a data-set file; runs on a worker thread and throws the importer's error.
    std::function<H5ImportData(const H5ImportRequest&, std::stop_token)> importH5 = readH5DataSet;
    /// Copies the user's reference database to a file, after the application database's
    /// one-time set-up; throws what the copy throws.
    std::function<void(const std::filesystem::path&)> copyDatabaseFromApplicationSupport;
};

} // namespace velorametrics
