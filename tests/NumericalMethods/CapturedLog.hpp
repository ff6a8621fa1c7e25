#pragma once

#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "Platform/Logger.hpp"

/// Collects what one subsystem/category log writes while the object lives.
class CapturedLog {
public:
    CapturedLog(const std::string& subsystem, const std::string& category)
        : probe_(subsystem, category), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        logger_ = spdlog::get(subsystem + ":" + category);
        logger_->sinks().push_back(sink_);
    }
    ~CapturedLog() {
        auto& sinks = logger_->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    /// The messages written so far, without time stamps.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : sink_->last_raw())
            out.emplace_back(m.payload.begin(), m.payload.end());
        return out;
    }

private:
    platform::Logger probe_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
    std::shared_ptr<spdlog::logger> logger_;
};
