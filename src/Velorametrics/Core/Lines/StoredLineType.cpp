#include "Velorametrics/Core/Lines/StoredLineType.hpp"

#include <vector>

#include "Chemistry/Database/LineTypes/ReferenceDatabaseLineTypes.hpp"

namespace velorametrics {

std::optional<chemistry::LineType> storedLineType(const std::optional<platform::UUID>& uuid) {
    if (!uuid) return std::nullopt;
    try {
        return chemistry::LineType::fromReferenceDatabase(uuid);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string storedFormula(const std::optional<platform::UUID>& uuid) {
    const auto type = storedLineType(uuid);
    return type ? type->formula() : std::string("???");
}

std::map<platform::UUID, std::optional<chemistry::LineType>> storedLineTypes(const std::set<platform::UUID>& uuids) {
    std::map<platform::UUID, std::optional<chemistry::LineType>> types;
    for (const auto& uuid : uuids) types.emplace_hint(types.end(), uuid, std::nullopt);
    const auto database = chemistry::LineType::appDatabase();
    if (types.empty() || !database) return types;
    try {
        if (const auto found = chemistry::lineTypes(*database, std::vector<platform::UUID>(uuids.begin(), uuids.end())))
            for (const auto& type : *found)
                if (const auto it = types.find(type.uuid); it != types.end()) it->second = type;
    } catch (const std::exception&) {
        return {};
    }
    return types;
}

} // namespace velorametrics
