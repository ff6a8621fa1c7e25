/*
 * Holds the fixed table of libraries with their licences and fetches a licence text from the
 * program's resources. An entry's name links the two: it is both the label and the base name of
 * the text file, so renaming an entry also requires renaming its file.
 */
#include "Velorametrics/Core/About/LicenseList.hpp"

#include <system_error>

#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/Paths.hpp"
#include "Platform/Foundation/TextDecoding.hpp"

namespace velorametrics {

namespace {

// 4 << 20 is 4,194,304 bytes; only a larger file is refused.
constexpr std::uintmax_t largestLicenseText = 4 << 20;

} // namespace

const std::vector<LicenseEntry>& licenseEntries() {
    // Built once on the first call, so the returned reference stays valid for the rest of the
    // program.
    static const std::vector<LicenseEntry> entries{
        {"Qt 6", "https://www.qt.io", "LGPL-3 or GPL-2", std::nullopt},
        {"QCustomPlot", "https://www.qcustomplot.com", "GPL-3+", std::nullopt},
        {"QtKeychain", "https://github.com/frankosterfeld/qtkeychain", "BSD-2-Clause", std::nullopt},
        {"fmt", "https://fmt.dev", "Expat with embedded exception", std::nullopt},
        {"spdlog", "https://github.com/gabime/spdlog", "Expat", std::nullopt},
        {"JSON for Modern C++", "https://github.com/nlohmann/json", "Expat", std::nullopt},
        {"libplist", "https://github.com/libimobiledevice/libplist", "LGPL-2.1+", std::nullopt},
        {"SQLite", "https://www.sqlite.org", "public-domain", std::nullopt},
        {"SQLiteCpp", "https://github.com/SRombauts/SQLiteCpp", "Expat", std::nullopt},
        {"HDF5", "https://www.hdfgroup.org/solutions/hdf5/", "BSD-3-clause", std::nullopt},
        {"Eigen", "https://eigen.tuxfamily.org", "MPL-2", std::nullopt},
        {"FFTW", "https://www.fftw.org", "GPL-2+", std::nullopt},
        {"LAPACK", "https://www.netlib.org/lapack/", "BSD-3-clause", std::nullopt},
        {"Little CMS", "https://www.littlecms.com", "MIT", std::nullopt},
        {"libcurl", "https://curl.se/libcurl/", "curl", std::nullopt},
        {"OpenSSL", "https://www.openssl.org", "Apache-2.0", std::nullopt},
        {"ICU", "https://icu.unicode.org", "MIT", std::nullopt},
        {"zlib", "https://zlib.net", "Zlib", std::nullopt},
        {"LZ4", "https://lz4.org", "BSD-2-clause", std::nullopt},
        {"XZ Utils", "https://tukaani.org/xz/", "PD", std::nullopt},
    };
    return entries;
}

std::optional<std::string> licenseText(std::string_view name) {
    // The name becomes part of a resource path, so one that is not a single component, such as
    // "a/b", is turned away before the lookup.
    if (!platform::isSinglePathComponent(name)) return std::nullopt;
    const auto file = platform::resourceFile("Licenses/" + std::string(name) + ".txt");
    if (!file) return std::nullopt;
    std::error_code error;
    const auto size = std::filesystem::file_size(*file, error);
    // Testing the size first keeps an oversized file from being read at all.
    if (error || size > largestLicenseText) return std::nullopt;
    try {
        const auto bytes = platform::readWholeFile(*file);
        std::string text(bytes.begin(), bytes.end());
        // Decoding replaces invalid sequences, so any difference means the bytes were not UTF-8. A
        // lone byte 0xFF, for example, becomes U+FFFD and the text is refused, while a file that
        // already contains a valid U+FFFD passes.
        if (platform::decodeUTF8Replacing(text) != text) return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace velorametrics
