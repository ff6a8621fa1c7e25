#pragma once

// "ParameterInfo": the fit-parameter descriptions of waveform models, one row each. The two
// limit flags and limits are split into left and right columns; `tiedToIndex` and the
// formatter are not stored.

#include <array>
#include <memory>

#include "Instruments/Tables/InstrumentTable.hpp"
#include "NumericalMethods/Fitting/ParameterInfo.hpp"

namespace instruments {

class ParameterInfoTable
    : public detail::InstrumentTable<ParameterInfoTable, std::shared_ptr<numericalmethods::ParameterInfo>> {
public:
    static constexpr std::string_view tableName = "ParameterInfo";
    static constexpr std::array<detail::Column, 15> columns{{{"uuid", "TEXT"},
                                                             {"parameterName", "TEXT", true},
                                                             {"value", "REAL"},
                                                             {"fixed", "INTEGER"},
                                                             {"limitedLeft", "INTEGER"},
                                                             {"limitedRight", "INTEGER"},
                                                             {"limitsLeft", "REAL"},
                                                             {"limitsRight", "REAL"},
                                                             {"tiedToUUID", "TEXT", true},
                                                             {"tieFactor", "REAL"},
                                                             {"maxStep", "REAL", true},
                                                             {"minStep", "REAL", true},
                                                             {"step", "REAL", true},
                                                             {"relStep", "REAL", true},
                                                             {"side", "INTEGER"}}};
    static constexpr std::string_view nameColumn = "parameterName";
    static constexpr bool updateSetsKey = false;

    static platform::UUID uuidOf(const Item& item) { return item->uuid(); }
    static int bindValues(referencedatabase::Statement& statement, int first, const Item& item);
    static Item fromRow(const detail::Row& row);

    /// Each parameter by contains, then update or insert, in list order. With `stopOnFalse`
    /// an update that changes no row ends it with false.
    static bool save(const std::vector<Item>& parameters, bool stopOnFalse, Connection& connection);
};

} // namespace instruments
