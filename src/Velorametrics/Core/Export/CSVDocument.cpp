/*
 * Moves CSV text between memory and disk; reading goes through fromBytes, which replaces invalid
 * UTF-8, so a file with such bytes is not written back byte for byte.
 */
#include "Velorametrics/Core/Export/CSVDocument.hpp"

#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/TextDecoding.hpp"

namespace velorametrics {

const std::vector<DocumentType>& CSVDocument::readableContentTypes() {
    static const std::vector<DocumentType> types{DocumentType::fromFilenameExtension("csv"),
                                                 DocumentType::fromFilenameExtension("CSV")};
    return types;
}

CSVDocument CSVDocument::fromBytes(std::string_view bytes) { return CSVDocument{platform::decodeUTF8Replacing(bytes)}; }

CSVDocument CSVDocument::read(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload returns false for a missing or inaccessible path instead of
    // throwing, so callers cannot tell that case from an empty file.
    if (!std::filesystem::is_regular_file(path, error)) return CSVDocument{};
    const auto bytes = platform::readWholeFile(path);
    return fromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void CSVDocument::write(const std::filesystem::path& path) const { platform::writeFileAtomically(path, std::string_view(csv)); }

} // namespace velorametrics
