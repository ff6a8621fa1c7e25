/*
 * Stores conversion tables as files in one configurable directory and reads them back by name.
 * Saving encodes the table as a property list and wraps those bytes in a keyed archive; reading
 * takes the same path backwards through `storedTable`, which also accepts an archived table
 * object. The directory sits in a locked box shared by the whole module, and each operation takes
 * its own copy at the start, so a later change does not affect a call under way. Failures while
 * encoding, writing, reading or decoding surface as ConversionTableError.
 */
#include <mutex>
#include <system_error>

#include "Platform/Coding/PropertyListCoding.hpp"
#include "Platform/Foundation/Files.hpp"
#include "Primitives/Locking/Locked.hpp"
#include "Waveforms/ConversionTable.hpp"
#include "Waveforms/ConversionTableSupport.hpp"

namespace waveforms {

namespace detail {

const platform::Logger& conversionTableLog() {
    static const platform::Logger log("Instrument", "ConversionTable");
    return log;
}

const primitives::SerialQueue& conversionTableQueue() {
    static const primitives::SerialQueue queue("ConversionTable.lock.queue");
    return queue;
}

std::shared_ptr<ConversionTable> storedTable(const platform::Data& bytes) {
    // Registration comes before unarchiving so that the table's archive names are known by then;
    // the shared flag limits it to one successful run.
    std::call_once(conversionTableClassRegistration(), registerConversionTableClasses);
    std::shared_ptr<ConversionTable> stored;
    try {
        auto allowed = platform::KeyedUnarchiver::classNames<ConversionTable>();
        // `save` archives the encoded form as a data object, so this class has to be allowed
        // besides the table's own names.
        allowed.push_back("NSData");
        const auto root =
            platform::KeyedUnarchiver::unarchivedObject(bytes, std::set<std::string>(allowed.begin(), allowed.end()));
        // An archive without root is no error here: the constructor that reads by name then leaves
        // its table empty.
        if (root.isNil()) return nullptr;
        if (const auto* data = root.data())
            return std::make_shared<ConversionTable>(platform::PropertyListDecoder().decode<ConversionTable>(*data));
        stored = root.objectAs<ConversionTable>();
    } catch (const std::exception&) {
        throw ConversionTableError::unarchivingFailed();
    }
    // Any other root object is a damaged or foreign file, not a programming error.
    if (!stored) throw ConversionTableError::unarchivingFailed();
    return stored;
}

std::once_flag& conversionTableClassRegistration() {
    static std::once_flag registration;
    return registration;
}

} // namespace detail

namespace {

// As a function-local static the box is built on first use, so it also works when called during
// the static initialization of another source file.
primitives::Locked<std::optional<std::filesystem::path>>& directoryBox() {
    static primitives::Locked<std::optional<std::filesystem::path>> box;
    return box;
}

constexpr const char* missingDirectory = "Conversion tables'directory does not exist!";

} // namespace

std::optional<std::filesystem::path> ConversionTable::directory() { return directoryBox().wrappedValue(); }

void ConversionTable::setDirectory(std::optional<std::filesystem::path> value) {
    directoryBox().setWrappedValue(std::move(value));
}

void ConversionTable::save() const {
    const auto& log = detail::conversionTableLog();
    const auto folder = directory();
    if (!folder) {
        log.error(missingDirectory);
        return;
    }
    // The name becomes the last part of the path, so one with separators could lead out of the
    // directory.
    if (!platform::isSinglePathComponent(name_)) {
        log.error("Conversion table name \"{}\" is not a file name; nothing saved", name_);
        return;
    }
    try {
        const platform::Data encoded = platform::PropertyListEncoder().encode(*this);
        const platform::Data archive = platform::KeyedArchiver::archivedData(platform::ArchiveValue(encoded));
        platform::writeFileAtomically(*folder / name_, archive);
    } catch (const std::exception&) {
        throw ConversionTableError::archivingFailed();
    }
    log.info("Saved conversion table {}", name_);
}

// Delegating first means that the early returns below leave a complete, empty table with its DN
// axis set up by the default constructor.
ConversionTable::ConversionTable(const std::string& name) : ConversionTable() {
    const auto folder = directory();
    if (!folder) {
        detail::conversionTableLog().error(missingDirectory);
        return;
    }
    const auto missing = [&] { return ConversionTableError::tableDoesNotExist("Conversion table " + name + " does not exist!"); };
    if (!platform::isSinglePathComponent(name)) throw missing();
    const auto path = *folder / name;
    std::error_code error;
    // With an error code `exists` does not throw; a path that cannot be checked yields false and
    // is reported as missing.
    if (!std::filesystem::exists(path, error)) throw missing();

    platform::Data bytes;
    try {
        bytes = platform::readWholeFile(path);
    } catch (const platform::FileError&) {
        throw ConversionTableError::unarchivingFailed();
    }
    const auto stored = detail::storedTable(bytes);
    if (!stored) return;
    // `url_` and `dnRamp_` are not taken over and keep what the default constructor gave them.
    detail::conversionTableQueue().sync([&] {
        name_ = stored->name_;
        author_ = stored->author_;
        version_ = stored->version_;
        dn2v_ = stored->dn2v_;
        baseLine_ = stored->baseLine_;
    });
}

std::optional<std::vector<std::string>> ConversionTable::tableNames() {
    const auto& log = detail::conversionTableLog();
    const auto folder = directory();
    if (!folder) {
        log.error("Project's conversion tables directory does not exist!");
        return std::nullopt;
    }
    auto names = platform::directoryEntryNames(*folder);
    if (!names) {
        log.error("failed to read the content of the conversion tables directory");
    }
    return names;
}

} // namespace waveforms
