/*
 * Makes a copy of a line type that carries fresh provenance.
 */
#include "Chemistry/Storage/CatalogStamp.hpp"

namespace chemistry {

LineType stampedLineType(const LineType& lineType, const CatalogLabel& library, const CatalogLabel& owner) {
    LineType copy = lineType;
    // Replaces the whole info, so earlier entries do not carry over.
    copy.info = LineTypeInfo{platform::Date::now(), 1, {library.name}, {library.identifier}, {owner.name},
                             {owner.identifier}};
    return copy;
}

} // namespace chemistry
