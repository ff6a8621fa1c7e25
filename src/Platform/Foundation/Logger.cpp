#include "Platform/Foundation/Logger.hpp"

#include <mutex>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "Platform/Foundation/ControlCharacters.hpp"

namespace platform {

namespace {

// All loggers share one sink on standard error; the subsystem and category
// go into the logger name so every line says where it came from.
std::shared_ptr<spdlog::logger> sharedLogger(const std::string& name) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (auto existing = spdlog::get(name)) return existing;
    auto logger = spdlog::stderr_color_mt(name);
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%n] %^%l%$: %v");
    logger->set_level(spdlog::level::info);
    return logger;
}

} // namespace

Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)),
      sink_(sharedLogger(subsystem_ + ":" + category_)) {}

bool Logger::isEnabled(Level level) const {
    switch (level) {
    case Level::debug: return sink_->should_log(spdlog::level::debug);
    case Level::info:
    case Level::notice: return sink_->should_log(spdlog::level::info);
    case Level::warning: return sink_->should_log(spdlog::level::warn);
    case Level::error: return sink_->should_log(spdlog::level::err);
    case Level::fault: return sink_->should_log(spdlog::level::critical);
    }
    return true;
}

// Messages carry names and identifiers from files and the network: escaped here, once, for all.
void Logger::debug(std::string_view message) const { sink_->debug(escapeControlCharacters(message)); }
void Logger::info(std::string_view message) const { sink_->info(escapeControlCharacters(message)); }
void Logger::notice(std::string_view message) const { sink_->info(escapeControlCharacters(message)); }
void Logger::warning(std::string_view message) const { sink_->warn(escapeControlCharacters(message)); }
void Logger::error(std::string_view message) const { sink_->error(escapeControlCharacters(message)); }
void Logger::fault(std::string_view message) const { sink_->critical(escapeControlCharacters(message)); }

} // namespace platform
