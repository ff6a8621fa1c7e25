/*
 * Maps an artefact interval to the parameters after "uuid", by position, and back from a row, by
 * column name.
 */
#include "Instruments/Tables/ArtefactDefinitionTable.hpp"

namespace instruments {

int ArtefactDefinitionTable::bindValues(referencedatabase::Statement& statement, int first, const Item& item) {
    // These three must stay in the order of `columns`, because the generated placeholders carry no
    // names.
    return detail::bindFrom(statement, first, item->name(), item->start(), item->end());
}

ArtefactDefinitionTable::Item ArtefactDefinitionTable::fromRow(const detail::Row& row) {
    return std::make_shared<waveforms::ArtefactDefinition>(row.key(), row.text("artefactName"), row.real("start"),
                                                           row.real("end"), 0.0f);
}

} // namespace instruments
