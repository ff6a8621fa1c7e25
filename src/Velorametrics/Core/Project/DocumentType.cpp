/*
 * Builds the descriptions of the file types that the program handles. Types for common extensions
 * come from a lookup table that supplies their MIME type, while the project document states its
 * values directly. Each accessor builds its type on the first call and returns a reference to that
 * same object afterwards.
 */
#include "Velorametrics/Core/Project/DocumentType.hpp"

#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

DocumentType DocumentType::fromFilenameExtension(const std::string& extension) {
    static const std::vector<std::pair<std::string, std::string>> known{
        {"pdf", "application/pdf"}, {"sqlite", "application/vnd.sqlite3"}, {"h5", "application/x-hdf5"},
        {"csv", "text/csv"}, {"CSV", "text/csv"}};
    // The comparison is case-sensitive: "PDF" matches nothing and reaches the fatal error, while
    // "CSV" matches its own entry.
    for (const auto& [candidate, mime] : known)
        if (candidate == extension) return DocumentType{"public.filename-extension." + extension, mime, {extension}};
    platform::fatalError("Failed to create UUType for " + extension + " file extension");
}

const DocumentType& DocumentType::projectData() {
    static const DocumentType type{"edu.Marnwick.Vexa.Tolvo.Velorametrics-data", "application/x-velorametrics-project",
                                   {"vlr"}};
    return type;
}
const DocumentType& DocumentType::pdf() {
    static const DocumentType type = fromFilenameExtension("pdf");
    return type;
}
const DocumentType& DocumentType::sqlite() {
    static const DocumentType type = fromFilenameExtension("sqlite");
    return type;
}
const DocumentType& DocumentType::h5() {
    static const DocumentType type = fromFilenameExtension("h5");
    return type;
}
const DocumentType& DocumentType::csv() {
    static const DocumentType type = fromFilenameExtension("csv");
    return type;
}

} // namespace velorametrics
