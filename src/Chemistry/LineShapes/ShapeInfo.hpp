#pragma once

#include <memory>
#include <string>
#include <vector>

#include "NumericalMethods/Fitting/ParameterInfo.hpp"

namespace chemistry {

/// The parameter description of line-shape fits: a `ParameterInfo` with no field of its
/// own, whose copies, decoded forms and archives stay of this class (its archive class is
/// registered by chemistry::registerArchiveClasses()).
class ShapeInfo : public numericalmethods::ParameterInfo {
public:
    /// The class name in keyed archives.
    static constexpr const char* archiveClassNameText = "_TtC9Chemistry9ShapeInfo";

    ShapeInfo();
    using numericalmethods::ParameterInfo::ParameterInfo;

    std::string archiveClassName() const override { return archiveClassNameText; }
    std::vector<std::string> archiveClassHierarchy() const override {
        return {archiveClassNameText, numericalmethods::ParameterInfo::archiveClassNameText, "NSObject"};
    }
    /// A new `ShapeInfo` with every field of this one.
    std::shared_ptr<numericalmethods::ParameterInfo> makeCopy() const override;
};

} // namespace chemistry
