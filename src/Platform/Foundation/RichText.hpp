#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/PlatformColor.hpp"

namespace platform {

/// Font weights on the platform's scale (regular is 0).
namespace FontWeight {
inline constexpr double ultraLight = -0.8;
inline constexpr double thin = -0.6;
inline constexpr double light = -0.4;
inline constexpr double regular = 0.0;
inline constexpr double medium = 0.23;
inline constexpr double semibold = 0.3;
inline constexpr double bold = 0.4;
inline constexpr double heavy = 0.56;
inline constexpr double black = 0.62;
} // namespace FontWeight

/// One run of rich text: text drawn in the system font of a size and weight, shifted by a
/// baseline offset (positive raises), in a colour.
struct RichTextRun {
    std::string text;
    double fontSize = 0.0;
    double fontWeight = FontWeight::regular;
    double baselineOffset = 0.0;
    PlatformColor color;
    bool operator==(const RichTextRun&) const = default;
};

/// Text made of runs; the user interface draws it.
class RichText {
public:
    RichText() = default;
    explicit RichText(RichTextRun run) {
        if (!run.text.empty()) runs_.push_back(std::move(run));
    }

    const std::vector<RichTextRun>& runs() const noexcept { return runs_; }
    bool empty() const noexcept { return runs_.empty(); }

    /// The plain text of all runs.
    std::string string() const {
        std::string text;
        for (const auto& run : runs_) text += run.text;
        return text;
    }

    RichText& append(const RichText& other) {
        runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
        return *this;
    }
    RichText& append(RichTextRun run) {
        if (!run.text.empty()) runs_.push_back(std::move(run));
        return *this;
    }

    bool operator==(const RichText&) const = default;

private:
    std::vector<RichTextRun> runs_;
};

} // namespace platform
