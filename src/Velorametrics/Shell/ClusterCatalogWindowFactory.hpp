#pragma once

// The factory of the cluster type catalog window in the window manager: the window over the
// current document's cluster and line type catalogs (the default catalogs without a document)
// and the application's reference database, with the default catalog kept read-only and a
// minimum isotopologue abundance of 0.02.

namespace velorametrics {

class VelorametricsAppModel;
class WindowManager;

void installClusterCatalogWindowFactory(WindowManager& windows, VelorametricsAppModel& appModel);

} // namespace velorametrics
