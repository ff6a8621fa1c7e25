#pragma once

// The service's enumerations use the platform's table-driven mechanism; these names keep the
// module's own callers working unqualified.

#include "Platform/Coding/Enumeration.hpp"

namespace zorvikmodels {

using platform::allCases;
using platform::description;
using platform::enumFromRawValue;
using platform::enumFromText;
using platform::EnumerationCase;
using platform::HasTextInitialiser;
using platform::ListableEnumeration;
using platform::rawValue;

} // namespace zorvikmodels
