#pragma once

// One harness per decoder of outside data. A harness feeds one input to its decoder and returns
// whether it decoded (true) or was refused with the decoder's documented error types (false);
// anything else (another exception, a crash, a broken round trip) escapes to the caller: the
// corpus replay in the tests and the libFuzzer targets share these functions.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz {

using HarnessFunction = bool (*)(const std::uint8_t* data, std::size_t size);

struct Harness {
    std::string_view name;           ///< the corpus folder under fuzz/corpus/
    HarnessFunction run;
    std::vector<std::string_view> fixtureSeeds; ///< more seed folders, relative to the project root
    int mutations = 5000;            ///< mutations the corpus replay feeds it
};

/// Every harness, in a fixed order.
const std::vector<Harness>& harnesses();

bool binaryPlist(const std::uint8_t* data, std::size_t size);
bool keyedArchive(const std::uint8_t* data, std::size_t size);
bool zlib(const std::uint8_t* data, std::size_t size);
bool lz4(const std::uint8_t* data, std::size_t size);
bool lzma(const std::uint8_t* data, std::size_t size);
bool lzfse(const std::uint8_t* data, std::size_t size);
bool lecroyTrace(const std::uint8_t* data, std::size_t size);
bool serviceRecords(const std::uint8_t* data, std::size_t size);
/// SPK, CK and binary PCK files: the DAF structure and every segment evaluated at its ends and middle.
bool dafKernel(const std::uint8_t* data, std::size_t size);
bool conversionTableText(const std::uint8_t* data, std::size_t size);
bool conversionTableFile(const std::uint8_t* data, std::size_t size);
bool sensitiveAreaText(const std::uint8_t* data, std::size_t size);
bool catalogArchive(const std::uint8_t* data, std::size_t size);
bool waveformArchive(const std::uint8_t* data, std::size_t size);
/// An older keyed archive of a waveform (one key per property, features as objects).
bool legacyWaveformArchive(const std::uint8_t* data, std::size_t size);
/// The list blobs of the instrument tables: UUID lists and float lists.
bool instrumentColumns(const std::uint8_t* data, std::size_t size);
bool spectrometerArchive(const std::uint8_t* data, std::size_t size);
/// A SMILES text of up to 2,000 characters (the structure view's limit) through the parser.
bool smilesParser(const std::uint8_t* data, std::size_t size);
/// An HDF5 data-set file read by the importer: groups, attributes, spectra and lines, read in the
/// isolated reader (a child process) under a short time limit. The HDF5 library itself (1.10.8)
/// loops forever, allocates gigabytes or breaks its memory on some damaged files; each of those
/// must come back as a refusal, with this process unharmed.
bool hdf5DataSet(const std::uint8_t* data, std::size_t size);
/// What the isolated HDF5 reader sends back: frames of progress, the group tree or a failure,
/// then the tree read as the importer reads it.
bool h5ReaderOutput(const std::uint8_t* data, std::size_t size);
/// A project document file (".vlr"): the keyed archive, the project record in it, its
/// migration and the refresh of its spectra; what was read is written again.
bool projectDocument(const std::uint8_t* data, std::size_t size);
/// A line from the program's local socket: read as the answer a later start hears and as the
/// request the running program hears, each written again and read back, and the request's command
/// line through the program's parser and the intent options against an open project.
bool programMessage(const std::uint8_t* data, std::size_t size);
/// One formula token text, as typed, and the same text pasted (comma-separated token texts):
/// every token's display text must read back as that token, and copied tokens paste back.
bool moleculeTokenText(const std::uint8_t* data, std::size_t size);
/// Template lines pasted from the clipboard (one JSON array of coded template types).
bool templateTypeTransfer(const std::uint8_t* data, std::size_t size);

/// What the resource server answers to "files.json" and "manifest.json": two bytes of status
/// code, then the body; through the answer check and both decoders, names checked as the
/// download checks them.
bool resourceAnswers(const std::uint8_t* data, std::size_t size);
/// A downloaded reference database read as an update reads it: through the untrusted connection,
/// its schema checked, then its compatibility records and default catalogs.
bool downloadedDatabase(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
