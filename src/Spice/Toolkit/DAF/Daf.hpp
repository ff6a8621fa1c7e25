#pragma once

// Double-precision array files (DAF), the container of SPK, CK and binary PCK kernels.
//
// A DAF is a sequence of 1024-byte records. Record 1 (the file record) holds the id word
// ("DAF/SPK ", "DAF/CK  ", "DAF/PCK " or the legacy "NAIF/DAF"), the summary format ND/NI, the
// first and last summary record, the byte order ("LTL-IEEE" or "BIG-IEEE") and, in files of the
// last decades, an FTP validation string whose damage reveals a transfer in text mode (such a file
// is refused; a file without the string is read). Summary records
// form a doubly linked list; each holds (next, previous, count) and then `count` summaries of
// ND doubles and NI 32-bit integers packed into doubles, and is followed by a record of names.
// Arrays are addressed in 1-based double words.
//
// A DafFile is read whole into memory when it is opened, converted to the machine's byte order,
// and every address taken from the file is checked against its size, so a corrupt file gives an
// error (DafError) and never a read beyond the data.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace spice::toolkit::daf {

struct DafError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DafSummary {
    std::vector<double> doubles;
    std::vector<std::int32_t> integers;
    std::string name;
};

class DafFile {
public:
    /// Reads and checks a whole file; throws DafError.
    static std::shared_ptr<const DafFile> open(const std::filesystem::path& path);
    /// Parses the bytes of a file; `source` names it in messages. Throws DafError.
    static std::shared_ptr<const DafFile> parse(std::string bytes, std::string source);

    /// The kernel kind named by a file record alone (the first 96 bytes at least): "SPK", "CK",
    /// "PCK" or "" (unknown or no DAF).
    static std::string kindOfFileRecord(std::string_view head);

    /// The id word, blanks trimmed ("DAF/SPK", "NAIF/DAF", …).
    const std::string& idWord() const { return idWord_; }
    /// The kernel kind: "SPK", "CK", "PCK", or "" when the id word and summary format name none.
    const std::string& kind() const { return kind_; }
    int nd() const { return nd_; }
    int ni() const { return ni_; }
    bool bigEndian() const { return bigEndian_; }
    const std::string& source() const { return source_; }
    const std::string& internalName() const { return internalName_; }
    /// Summaries in file order.
    const std::vector<DafSummary>& summaries() const { return summaries_; }

    /// The doubles at 1-based addresses [begin, end]; throws DafError outside the file.
    std::span<const double> array(std::int64_t begin, std::int64_t end) const;
    /// Number of double words in the file.
    std::int64_t wordCount() const { return static_cast<std::int64_t>(words_.size()); }

private:
    std::string source_, idWord_, kind_, internalName_;
    int nd_ = 0, ni_ = 0;
    bool bigEndian_ = false;
    std::vector<double> words_;
    std::vector<DafSummary> summaries_;
};

/// Writes DAF files (test kernels, generated kernels): one summary record per 〈capacity〉
/// arrays, each followed by its name record.
class DafWriter {
public:
    /// `idWord` such as "DAF/SPK"; `bigEndian` selects "BIG-IEEE".
    DafWriter(std::string idWord, int nd, int ni, std::string internalName, bool bigEndian = false);
    /// Adds an array with its summary; the last two integers of a summary are its begin and end
    /// addresses, which the writer fills in, so `integers` holds NI − 2 values.
    void addArray(std::vector<double> doubles, std::vector<std::int32_t> integers, std::string name,
                  std::vector<double> data);
    /// The file's bytes.
    std::string bytes() const;
    void write(const std::filesystem::path& path) const;

private:
    struct Array {
        std::vector<double> doubles;
        std::vector<std::int32_t> integers;
        std::string name;
        std::vector<double> data;
    };
    std::string idWord_, internalName_;
    int nd_, ni_;
    bool bigEndian_;
    std::vector<Array> arrays_;
};

} // namespace spice::toolkit::daf
