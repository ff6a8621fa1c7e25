#include "Velorametrics/Core/Intents/OpenWindowIntent.hpp"

#include "Velorametrics/Core/Intents/WindowKindRegistry.hpp"

namespace velorametrics {

std::string_view label(WindowType type) noexcept {
    const WindowKind* kind = WindowKindRegistry::shared().kind(type);
    return kind ? std::string_view(kind->buttonTitle) : std::string_view();
}

AppWindows appWindow(WindowType type) noexcept {
    const WindowKind* kind = WindowKindRegistry::shared().kind(type);
    return kind ? appWindowsFromRawValue(kind->key).value_or(AppWindows::aboutView) : AppWindows::aboutView;
}

} // namespace velorametrics
