#pragma once

#include <string>
#include <vector>

namespace velorametrics {

/// A file type the program reads or writes: its type identifier, its MIME type (what the desktop
/// and the file dialogs filter by) and its filename extensions.
struct DocumentType {
    std::string identifier;
    std::string mimeType;
    std::vector<std::string> extensions;

    /// The project document: exported as "edu.Marnwick.Vexa.Tolvo.Velorametrics-data", ".vlr".
    static const DocumentType& projectData();
    static const DocumentType& pdf();
    static const DocumentType& sqlite();
    static const DocumentType& h5();
    static const DocumentType& csv();

    /// The type of a filename extension; stops the program for an extension it does not know.
    static DocumentType fromFilenameExtension(const std::string& extension);

    friend bool operator==(const DocumentType&, const DocumentType&) = default;
};

} // namespace velorametrics
