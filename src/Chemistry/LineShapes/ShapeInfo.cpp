/*
 * Copies a shape description by default-constructing a `ShapeInfo` and letting `copy` fill it from
 * the source.
 */
#include "Chemistry/LineShapes/ShapeInfo.hpp"

namespace chemistry {

ShapeInfo::ShapeInfo() : numericalmethods::ParameterInfo() {}

std::shared_ptr<numericalmethods::ParameterInfo> ShapeInfo::makeCopy() const {
    auto result = std::make_shared<ShapeInfo>();
    result->copy(*this);
    return result;
}

} // namespace chemistry
