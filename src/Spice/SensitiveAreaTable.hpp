#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Archiving/KeyedArchive.hpp"

namespace spice {

/// The project's sensitive area tables folder; none at first, and while it is none reading,
/// saving and listing tables log an error and do nothing. Guarded by the module's global lock.
std::optional<std::filesystem::path> sensitiveAreaTablesDirectory();
void setSensitiveAreaTablesDirectory(std::optional<std::filesystem::path> folder);

/// The sensitive area of a dust instrument as a function of an angle in degrees, stored as one
/// keyed-archive file per table (named after the table) in the sensitive area tables folder.
/// Shared by reference; filled and read by one thread at a time (no lock guards its fields).
class SensitiveAreaTable : public platform::ArchivableObject {
public:
    /// The archived class name; older archives use "Spectrum.SensitiveAreaTable".
    static constexpr const char* archiveName = "Spice.SensitiveAreaTable";

    SensitiveAreaTable() = default;
    /// An empty table on which `load(name)` has run; throws what `load` throws.
    explicit SensitiveAreaTable(const std::string& name);
    /// Never fails: a missing key or a value of another kind gives the initial value.
    explicit SensitiveAreaTable(platform::KeyedUnarchiver& coder);

    std::string archiveClassName() const override { return archiveName; }
    /// Writes "name", "author", "version", "angle" and "sensitiveArea"; `url` is not archived.
    void encode(platform::KeyedArchiver& archiver) const override;

    const std::string& name() const noexcept { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::string& author() const noexcept { return author_; }
    void setAuthor(std::string value) { author_ = std::move(value); }
    const std::filesystem::path& url() const noexcept { return url_; }
    void setUrl(std::filesystem::path value) { url_ = std::move(value); }
    float version() const noexcept { return version_; }
    void setVersion(float value) { version_ = value; }
    /// Angles in degrees, increasing.
    const std::vector<float>& angle() const noexcept { return angle_; }
    void setAngle(std::vector<float> value) { angle_ = std::move(value); }
    /// The area at each angle.
    const std::vector<float>& sensitiveArea() const noexcept { return sensitiveArea_; }
    void setSensitiveArea(std::vector<float> value) { sensitiveArea_ = std::move(value); }

    /// Fills the table from the file `name` of the tables folder (all fields but `url`). Without
    /// a folder, or for a name that is no single file name, it logs and changes nothing; a missing
    /// file raises the "Reading Error" alert and changes nothing. Throws platform::FileError or
    /// platform::ArchiveError when the file cannot be read or decoded.
    void load(const std::string& name);
    /// Writes the table atomically to the file `name` of the tables folder. Without a folder, or
    /// for a name that is no single file name, it logs and writes nothing. Throws
    /// platform::ArchiveError or platform::FileError when archiving or writing fails.
    void save() const;
    /// Reads "angle area" lines (split at the first space); true when at least one pair was
    /// read. The table's name becomes the file name up to its first ".".
    bool importText(const std::filesystem::path& url);
    /// The entry names of the tables folder as the file system lists them; none (logged)
    /// without a folder or when it cannot be read.
    static std::optional<std::vector<std::string>> list();

    /// The area at an angle in degrees by three-point interpolation (a straight line for two
    /// entries; below the first angle extrapolated). None beyond the last angle, for NaN, and for
    /// a table with fewer than two entries or with lists of unequal length.
    std::optional<float> sensitiveArea(float angle) const;

private:
    std::string name_;
    std::string author_;
    std::filesystem::path url_;
    float version_ = 0;
    std::vector<float> angle_;
    std::vector<float> sensitiveArea_;
};

} // namespace spice
