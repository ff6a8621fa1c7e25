#pragma once

#include "Platform/Foundation/Logger.hpp"

namespace smilesdrawer {

/// The drawer model's log (category "DrawerModel").
const platform::Logger& drawerLog();

} // namespace smilesdrawer
