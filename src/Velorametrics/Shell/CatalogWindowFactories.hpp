#pragma once

// The factories of the chemistry catalog windows in the window manager, over the application's
// reference database: the cluster type catalog window on the current document's cluster and
// line type catalogs (the default catalogs without a document), the default catalog kept
// read-only, minimum isotopologue abundance 0.02; the composition type catalog window on the
// default composition type catalog.

namespace velorametrics {

class VelorametricsAppModel;
class WindowManager;

void installClusterCatalogWindowFactory(WindowManager& windows, VelorametricsAppModel& appModel);
void installCompositionTypeCatalogWindowFactory(WindowManager& windows);

} // namespace velorametrics
