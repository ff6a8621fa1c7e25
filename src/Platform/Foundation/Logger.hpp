#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace spdlog { class logger; }

namespace platform {

/// The unified-log facade: one logger per subsystem and category.
/// Messages carry values explicitly; never pass secrets (passwords, tokens) to it.
class Logger {
public:
    Logger(std::string subsystem, std::string category);

    const std::string& subsystem() const noexcept { return subsystem_; }
    const std::string& category() const noexcept { return category_; }

    /// The levels of the entries, "notice" being the platform's default level.
    enum class Level { debug, info, notice, warning, error, fault };
    /// Whether entries of this level are written; formatted entries are only formatted then.
    bool isEnabled(Level level) const;

    void debug(std::string_view message) const;
    void info(std::string_view message) const;
    /// The platform's "default" level (notice).
    void notice(std::string_view message) const;
    void warning(std::string_view message) const;
    void error(std::string_view message) const;
    void fault(std::string_view message) const;

    template <typename... Args> void debug(fmt::format_string<Args...> f, Args&&... a) const {
        if (isEnabled(Level::debug)) debug(std::string_view(fmt::format(f, std::forward<Args>(a)...)));
    }
    template <typename... Args> void info(fmt::format_string<Args...> f, Args&&... a) const {
        if (isEnabled(Level::info)) info(std::string_view(fmt::format(f, std::forward<Args>(a)...)));
    }
    template <typename... Args> void notice(fmt::format_string<Args...> f, Args&&... a) const {
        if (isEnabled(Level::notice)) notice(std::string_view(fmt::format(f, std::forward<Args>(a)...)));
    }
    template <typename... Args> void warning(fmt::format_string<Args...> f, Args&&... a) const {
        if (isEnabled(Level::warning)) warning(std::string_view(fmt::format(f, std::forward<Args>(a)...)));
    }
    template <typename... Args> void error(fmt::format_string<Args...> f, Args&&... a) const {
        if (isEnabled(Level::error)) error(std::string_view(fmt::format(f, std::forward<Args>(a)...)));
    }
    template <typename... Args> void fault(fmt::format_string<Args...> f, Args&&... a) const {
        if (isEnabled(Level::fault)) fault(std::string_view(fmt::format(f, std::forward<Args>(a)...)));
    }

private:
    std::string subsystem_;
    std::string category_;
    std::shared_ptr<spdlog::logger> sink_;
};

} // namespace platform
