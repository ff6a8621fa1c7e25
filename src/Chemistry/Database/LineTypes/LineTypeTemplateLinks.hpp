#pragma once

// What deleting and merging line types needs of the spectrum template tables: the template
// types that refer to a line type and the templates that list those template types. Defined
// beside the template tables; each function runs on the connection it is given (inside the
// caller's savepoint) and fails only with ReferenceDatabaseError.

#include <map>
#include <vector>

#include "Platform/Foundation/UUID.hpp"
#include "ReferenceDatabase/Statement.hpp"

namespace chemistry {

struct LineTypeTemplateLinks {
    using Connection = referencedatabase::Connection;
    using UUIDs = std::vector<platform::UUID>;
    /// Whether the database holds the template tables; without them the line type passes leave
    /// templates alone.
    static bool templateTablesExist(Connection&);
    /// Template UUID → its template type UUIDs in stored order; rows without a readable UUID
    /// or without a list are left out.
    static std::map<platform::UUID, UUIDs> templateTypeUUIDsByTemplate(Connection&);
    /// Replaces one template's list, raising its revision; false without its row.
    static bool updateTemplateTypeUUIDs(const UUIDs& templateTypes, const platform::UUID& spectrumTemplate,
                                        Connection&);
    /// The template types that refer to the line type, in table order.
    static UUIDs templateTypesReferringTo(const platform::UUID& lineType, Connection&);
    /// Deletes the template types' rows, in list order.
    static void deleteTemplateTypes(const UUIDs& templateTypes, Connection&);
    /// Points the template type at another line type; false without its row.
    static bool setLineType(const platform::UUID& lineType, const platform::UUID& templateType, Connection&);
};

} // namespace chemistry
