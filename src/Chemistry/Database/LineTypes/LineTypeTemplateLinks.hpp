#pragma once

// What deleting and merging line types needs of the spectrum template tables: the template
// types that refer to a line type and the templates that list those template types. The template
// tables install these hooks; with none installed the line type passes leave templates alone.
// Each hook runs on the connection it is given (inside the caller's savepoint) and fails only
// with ReferenceDatabaseError.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry {

struct LineTypeTemplateLinks {
    using Connection = referencedatabase::Connection;
    using UUIDs = std::vector<platform::UUID>;
    /// Template UUID → its template type UUIDs in stored order; rows without a readable UUID
    /// or without a list are left out.
    std::function<std::map<platform::UUID, UUIDs>(Connection&)> templateTypeUUIDsByTemplate;
    /// Replaces one template's list, raising its revision; false without its row.
    std::function<bool(const UUIDs& templateTypes, const platform::UUID& spectrumTemplate, Connection&)>
        updateTemplateTypeUUIDs;
    /// The template types that refer to the line type, in table order.
    std::function<UUIDs(const platform::UUID& lineType, Connection&)> templateTypesReferringTo;
    /// Deletes the template types' rows, in list order.
    std::function<void(const UUIDs& templateTypes, Connection&)> deleteTemplateTypes;
    /// Points the template type at another line type; false without its row.
    std::function<bool(const platform::UUID& lineType, const platform::UUID& templateType, Connection&)> setLineType;
};

/// Installs (or with none removes) the hooks; safe from any thread.
void setLineTypeTemplateLinks(std::optional<LineTypeTemplateLinks> links);
/// A copy of the installed hooks; none when none are installed.
std::optional<LineTypeTemplateLinks> lineTypeTemplateLinks();

} // namespace chemistry
