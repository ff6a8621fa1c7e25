/*
 * Builds the texts by which the toolkit is told a body's shape or a limb or terminator method. The
 * forms that use DSK data share one helper for the optional surface list, and the terminator
 * method takes a body shape's text as its last part.
 */
#include "Spice/SpiceOptions.hpp"

#include <cctype>

namespace spice {

namespace {
std::string withSurfaces(std::string base, const std::string& surfaces) {
    // Surfaces "1, 2" turn "DSK/UNPRIORITIZED" into "DSK/UNPRIORITIZED/SURFACES = 1, 2"; an empty
    // list adds no clause at all.
    if (!surfaces.empty()) base += "/SURFACES = " + surfaces;
    return base;
}
std::string lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, hence the step through
    // unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

std::string SpiceBodyShape::description() const {
    if (auto* d = std::get_if<Dsk>(&value_)) return withSurfaces("DSK/UNPRIORITIZED", d->surfaces);
    if (std::holds_alternative<Ellipsoid>(value_)) return "ELLIPSOID";
    return "POINT";
}

std::string SpiceLimbptMethod::spiceText() const {
    switch (kind_) {
    case Kind::tangent: return withSurfaces("TANGENT/DSK/UNPRIORITIZED", surfaces_);
    case Kind::guided: return withSurfaces("GUIDED/DSK/UNPRIORITIZED", surfaces_);
    case Kind::tangentEllipsoid: return "TANGENT/ELLIPSOID";
    case Kind::guidedEllipsoid: return "GUIDED/ELLIPSOID";
    }
    return {};
}

// Umbral, tangent and an ellipsoid give "umbral/tangent/ELLIPSOID": the shape's part keeps its
// capitals.
std::string SpiceTermptMethod::description() const {
    // The case names are the keywords in lower case.
    return lower(spice::spiceText(shadow)) + "/" + lower(spice::spiceText(curveType)) + "/" + bodyShape.description();
}

} // namespace spice
