#pragma once

// The table functions of each chemistry kind stored in the reference database, defined beside
// the kind's table: the functions every kind's store starts with, so what a lookup or save does
// and what its failure says never depend on which set-up ran before.

#include "Chemistry/Clusters/ClusterType.hpp"
#include "Chemistry/Compositions/CompositionType.hpp"
#include "Chemistry/Contaminations/Contamination.hpp"
#include "Chemistry/Libraries/ClusterTypeLibrary.hpp"
#include "Chemistry/Libraries/CompositionTypeLibrary.hpp"
#include "Chemistry/Libraries/LineTypeLibrary.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Chemistry/Materials/Material.hpp"
#include "Chemistry/References/ReferenceLibrary.hpp"
#include "Chemistry/Targets/Target.hpp"
#include "Chemistry/Templates/SpectrumTemplate.hpp"
#include "Chemistry/Templates/TemplateType.hpp"

namespace chemistry {

ClusterTypeTableAccess clusterTypeTableFunctions();
ClusterTypeLibraryTableAccess clusterTypeLibraryTableFunctions();
CompositionTypeTableAccess compositionTypeTableFunctions();
CompositionTypeLibraryTableAccess compositionTypeLibraryTableFunctions();
ContaminationTableAccess contaminationTableFunctions();
LineTypeLibraryTableAccess lineTypeLibraryTableFunctions();
LineTypeTableAccess lineTypeTableFunctions();
MaterialTableAccess materialTableFunctions();
ReferenceLibraryTableAccess referenceLibraryTableFunctions();
TargetTableAccess targetTableFunctions();
TemplateTypeTableAccess templateTypeTableFunctions();
SpectrumTemplateTableAccess spectrumTemplateTableFunctions();

} // namespace chemistry
