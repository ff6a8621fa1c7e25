/*
 * Hands out the numbers of a sequence plot by field code and record index, from separate lists for
 * the points, error bars, fit and labels. An unknown field code ends in undefinedField, which does
 * not return, so the accessors need no value after it.
 */
#include "Velorametrics/Core/Statistics/MoleculeSequencePlotData.hpp"

#include <fmt/format.h>

#include "Platform/Foundation/Error.hpp"

namespace velorametrics {

namespace {

[[noreturn]] void undefinedField(const char* operation, int line) {
    platform::fatalError(fmt::format("MoleculeSequencePlotData.{}: field case undefined "
                                     "(Velorametrics/MoleculeSequencePlotData:{})",
                                     operation, line));
}

// Callers pass the field as a plain integer, so the enum values are converted once for comparison.
constexpr auto xField = static_cast<std::uint64_t>(SequencePlotField::x);
constexpr auto yField = static_cast<std::uint64_t>(SequencePlotField::y);

} // namespace

double MoleculeSequencePlotData::value(std::uint64_t field, std::uint64_t record) const {
    if (field == xField) return x.at(record);
    if (field == yField) return y.at(record);
    undefinedField("value(for:record:)", 78);
}

std::optional<double> MoleculeSequencePlotData::error(std::uint64_t field, std::uint64_t record) const {
    // Error bars take three entries per point, so three successive records share one x, while dy
    // is indexed directly: record 4 reads x at 1 and dy at 4.
    if (field == xField) return x.at(record / 3);
    if (field == yField) return dy.at(record);
    undefinedField("error(for:record:)", 89);
}

double MoleculeSequencePlotData::fitValue(std::uint64_t field, std::uint64_t record) const {
    if (field == xField) return xFit.at(record);
    if (field == yField) return yFit.at(record);
    undefinedField("fitValue(for:record:)", 100);
}

double MoleculeSequencePlotData::labelsValue(std::uint64_t field, std::uint64_t record) const {
    if (field == xField) return markers.at(record).x;
    if (field == yField) return markers.at(record).y;
    undefinedField("labelsValue(for:record:)", 111);
}

} // namespace velorametrics
