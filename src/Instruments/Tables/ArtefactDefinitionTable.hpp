#pragma once

// "ArtefactDefinition": the artefact intervals of spectrometers, one row each. The flat
// amplitude is not stored; every artefact read has 0.

#include <array>
#include <memory>

#include "Instruments/Tables/InstrumentTable.hpp"
#include "Waveforms/ArtefactDefinition.hpp"

namespace instruments {

class ArtefactDefinitionTable
    : public detail::InstrumentTable<ArtefactDefinitionTable, std::shared_ptr<waveforms::ArtefactDefinition>> {
public:
    static constexpr std::string_view tableName = "ArtefactDefinition";
    static constexpr std::array<detail::Column, 4> columns{
        {{"uuid", "TEXT"}, {"artefactName", "TEXT"}, {"start", "REAL"}, {"end", "REAL"}}};
    static constexpr std::string_view nameColumn = "artefactName";
    static constexpr bool updateSetsKey = false;

    static platform::UUID uuidOf(const Item& item) { return item->uuid(); }
    static int bindValues(referencedatabase::Statement& statement, int first, const Item& item);
    static Item fromRow(const detail::Row& row);
};

} // namespace instruments
