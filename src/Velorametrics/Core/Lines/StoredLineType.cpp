#include "Velorametrics/Core/Lines/StoredLineType.hpp"

#include <algorithm>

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

StoredLineTypes::StoredLineTypes(std::vector<platform::UUID> uuids) {
    std::sort(uuids.begin(), uuids.end());
    uuids.erase(std::unique(uuids.begin(), uuids.end()), uuids.end());
    const auto database = chemistry::LineType::appDatabase();
    if (uuids.empty() || !database) return;
    try {
        if (auto found = chemistry::lineTypes(*database, uuids)) {
            types_.reserve(found->size());
            for (auto& type : *found) {
                const auto uuid = type.uuid;
                types_.emplace(uuid, std::move(type));
            }
        }
    } catch (const std::exception&) {
        types_.clear();
    }
}

const chemistry::LineType* StoredLineTypes::find(const std::optional<platform::UUID>& uuid) const {
    if (!uuid) return nullptr;
    const auto found = types_.find(*uuid);
    return found == types_.end() ? nullptr : &found->second;
}

std::string storedFormula(const std::optional<platform::UUID>& uuid) {
    const auto type = storedLineType(uuid);
    return type ? type->formula() : std::string("???");
}

} // namespace velorametrics
