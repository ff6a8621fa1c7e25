#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Velorametrics/Core/Project/DocumentType.hpp"

namespace velorametrics {

/// The file document of a CSV export: its whole content as text.
struct CSVDocument {
    std::string csv;

    /// The types the document reads and writes: "csv" first (the one the export proposes),
    /// then "CSV".
    static const std::vector<DocumentType>& readableContentTypes();
    static const std::vector<DocumentType>& writableContentTypes() { return readableContentTypes(); }

    /// The text of a file's bytes, read as UTF-8 with U+FFFD in place of invalid sequences.
    static CSVDocument fromBytes(std::string_view bytes);
    /// Reads a file; anything but a regular file gives the empty text. Throws FileError when a
    /// regular file cannot be read.
    static CSVDocument read(const std::filesystem::path& path);

    /// Writes exactly the UTF-8 bytes of the text (no byte-order mark, line ends untouched),
    /// atomically. Throws FileError.
    void write(const std::filesystem::path& path) const;

    friend bool operator==(const CSVDocument&, const CSVDocument&) = default;
};

} // namespace velorametrics
