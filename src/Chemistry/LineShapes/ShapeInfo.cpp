#include "Chemistry/LineShapes/ShapeInfo.hpp"

#include "Platform/Archiving/KeyedArchive.hpp"

namespace chemistry {

void ShapeInfo::registerArchiveClass() {
    static const bool registered = [] {
        platform::KeyedUnarchiver::registerClass<ShapeInfo>(archiveClassNameText);
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool archiveClassRegistered = (ShapeInfo::registerArchiveClass(), true);
}

ShapeInfo::ShapeInfo() : numericalmethods::ParameterInfo() { registerArchiveClass(); }

std::shared_ptr<numericalmethods::ParameterInfo> ShapeInfo::makeCopy() const {
    auto result = std::make_shared<ShapeInfo>();
    result->copy(*this);
    return result;
}

} // namespace chemistry
