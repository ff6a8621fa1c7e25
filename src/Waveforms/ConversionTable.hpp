#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Archiving/KeyedArchive.hpp"
#include "Platform/Coding/Coding.hpp"
#include "Platform/Foundation/Error.hpp"

namespace waveforms {

/// The failures of conversion tables: reading one by name, converting, storing and loading.
class ConversionTableError : public platform::Error {
public:
    enum class Case { tableDoesNotExist, invalidRange, outOfBounds, archivingFailed, unarchivingFailed };

    /// Carries "Conversion table " + name + " does not exist!".
    static ConversionTableError tableDoesNotExist(std::string text) {
        return {Case::tableDoesNotExist, std::move(text)};
    }
    static ConversionTableError invalidRange() { return {Case::invalidRange, {}}; }
    static ConversionTableError outOfBounds() { return {Case::outOfBounds, {}}; }
    static ConversionTableError archivingFailed() { return {Case::archivingFailed, {}}; }
    static ConversionTableError unarchivingFailed() { return {Case::unarchivingFailed, {}}; }

    Case kind() const noexcept { return kind_; }
    /// The text of `tableDoesNotExist`; empty for the other cases.
    const std::string& text() const noexcept { return text_; }

    friend bool operator==(const ConversionTableError& a, const ConversionTableError& b) {
        return a.kind_ == b.kind_ && a.text_ == b.text_;
    }

private:
    ConversionTableError(Case kind, std::string text);

    Case kind_;
    std::string text_;
};

/// Turns a channel's digital numbers (0 … 255) into volts and back: one row of 256 voltages per
/// range of the channel. Shared by reference; two tables are the same only as the same object.
///
/// Any thread may read and convert. Field assignments of the text import and of reading by name
/// run on one module-wide serial queue ("ConversionTable.lock.queue"); readers do not wait for
/// it, so a table that is being imported must not be read on another thread meanwhile.
class ConversionTable : public platform::ArchivableObject {
public:
    /// The class name of the archived object form; older archives also use
    /// "Spectrometer.ConversionTable" and "Spectrum.ConversionTable".
    static constexpr const char* archiveName = "Waveforms.ConversionTable";

    ConversionTable();
    ConversionTable(std::string name, std::string author, float version, std::vector<std::vector<float>> dn2v,
                    std::vector<std::int64_t> baseLine);
    /// Reads the stored table of that name from `directory()`. Without a directory (logged) the
    /// table stays empty. Throws `tableDoesNotExist` when there is no such file (or the name is
    /// no single file name), `unarchivingFailed` when the file cannot be read or decoded.
    explicit ConversionTable(const std::string& name);
    /// Decodes the encoded form: keys "name", "author", "version", "dn2v", "baseLine", all required.
    explicit ConversionTable(platform::Decoder& decoder);
    /// The object form of older archives (the keys of the encoded form).
    explicit ConversionTable(platform::KeyedUnarchiver& coder);
    ConversionTable(ConversionTable&&) = default;

    void encode(platform::Encoder& encoder) const;
    std::string archiveClassName() const override { return archiveName; }
    void encode(platform::KeyedArchiver& archiver) const override;

    const std::string& name() const noexcept { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const std::string& author() const noexcept { return author_; }
    void setAuthor(std::string value) { author_ = std::move(value); }
    const std::filesystem::path& url() const noexcept { return url_; }
    void setUrl(std::filesystem::path value) { url_ = std::move(value); }
    float version() const noexcept { return version_; }
    void setVersion(float value) { version_ = value; }
    const std::vector<std::vector<float>>& dn2v() const noexcept { return dn2v_; }
    void setDn2v(std::vector<std::vector<float>> value) { dn2v_ = std::move(value); }
    const std::vector<std::int64_t>& baseLine() const noexcept { return baseLine_; }
    void setBaseLine(std::vector<std::int64_t> value) { baseLine_ = std::move(value); }
    /// The DN axis of every row: 0.0, 1.0, …, 255.0.
    const std::vector<float>& dnRamp() const noexcept { return dnRamp_; }
    std::int64_t rangeCount() const noexcept { return static_cast<std::int64_t>(dn2v_.size()); }

    // DN → volts by three-point interpolation over row `range` (0 when not given). DN values are
    // not bounded: values outside 0 … 255 are extrapolated. Throws `invalidRange` for a range
    // outside 0 … rangeCount − 1 or a row shorter than the DN axis.
    float volts(float dn, std::int64_t range = 0) const;
    double volts(double dn, std::int64_t range = 0) const;
    std::vector<float> volts(const std::vector<float>& dn, std::int64_t range = 0) const;
    std::vector<float> volts(const std::vector<std::uint16_t>& dn, std::int64_t range = 0) const;
    std::vector<double> volts(const std::vector<double>& dn) const;

    // Volts → fractional DN over row `range` (0 when not given). Throws `invalidRange` for a range
    // outside the table, an empty row or one longer than the DN axis, and `outOfBounds` for a
    // voltage below the row's first or above its last value (so only rows rising with the DN
    // convert). An empty list gives an empty list before any check.
    float dn(float volts, std::int64_t range = 0) const;
    double dn(double volts, std::int64_t range = 0) const;
    float dn(std::uint16_t volts, std::int64_t range) const;
    std::vector<float> dn(const std::vector<float>& volts, std::int64_t range) const;
    std::vector<double> dn(const std::vector<double>& volts, std::int64_t range) const;
    /// Range 0, each result rounded half away from zero and clamped to 0 … 65535 (NaN gives 0).
    std::vector<std::uint16_t> dn(const std::vector<float>& volts) const;

    /// Fills the table from a text file of header lines and a data block. True when the file was
    /// read to its end or to "end_data"; false when it cannot be opened or a value does not
    /// convert (logged). Assignments made before a failure stay; `name` and `dn2v` change only
    /// on success.
    bool importTable(const std::filesystem::path& url);

    /// The conversion-tables directory of the module; none at first.
    static std::optional<std::filesystem::path> directory();
    static void setDirectory(std::optional<std::filesystem::path> value);
    template <typename F> static void modifyDirectory(F&& change) {
        auto value = directory();
        std::forward<F>(change)(value);
        setDirectory(std::move(value));
    }

    /// Writes the table atomically to the file `name` of `directory()`: a keyed archive whose root
    /// is the binary property list of the encoded form. Without a directory it logs and writes
    /// nothing, and so does a `name` that is no single file name. Throws `archivingFailed` when
    /// encoding or writing fails.
    void save() const;

    /// The names of the entries of `directory()`, unsorted and unfiltered; none (logged) without
    /// a directory or when it cannot be read.
    static std::optional<std::vector<std::string>> tableNames();

private:
    const std::vector<float>& rowForVolts(std::int64_t range) const;
    const std::vector<float>& rowForDN(std::int64_t range) const;
    const std::vector<float>& checkedRowForDN(std::int64_t range, float low, float high) const;

    std::string name_;
    std::string author_;
    std::filesystem::path url_;
    float version_ = 0;
    std::vector<std::vector<float>> dn2v_;
    std::vector<std::int64_t> baseLine_;
    std::vector<float> dnRamp_;
};

/// Registers the table's archive class names with the keyed unarchiver.
void registerConversionTableClasses();

} // namespace waveforms
