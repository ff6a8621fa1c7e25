#pragma once

// The spectrum template's side of the reference database's spectrum template table: a template
// as the table's record and back, and the table functions through which the template catalog
// reaches the table.

#include <memory>

#include "Chemistry/Database/SpectrumTemplateTable.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"

namespace chemistry {

SpectrumTemplateRecord spectrumTemplateRecord(const SpectrumTemplate& spectrumTemplate);
/// A template kept in the database: source `dataBase`.
std::shared_ptr<SpectrumTemplate> spectrumTemplateFromRecord(const SpectrumTemplateRecord& record);
/// Installs the spectrum template table's functions for the template catalog
/// (SpectrumTemplate::setTable).
void installSpectrumTemplateTable();

} // namespace chemistry
