#pragma once

// The factories of the chemistry catalog windows in the window manager, each over the reference
// database the program gives it: the line and cluster type catalog windows on the current
// document's catalogs (the default catalogs without a document; no line catalog window without
// one), the composition type catalog window on the default composition type catalog.

#include <memory>

namespace referencedatabase {
class ReferenceDatabase;
}

namespace velorametrics {

class VelorametricsAppModel;
class WindowManager;

void installCatalogWindowFactories(WindowManager& windows, VelorametricsAppModel& appModel,
                                   std::shared_ptr<referencedatabase::ReferenceDatabase> database);

} // namespace velorametrics
