/*
 * Converts between digital numbers and volts with one lookup row for each range, in which the
 * index is the digital number, and reads and writes the table in two archive forms. Both
 * directions call the same interpolation with the row and the 0 to 255 ramp in swapped roles. The
 * overloads for other element types change to float, run the float version and convert back where
 * needed. The row is checked before it is used, and the ramp is rebuilt by each constructor
 * because it is not archived.
 */
#include "Waveforms/ConversionTable.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "NumericalMethods/Signal/Interpolation.hpp"
#include "Waveforms/ConversionTableSupport.hpp"

namespace waveforms {

namespace {

std::string_view caseName(ConversionTableError::Case kind) {
    using C = ConversionTableError::Case;
    switch (kind) {
    case C::tableDoesNotExist: return "tableDoesNotExist";
    case C::invalidRange: return "invalidRange";
    case C::outOfBounds: return "outOfBounds";
    case C::archivingFailed: return "archivingFailed";
    case C::unarchivingFailed: return "unarchivingFailed";
    }
    return {};
}

// Position i holds the value i, so a position on the ramp and a digital number are the same thing.
// Its length, 256, is also what the row checks compare against.
std::vector<float> makeDnRamp() {
    std::vector<float> ramp(256);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i);
    return ramp;
}

// Narrowing keeps about seven significant digits, so double inputs are converted at float
// precision.
std::vector<float> narrowed(const std::vector<double>& values) {
    return std::vector<float>(values.begin(), values.end());
}

std::vector<double> widened(const std::vector<float>& values) {
    return std::vector<double>(values.begin(), values.end());
}

// Rounds halves away from zero and clamps to the 16-bit range: 2.5 gives 3, -0.7 gives 0 and 70000
// gives 65535. NaN is handled first because it would fail both comparisons and reach the cast,
// which is undefined for it.
std::uint16_t roundedSample(float value) {
    if (std::isnan(value)) return 0;
    const float rounded = std::round(value);
    if (rounded <= 0) return 0;
    if (rounded >= 65535.0f) return 65535;
    return static_cast<std::uint16_t>(rounded);
}

} // namespace

// The message is the given text for a missing table and the case name otherwise. The base is
// initialised before the members, so `text` is copied there before it is moved into `text_`.
ConversionTableError::ConversionTableError(Case kind, std::string text)
    : Error(kind == Case::tableDoesNotExist ? text : std::string(caseName(kind))), kind_(kind), text_(std::move(text)) {}

ConversionTable::ConversionTable() : dnRamp_(makeDnRamp()) {}

ConversionTable::ConversionTable(std::string name, std::string author, float version,
                                 std::vector<std::vector<float>> dn2v, std::vector<std::int64_t> baseLine)
    : name_(std::move(name)), author_(std::move(author)), version_(version), dn2v_(std::move(dn2v)),
      baseLine_(std::move(baseLine)), dnRamp_(makeDnRamp()) {}

ConversionTable::ConversionTable(platform::Decoder& decoder) : dnRamp_(makeDnRamp()) {
    auto c = decoder.container();
    name_ = c.decode<std::string>("name");
    author_ = c.decode<std::string>("author");
    version_ = c.decode<float>("version");
    dn2v_ = c.decode<std::vector<std::vector<float>>>("dn2v");
    baseLine_ = c.decode<std::vector<std::int64_t>>("baseLine");
}

void ConversionTable::encode(platform::Encoder& encoder) const {
    auto c = encoder.container();
    c.encode("name", name_);
    c.encode("author", author_);
    c.encode("version", version_);
    c.encode("dn2v", dn2v_);
    c.encode("baseLine", baseLine_);
}

// A name, author, row list or base line that the archive does not yield stays empty instead of
// failing the load. The keys must match those of the keyed `encode` below.
ConversionTable::ConversionTable(platform::KeyedUnarchiver& coder) : dnRamp_(makeDnRamp()) {
    name_ = coder.decodeString("name").value_or("");
    author_ = coder.decodeString("author").value_or("");
    version_ = coder.decodeFloat("version");
    try {
        if (auto rows = coder.decodePropertyList("dn2v"))
            dn2v_ = platform::PropertyListDecoder().decode<std::vector<std::vector<float>>>(*rows);
        if (auto values = coder.decodePropertyList("baseLine"))
            baseLine_ = platform::PropertyListDecoder().decode<std::vector<std::int64_t>>(*values);
    } catch (const platform::DecodingError& error) {
        // Translated so that a malformed list reaches the caller as an archive error.
        throw platform::ArchiveError(error.description());
    }
}

void ConversionTable::encode(platform::KeyedArchiver& archiver) const {
    archiver.encodeObject("name", name_);
    archiver.encodeObject("author", author_);
    archiver.encode("version", version_);
    archiver.encodeEncodable("dn2v", dn2v_);
    archiver.encodeEncodable("baseLine", baseLine_);
}

// --- conversions --------------------------------------------------------------------------------
//
// The interpolation pairs row positions with dnRamp positions and reads the y list at the
// positions found on the x list: DN → volts reads the row at DN positions (the row must be at
// least as long as dnRamp), volts → DN reads dnRamp at row positions (the row must not be longer).

const std::vector<float>& ConversionTable::rowForVolts(std::int64_t range) const {
    // The range is tested while still signed: a negative one cast to `size_t` would become a huge
    // index.
    if (range < 0 || range >= rangeCount()) throw ConversionTableError::invalidRange();
    const auto& row = dn2v_[static_cast<std::size_t>(range)];
    if (row.size() < dnRamp_.size()) throw ConversionTableError::invalidRange();
    return row;
}

const std::vector<float>& ConversionTable::rowForDN(std::int64_t range) const {
    if (range < 0 || range >= rangeCount()) throw ConversionTableError::invalidRange();
    const auto& row = dn2v_[static_cast<std::size_t>(range)];
    // The opposite length test to `rowForVolts`: 200 entries pass here and fail there, 300 the
    // reverse, so only a row of exactly 256 serves both directions. An empty row is refused
    // because `checkedRowForDN` reads its first and last entries.
    if (row.empty() || row.size() > dnRamp_.size()) throw ConversionTableError::invalidRange();
    return row;
}

// Takes the first entry as the row's lowest voltage and the last as its highest, so rows have to
// ascend. With a row from 0.0 to 2.5, both ends are accepted and 2.6 throws `outOfBounds`.
const std::vector<float>& ConversionTable::checkedRowForDN(std::int64_t range, float low, float high) const {
    const auto& row = rowForDN(range);
    if (row.front() > low || row.back() < high) throw ConversionTableError::outOfBounds();
    return row;
}

// The ramp holds 10 at position 10, so a digital number of 10 reads `row[10]`.
float ConversionTable::volts(float dn, std::int64_t range) const {
    return numericalmethods::interpol(rowForVolts(range), dnRamp_, dn);
}

double ConversionTable::volts(double dn, std::int64_t range) const {
    // The cast to float selects the overload above; without it this function would call itself.
    return static_cast<double>(volts(static_cast<float>(dn), range));
}

std::vector<float> ConversionTable::volts(const std::vector<float>& dn, std::int64_t range) const {
    return numericalmethods::interpol(rowForVolts(range), dnRamp_, dn);
}

std::vector<float> ConversionTable::volts(const std::vector<std::uint16_t>& dn, std::int64_t range) const {
    return volts(std::vector<float>(dn.begin(), dn.end()), range);
}

// Without a range argument, range 0 is used.
std::vector<double> ConversionTable::volts(const std::vector<double>& dn) const {
    return widened(volts(narrowed(dn), 0));
}

// The single value serves as both the low and the high bound of the check.
float ConversionTable::dn(float volts, std::int64_t range) const {
    return numericalmethods::interpol(dnRamp_, checkedRowForDN(range, volts, volts), volts);
}

double ConversionTable::dn(double volts, std::int64_t range) const {
    return static_cast<double>(dn(static_cast<float>(volts), range));
}

float ConversionTable::dn(std::uint16_t volts, std::int64_t range) const {
    return dn(static_cast<float>(volts), range);
}

std::vector<float> ConversionTable::dn(const std::vector<float>& volts, std::int64_t range) const {
    // `minmax_element` would return end iterators here, which must not be dereferenced. The range
    // is not checked in this case.
    if (volts.empty()) return {};
    const auto [low, high] = std::minmax_element(volts.begin(), volts.end());
    // Checking the two extremes covers the whole list, so one voltage outside the row makes the
    // entire call throw.
    return numericalmethods::interpol(dnRamp_, checkedRowForDN(range, *low, *high), volts);
}

std::vector<double> ConversionTable::dn(const std::vector<double>& volts, std::int64_t range) const {
    return widened(dn(narrowed(volts), range));
}

// Converts with range 0, then rounds each result to a 16-bit sample, so 17.6 becomes 18.
std::vector<std::uint16_t> ConversionTable::dn(const std::vector<float>& volts) const {
    const auto values = dn(volts, 0);
    std::vector<std::uint16_t> samples(values.size());
    std::transform(values.begin(), values.end(), samples.begin(), roundedSample);
    return samples;
}

// Archives identify an object's class by name. Dropping one of these names would leave archives
// that carry it without a reader.
void registerConversionTableClasses() {
    platform::KeyedUnarchiver::registerClass<ConversionTable>(ConversionTable::archiveName);
    platform::KeyedUnarchiver::registerClass<ConversionTable>("Spectrometer.ConversionTable");
    platform::KeyedUnarchiver::registerClass<ConversionTable>("Spectrum.ConversionTable");
}

} // namespace waveforms
