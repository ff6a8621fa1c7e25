/*
 * Supplies the constants and conversions from which InstrumentTable builds the gain-stage
 * statements and operations. Lookups by UUID, writes and deletes come from the template unchanged;
 * the schema step for older tables is added here.
 */
#pragma once

// "GainStageDefinition": the gain stages of spectrometers, one row each. It has no name
// column: the filter query and the name dictionary stop the program.

#include <array>

#include "Instruments/GainStageDefinition.hpp"
#include "Instruments/Tables/InstrumentTable.hpp"
#include "Instruments/Tables/WaveformColumnValues.hpp"

namespace instruments {

class GainStageDefinitionTable : public detail::InstrumentTable<GainStageDefinitionTable, GainStageDefinition> {
public:
    static constexpr std::string_view tableName = "GainStageDefinition";
    // Twelve values follow the key, in the order bindValues binds them. The four flags are
    // integers, and any nonzero value reads as true. A table created from this list has no DEFAULT
    // on "waveformType", while one extended by addWaveformTypeColumn has 0.
    static constexpr std::array<detail::Column, 13> columns{{{"uuid", "TEXT"},
                                                             {"identifier", "TEXT"},
                                                             {"nr", "INTEGER"},
                                                             {"gain", "REAL"},
                                                             {"waveformType", "INTEGER"},
                                                             {"scale", "REAL"},
                                                             {"voltage", "REAL"},
                                                             {"offset", "REAL"},
                                                             {"clippingAmplitude", "REAL"},
                                                             {"isDynode", "INTEGER"},
                                                             {"isAnode", "INTEGER"},
                                                             {"isConverter", "INTEGER"},
                                                             {"useForMerging", "INTEGER"}}};
    // The template tests this at compile time: when empty, its text query and getNameDictionary
    // contain only the call to `unsupported`, so no SQL with an empty column name is built.
    static constexpr std::string_view nameColumn = "";
    static constexpr bool updateSetsKey = false;

    static platform::UUID uuidOf(const Item& item) { return item.uuid; }
    static int bindValues(referencedatabase::Statement& statement, int first, const Item& item);
    static Item fromRow(const detail::Row& row);
    [[noreturn]] static void unsupported();

    /// Schema step of older tables: adds "waveformType", 0 (`undefined`) in every row.
    static void addWaveformTypeColumn(Connection& connection);
};

} // namespace instruments
