/*
 * Serves the numbers of a molecule sequence plot by field and record: points, error bars, fitted
 * curve and label positions. Each accessor picks the list for x or y and leaves the bounds check
 * to the `detail` helpers, so a record past the end gives none while an unknown field ends the
 * program.
 */
#include "Velorametrics/Core/Statistics/Sequences/MoleculeSequencePlotData.hpp"

#include <fmt/format.h>

#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

namespace {

// Being `[[noreturn]]`, it lets the accessors end without a return value after their two field
// checks.
[[noreturn]] void undefinedField(const char* operation, int line) {
    platform::fatalError(fmt::format("MoleculeSequencePlotData.{}: field case undefined "
                                     "(Velorametrics/MoleculeSequencePlotData:{})",
                                     operation, line));
}

constexpr auto xField = static_cast<std::uint64_t>(SequencePlotField::x);
constexpr auto yField = static_cast<std::uint64_t>(SequencePlotField::y);

} // namespace

std::optional<double> MoleculeSequencePlotData::value(std::uint64_t field, std::uint64_t record) const {
    if (field == xField) return detail::sequenceEntry(x, record);
    if (field == yField) return detail::sequenceEntry(y, record);
    undefinedField("value(for:record:)", 78);
}

std::optional<double> MoleculeSequencePlotData::error(std::uint64_t field, std::uint64_t record) const {
    // The three records of a bar share one x: records 3, 4 and 5 all read x[1], while y takes
    // dy[3], dy[4] and the gap dy[5]. The integer division must match the three entries appended
    // per point.
    if (field == xField) return detail::sequenceEntry(x, record / 3);
    if (field == yField) return detail::sequenceEntry(dy, record);
    undefinedField("error(for:record:)", 89);
}

std::optional<double> MoleculeSequencePlotData::fitValue(std::uint64_t field, std::uint64_t record) const {
    if (field == xField) return detail::sequenceEntry(xFit, record);
    if (field == yField) return detail::sequenceEntry(yFit, record);
    undefinedField("fitValue(for:record:)", 100);
}

std::optional<double> MoleculeSequencePlotData::labelsValue(std::uint64_t field, std::uint64_t record) const {
    if (field == xField) return detail::markerCoordinate(markers, record, false);
    if (field == yField) return detail::markerCoordinate(markers, record, true);
    undefinedField("labelsValue(for:record:)", 111);
}

} // namespace velorametrics
