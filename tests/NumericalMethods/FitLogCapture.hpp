#pragma once

// Collects the entries that a numerics log category writes while a test runs.

#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "Platform/Logger.hpp"

namespace fittests {

class LogCapture {
public:
    explicit LogCapture(const std::string& category)
        : logger_("NumericalMethods", category), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)) {
        target_ = spdlog::get("NumericalMethods:" + category);
        sink_->set_pattern("%l|%v");
        previousLevel_ = target_->level();
        target_->set_level(spdlog::level::debug);
        target_->sinks().push_back(sink_);
    }
    ~LogCapture() {
        auto& sinks = target_->sinks();
        std::erase(sinks, sink_);
        target_->set_level(previousLevel_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Entries as "level|message", for example "error|Model has no free parameters".
    std::vector<std::string> entries() const { return sink_->last_formatted(); }

    std::size_t count(const std::string& entry) const {
        std::size_t n = 0;
        for (const auto& line : entries())
            if (line == entry || line == entry + "\n") ++n;
        return n;
    }

private:
    platform::Logger logger_;
    std::shared_ptr<spdlog::logger> target_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    spdlog::level::level_enum previousLevel_ = spdlog::level::info;
};

} // namespace fittests
