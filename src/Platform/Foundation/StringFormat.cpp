/*
 * Formats through `vsnprintf` while the calling thread is switched to the C locale, so the decimal
 * point is a dot whatever the process locale is. Formats given at run time are first scanned by
 * `formatFloatingValue`, because `printf` cannot check that its arguments match the format.
 */
#include "Platform/Foundation/StringFormat.hpp"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <vector>

namespace platform {

namespace {

locale_t cLocale() {
    // Created once and kept for the life of the process. If creation fails it is null, and the
    // scope then leaves the thread's locale alone.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

/// Switches the calling thread to the C locale for the lifetime of the guard.
class CLocaleScope {
public:
    CLocaleScope() : previous_(cLocale() ? uselocale(cLocale()) : static_cast<locale_t>(nullptr)) {}
    ~CLocaleScope() {
        if (previous_) uselocale(previous_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

std::string vformat(const char* format, va_list args) {
    CLocaleScope scope;
    va_list copy;
    // The first `vsnprintf` uses up its argument list, so it gets a copy and `args` stays fresh
    // for a second pass.
    va_copy(copy, args);
    char small[128];
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return {};
    // `needed` leaves out the terminating NUL: 127 characters fit in `small`, while 128 need the
    // heap buffer of 129.
    if (static_cast<std::size_t>(needed) < sizeof small) return std::string(small, static_cast<std::size_t>(needed));
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

} // namespace

std::string stringWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = vformat(format, args);
    va_end(args);
    return result;
}

std::optional<std::string> formatFloatingValue(std::string_view format, double value) {
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '\0') return std::nullopt;
        if (format[i] != '%') continue;
        ++i;
        if (i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::strchr("-+ #0", format[i])) ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        }
        if (i < format.size() && format[i] == 'l') ++i; // "%lf" is the same conversion
        // Refuses "%d", "%s", "%*f" and "%Lf", which would read an argument other than the one
        // `double` passed.
        if (i >= format.size() || !std::strchr("fFeEgGaA", format[i])) return std::nullopt;
        ++conversions;
    }
    // "%.1f %%" counts one conversion and passes; "%f %f" would read a second value that was not
    // given.
    if (conversions != 1) return std::nullopt;
    // A `string_view` need not end in NUL, which `printf` requires.
    const std::string owned(format);
    return stringWithFormat(owned.c_str(), value);
}

} // namespace platform
