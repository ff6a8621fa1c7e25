#pragma once

// Collects what one logger (subsystem and category) writes while a test runs, by adding a
// ring-buffer sink to the spdlog logger behind platform::Logger.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "Platform/Foundation/Logger.hpp"

namespace testsupport {

class LogCapture {
public:
    /// `level`, when given, is the logger's level while the capture lives (debug to see everything).
    LogCapture(const std::string& subsystem, const std::string& category,
               std::optional<spdlog::level::level_enum> level = std::nullopt)
        : logger(std::make_shared<platform::Logger>(subsystem, category)),
          sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096)),
          target_(spdlog::get(subsystem + ":" + category)), previousLevel_(target_->level()) {
        sink_->set_pattern("%l|%v");
        if (level) target_->set_level(*level);
        target_->sinks().push_back(sink_);
    }
    ~LogCapture() {
        std::erase(target_->sinks(), sink_);
        target_->set_level(previousLevel_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The messages written so far, without level or time stamp.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : sink_->last_raw()) out.emplace_back(m.payload.begin(), m.payload.end());
        return out;
    }

    /// The records written so far, as "level|message".
    std::vector<std::string> entries() const {
        auto all = sink_->last_formatted();
        for (auto& entry : all)
            if (!entry.empty() && entry.back() == '\n') entry.pop_back();
        return all;
    }

    /// How often the record "level|message" was written.
    std::size_t count(const std::string& entry) const {
        const auto all = entries();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), entry));
    }

    /// The records since the last call, as "level|message".
    std::vector<std::string> take() {
        const auto all = entries();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

    /// The logger to hand to the code under test.
    std::shared_ptr<platform::Logger> logger;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> target_;
    spdlog::level::level_enum previousLevel_;
    std::size_t seen_ = 0;
};

} // namespace testsupport
