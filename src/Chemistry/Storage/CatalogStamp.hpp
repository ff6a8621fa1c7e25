#pragma once

// What the stamping of a line type reads of the catalogs it came through: their names and
// identifiers. The catalog classes hand these two texts over.

#include <functional>
#include <map>
#include <string>

#include "Chemistry/Concurrency/Synchronized.hpp"
#include "Chemistry/LineTypes/LineType.hpp"
#include "Platform/Foundation/UUID.hpp"

namespace chemistry {

struct CatalogLabel {
    std::string name;
    std::string identifier;
};

/// A copy of the line type whose provenance is now, build 1, the library and the template (or
/// target) catalog alone.
LineType stampedLineType(const LineType& lineType, const CatalogLabel& library, const CatalogLabel& owner);

/// A process-wide dictionary of stamped line types by UUID, behind the global lock.
class StampedLineTypes {
public:
    std::map<platform::UUID, LineType> get() const { return box_.get(); }
    void set(std::map<platform::UUID, LineType> lineTypes) { box_.set(std::move(lineTypes)); }
    void modify(const std::function<void(std::map<platform::UUID, LineType>&)>& change) { box_.modify(change); }
    /// Stamps the line type and enters the copy under its UUID, replacing an earlier entry.
    LineType registerLineType(const LineType& lineType, const CatalogLabel& library, const CatalogLabel& owner) {
        auto stamped = stampedLineType(lineType, library, owner);
        box_.modify([&](auto& types) { types.insert_or_assign(stamped.uuid, stamped); });
        return stamped;
    }

private:
    GlobalLockBox<std::map<platform::UUID, LineType>> box_;
};

} // namespace chemistry
