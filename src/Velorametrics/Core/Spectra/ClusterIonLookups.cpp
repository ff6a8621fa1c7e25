#include "Velorametrics/Core/Spectra/ClusterIonLookups.hpp"

#include <exception>

namespace velorametrics {

const chemistry::LineType* ClusterIonLookups::find(const platform::UUID& id) {
    if (const auto found = types_.find(id); found != types_.end()) return &found->second;
    // What the database lacks is not kept here: the resolution answers it from its list.
    std::shared_ptr<const chemistry::LineType> stored;
    try {
        stored = resolution_.storedType(id);
    } catch (const std::exception&) {
        // A failing look-up gives no line type.
    }
    if (!stored) return nullptr;
    return &types_.emplace(id, *stored).first->second;
}

void ClusterIonLookups::written(const chemistry::LineType& type) { types_.insert_or_assign(type.uuid, type); }

} // namespace velorametrics
