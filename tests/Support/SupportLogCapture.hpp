#pragma once

// Collects the records that a logger of module Support receives while a test runs.

#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "Platform/Logger.hpp"

namespace supporttests {

class LogCapture {
public:
    explicit LogCapture(const std::string& category)
        : logger(std::make_shared<platform::Logger>("Support", category)),
          sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)), target_(spdlog::get("Support:" + category)) {
        sink_->set_pattern("%l|%v");
        target_->sinks().push_back(sink_);
    }
    ~LogCapture() { std::erase(target_->sinks(), sink_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The records since the last call, as "level|message".
    std::vector<std::string> take() {
        const auto all = sink_->last_formatted();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        for (auto& entry : fresh)
            if (!entry.empty() && entry.back() == '\n') entry.pop_back();
        return fresh;
    }

    /// The logger to hand to the code under test.
    std::shared_ptr<platform::Logger> logger;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> target_;
    std::size_t seen_ = 0;
};

} // namespace supporttests
