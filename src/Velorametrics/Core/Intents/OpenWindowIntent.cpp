/*
 * Maps a window type to its window identifier by way of the registered window kinds.
 */
#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"

#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"

namespace velorametrics {

std::optional<AppWindows> appWindow(WindowType type) noexcept {
    // The kind's key doubles as the identifier's raw value.
    const WindowKind* kind = WindowKindRegistry::shared().kind(type);
    return kind ? appWindowsFromRawValue(kind->key) : std::nullopt;
}

} // namespace velorametrics
