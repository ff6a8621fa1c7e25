/*
 * Gathers the harness functions into one table, so that a caller can go through them or find one
 * by its text name. A row ties that name to a function taking raw bytes and their size, along with
 * the settings for running it.
 */
#include "Harnesses.hpp"

namespace fuzz {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<Harness>& harnesses() {
    // Fields go by position: name, function, fixture folders, then a mutation count where given,
    // such as 600 for hdf5-data-set. A row without the count gets the default of Harness.
    static const std::vector<Harness> all{
        {"binary-plist", binaryPlist, {"tests/fixtures/Platform"}},
        {"keyed-archive", keyedArchive, {"tests/fixtures/Platform"}},
        {"zlib", zlib, {}},
        {"lz4", lz4, {}},
        {"lzma", lzma, {}},
        {"lzfse", lzfse, {}},
        {"lecroy-trace", lecroyTrace, {}},
        {"service-records", serviceRecords, {}},
        {"daf-kernel", dafKernel, {"tests/fixtures/Spice"}},
        {"conversion-table-text", conversionTableText, {}},
        {"conversion-table-file", conversionTableFile, {}},
        {"sensitive-area-text", sensitiveAreaText, {}},
        {"catalog-archive", catalogArchive, {}},
        {"waveform-archive", waveformArchive, {}},
        {"legacy-waveform-archive", legacyWaveformArchive, {}},
        {"instrument-columns", instrumentColumns, {}},
        {"spectrometer-archive", spectrometerArchive, {}},
        {"smiles-parser", smilesParser, {}},
        // Each input starts a reader process; fewer mutations keep the replay short.
        {"hdf5-data-set", hdf5DataSet, {}, 600},
        {"h5-reader-output", h5ReaderOutput, {}},
        {"project-document", projectDocument, {}, 2000},
        {"program-message", programMessage, {}},
        {"molecule-token-text", moleculeTokenText, {}},
        {"template-type-transfer", templateTypeTransfer, {}},
        {"resource-answers", resourceAnswers, {}},
        // Each input is a database file of some hundred kilobytes, checked whole.
        {"downloaded-database", downloadedDatabase, {}, 300},
    };
    return all;
}

} // namespace fuzz
