/*
 * Stores tables of area against angle as keyed archives in one configurable folder, imports them
 * from text and interpolates in them. load() and save() both get their path from tableFile(),
 * which rejects a missing folder or an unsuitable name before the disk is touched. The two lists
 * belong together by index, and the lookup checks that their lengths agree, because decoding and
 * the setters fill them separately. The folder is shared by the whole module under the global
 * lock, while a table's own fields have no lock.
 */
#include "Spice/SensitiveAreaTable.hpp"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "NumericalMethods/Signal/Interpolation.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Platform/Foundation/Logger.hpp"
#include "Platform/Foundation/UserAlert.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "Spice/ArchiveClasses.hpp"
#include "Spice/GlobalLock.hpp"
#include "Spice/Text/LeadingNumber.hpp"
#include "Support/StreamReader.hpp"

namespace spice {

namespace {

const platform::Logger& log() {
    static const platform::Logger logger("Spice", "SensitiveAreaTable");
    return logger;
}

primitives::Locked<std::optional<std::filesystem::path>, GlobalLock>& directoryBox() {
    static primitives::Locked<std::optional<std::filesystem::path>, GlobalLock> box;
    return box;
}

constexpr const char* missingDirectory = "Project's sensitive area table directory does not exist!";

/// The file of a table in the folder; none (logged) without a folder or for a name that is no
/// single file name, so that a name from a definition or a text never reaches another folder.
std::optional<std::filesystem::path> tableFile(const std::string& name) {
    const auto folder = sensitiveAreaTablesDirectory();
    if (!folder) {
        log().error(missingDirectory);
        return std::nullopt;
    }
    if (!platform::isSinglePathComponent(name)) {
        log().error("Sensitive area table name \"{}\" is not a file name", name);
        return std::nullopt;
    }
    return *folder / name;
}


// All or nothing: one element that is no number empties the whole list, since skipping it would
// shift the later angles against their areas. Integers are accepted beside reals, so 0, 2.5, 10
// reads as three floats.
std::vector<float> floats(platform::KeyedUnarchiver& coder, std::string_view key) {
    try {
        const auto value = coder.decodeObject(key, {"NSArray", "NSNumber"});
        const auto* array = value.array();
        if (!array) return {};
        std::vector<float> result;
        result.reserve(array->size());
        for (const auto& element : *array) {
            if (const auto* real = element.real()) result.push_back(static_cast<float>(*real));
            else if (const auto* integer = element.integer()) result.push_back(static_cast<float>(*integer));
            else return {};
        }
        return result;
    } catch (const platform::ArchiveError&) {
        return {};
    }
}

// Each float widens to double exactly, so floats() gets the same value back when it narrows it
// again.
platform::ArchiveValue numbers(const std::vector<float>& values) {
    platform::ArchiveValue::Array array;
    array.reserve(values.size());
    for (float value : values) array.emplace_back(static_cast<double>(value));
    return platform::ArchiveValue(std::move(array));
}

} // namespace

std::optional<std::filesystem::path> sensitiveAreaTablesDirectory() { return directoryBox().wrappedValue(); }

void setSensitiveAreaTablesDirectory(std::optional<std::filesystem::path> folder) {
    directoryBox().setWrappedValue(std::move(folder));
}

SensitiveAreaTable::SensitiveAreaTable(const std::string& name) { load(name); }

// Each key has its own try block, so a bad value costs only its own field and the later ones are
// still read.
SensitiveAreaTable::SensitiveAreaTable(platform::KeyedUnarchiver& coder) {
    try {
        name_ = coder.decodeString("name").value_or("");
    } catch (const platform::ArchiveError&) {
    }
    try {
        author_ = coder.decodeString("author").value_or("");
    } catch (const platform::ArchiveError&) {
    }
    try {
        version_ = coder.decodeFloat("version");
    } catch (const platform::ArchiveError&) {
    }
    angle_ = floats(coder, "angle");
    sensitiveArea_ = floats(coder, "sensitiveArea");
}

// The keys must stay the same as those the decoding constructor reads; a renamed key would read
// back as the initial value without an error.
void SensitiveAreaTable::encode(platform::KeyedArchiver& archiver) const {
    archiver.encodeObject("name", name_);
    archiver.encodeObject("author", author_);
    archiver.encode("version", version_);
    archiver.encodeObject("angle", numbers(angle_));
    archiver.encodeObject("sensitiveArea", numbers(sensitiveArea_));
}

// The archive is decoded into a separate table first, so an exception leaves this one unchanged.
// The name comes from the archive, not from the argument: after loading a renamed file, save()
// writes to the archived name.
void SensitiveAreaTable::load(const std::string& name) {
    const auto file = tableFile(name);
    if (!file) return;
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined gives false
    // and raises the same alert as a missing file.
    if (!std::filesystem::exists(*file, error)) {
        platform::presentAlert({"Reading Error", "Sensitive area table " + name + " does not exist!"});
        return;
    }
    // The archive classes are registered before the first decoding and once per process; if
    // registration throws, the next load tries again.
    static std::once_flag registration;
    std::call_once(registration, registerArchiveClasses);
    const auto table = platform::KeyedUnarchiver::unarchivedObject<SensitiveAreaTable>(platform::readWholeFile(*file));
    if (!table) return;
    name_ = table->name_;
    author_ = table->author_;
    version_ = table->version_;
    angle_ = table->angle_;
    sensitiveArea_ = table->sensitiveArea_;
}

// The file follows the current name, so setName() and then save() writes a second file and leaves
// the one under the old name in place.
void SensitiveAreaTable::save() const {
    const auto file = tableFile(name_);
    if (!file) return;
    // The archiver only borrows the table for this call: an alias that owns nothing.
    const std::shared_ptr<SensitiveAreaTable> root(std::shared_ptr<void>(), const_cast<SensitiveAreaTable*>(this));
    platform::writeFileAtomically(*file, platform::KeyedArchiver::archivedData(platform::ArchiveValue(root)));
}

// Angles are taken in file order without sorting, so the text must list them increasing for
// sensitiveArea() to work.
bool SensitiveAreaTable::importText(const std::filesystem::path& url) {
    auto reader = support::StreamReader::fromPath(url, "\n", support::StreamReader::asciiEncoding, 4096);
    if (!reader) return false;
    // Cleared only once the file is open, so a path that cannot be opened leaves the old lists in
    // place.
    angle_.clear();
    sensitiveArea_.clear();
    while (true) {
        std::optional<std::string> line;
        try {
            line = reader->nextLine();
        } catch (const support::StreamReaderError&) {
            log().warning("importText: reading stopped at a line that is not ASCII text");
            // The pairs read so far are kept, and the import still counts as successful if there
            // is at least one.
            break;
        }
        if (!line) break;
        const auto space = line->find(' ');
        if (space == std::string::npos) continue;
        // "10 0.25" gives angle 10 and area 0.25. Both lists grow together here, so an import
        // leaves them equally long.
        angle_.push_back(detail::leadingFloat(std::string_view(*line).substr(0, space)));
        sensitiveArea_.push_back(detail::leadingFloat(std::string_view(*line).substr(space + 1)));
    }
    // Without any pair the old name stays, although the lists are now empty. "dust.v1.txt" names
    // the table "dust", which is also the file that save() will write.
    if (!sensitiveArea_.empty()) {
        const std::string component = url.filename().string();
        name_ = component.substr(0, component.find('.'));
    }
    reader->close();
    return !sensitiveArea_.empty();
}

std::optional<std::vector<std::string>> SensitiveAreaTable::list() {
    const auto folder = sensitiveAreaTablesDirectory();
    if (!folder) {
        log().error("Project's sensitive area tables directory does not exist!");
        return std::nullopt;
    }
    // The entries are not filtered, so a name in the list need not belong to a table.
    auto names = platform::directoryEntryNames(*folder);
    if (!names) {
        log().error("failed to read the content of the sensitive area tables directory");
    }
    return names;
}

std::optional<float> SensitiveAreaTable::sensitiveArea(float angle) const {
    if (angle_.empty()) return std::nullopt;
    // Written as a negation so that NaN, which fails every comparison, is turned away too. With a
    // last angle of 20, 20 passes and 20.5 gives no area. The empty test must come first because
    // back() needs an element.
    if (!(angle <= angle_.back())) return std::nullopt;
    // The interpolation needs two points and one area per angle.
    if (angle_.size() < 2 || sensitiveArea_.size() != angle_.size()) {
        log().warning("Sensitive area table {} holds {} angles and {} areas: no area", name_, angle_.size(),
                      sensitiveArea_.size());
        return std::nullopt;
    }
    // The areas go first as the values and the angles second as their positions; swapped, the call
    // would still compile, as both are float lists.
    return numericalmethods::interpol(sensitiveArea_, angle_, angle);
}

} // namespace spice
