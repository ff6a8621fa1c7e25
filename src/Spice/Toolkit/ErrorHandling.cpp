/*
 * Keeps one process-wide error status and decides what a signalled error does: abort, print, be
 * remembered or be ignored. A caller sets a long message, fills its markers one by one and then
 * signals a short message, which turns the pending text into the current one. Later calls query
 * the status and the messages until reset_c() clears them. The action and device settings steer
 * the signalling and outlive a reset.
 */
#include "Spice/Toolkit/ErrorHandling.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

namespace spice::toolkit {

namespace {

// The pending text is a draft that the setmsg_c() family edits; sigerr_c() promotes it to the long
// message or discards it, and leaves it empty either way.
struct ErrorState {
    std::string action = "ABORT";
    std::string device = "SCREEN";
    bool failed = false;
    std::string shortMessage;
    std::string longMessage;
    std::string pendingLong;
};

// Created on first use, so it is also ready for calls made during static initialisation. Nothing
// here locks it.
ErrorState& state() {
    static ErrorState s;
    return s;
}

std::string upper(std::string_view text) {
    std::string result(text);
    // The cast to unsigned char is needed because toupper() is undefined for negative values other
    // than EOF.
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Leading and trailing blanks are not significant in option texts.
    auto first = result.find_first_not_of(' ');
    auto last = result.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : result.substr(first, last - first + 1);
}

std::string explanation(const std::string& shortMessage) {
    static const std::pair<const char*, const char*> table[] = {
        {"SPICE(NOSUCHFILE)", "The file does not exist."},
        {"SPICE(FILEOPENFAILED)", "The file could not be opened."},
        {"SPICE(KERNELVARNOTFOUND)", "A variable needed from the kernel pool is not there."},
        {"SPICE(INVALIDTIMESTRING)", "A time text could not be read."},
        {"SPICE(NOLEAPSECONDS)", "No leap-second kernel is loaded."},
        {"SPICE(BADLEAPSECONDS)", "The leap-second kernel's values cannot be right."},
    };
    for (const auto& [key, text] : table)
        if (shortMessage == key) return text;
    // A short message outside the table has no explanation and gives an empty text.
    return {};
}

// Only the first occurrence is replaced, so repeated calls with one marker fill its places from
// left to right. A marker that does not occur leaves the text unchanged.
void replaceFirst(std::string& text, std::string_view marker, std::string_view value) {
    auto pos = text.find(marker);
    if (pos != std::string::npos) text.replace(pos, marker.size(), value);
}

// The length counts the terminating zero of a C buffer: a lenout of 6 keeps 5 characters, and 1 or
// less gives an empty text.
std::string truncated(std::string text, int lenout) {
    if (lenout <= 0) return {};
    if (text.size() > static_cast<std::size_t>(lenout - 1)) text.resize(static_cast<std::size_t>(lenout - 1));
    return text;
}

} // namespace

namespace {

// "GET" gives the setting; "SET" replaces it with `value` when `accept` takes it.
template <class Accept>
std::string getOrSet(const char* routine, std::string& setting, std::string_view op, std::string_view value,
                     Accept accept) {
    const std::string o = upper(op);
    if (o == "GET") return setting;
    if (o != "SET") {
        detail::signal("SPICE(INVALIDOPERATION)", fmt::format("{}: the operation \"{}\" is neither GET nor SET.", routine, op));
        return setting;
    }
    // A refused value leaves the setting as it was. A successful SET returns the new value, not
    // the earlier one.
    if (auto accepted = accept(value)) setting = *accepted;
    return setting;
}

} // namespace

std::string erract_c(std::string_view op, std::string_view action) {
    return getOrSet("erract_c", state().action, op, action, [](std::string_view value) -> std::optional<std::string> {
        std::string a = upper(value);
        if (a == "DEFAULT") a = "ABORT";
        if (a == "ABORT" || a == "RETURN" || a == "REPORT" || a == "IGNORE") return a;
        // This error is handled under the action still in force, so a bad name under ABORT ends
        // the program.
        detail::signal("SPICE(INVALIDACTION)", fmt::format("erract_c: \"{}\" is not an error action.", value));
        return std::nullopt;
    });
}

std::string errdev_c(std::string_view op, std::string_view device) {
    return getOrSet("errdev_c", state().device, op, device, [](std::string_view value) -> std::optional<std::string> {
        const std::string d = upper(value);
        // The two keywords are stored in upper case because sigerr_c() compares exactly; other
        // text keeps its case and blanks.
        return (d == "NULL" || d == "SCREEN") ? d : std::string(value);
    });
}

bool failed_c() { return state().failed; }

// True only while an error stands under the action RETURN, whereas failed_c() looks at the error
// alone.
bool return_c() {
    const auto& s = state();
    return s.failed && s.action == "RETURN";
}

std::string getmsg_c(std::string_view option, int lenout) {
    const auto& s = state();
    const std::string o = upper(option);
    if (o == "SHORT") return truncated(s.shortMessage, lenout);
    if (o == "LONG") return truncated(s.longMessage, lenout);
    if (o == "EXPLAIN") return truncated(explanation(s.shortMessage), lenout);
    return {};
}

void reset_c() {
    auto& s = state();
    s.failed = false;
    s.shortMessage.clear();
    s.longMessage.clear();
    s.pendingLong.clear();
}

// Replaces an earlier draft, so it must come before the calls that fill markers.
void setmsg_c(std::string_view message) { state().pendingLong = std::string(message); }

void errch_c(std::string_view marker, std::string_view value) { replaceFirst(state().pendingLong, marker, value); }

void errint_c(std::string_view marker, long long value) {
    replaceFirst(state().pendingLong, marker, std::to_string(value));
}

void errdp_c(std::string_view marker, double value) {
    replaceFirst(state().pendingLong, marker, fmt::format("{}", value));
}

void sigerr_c(std::string_view shortMessage) {
    auto& s = state();
    // Ignored errors leave the status and the earlier messages untouched, but the draft is dropped
    // so that it cannot attach to a later error.
    if (s.action == "IGNORE") {
        s.pendingLong.clear();
        return;
    }
    // Under "RETURN" only the first error of a chain is kept.
    if (!s.failed) {
        s.shortMessage = std::string(shortMessage);
        s.longMessage = s.pendingLong;
    }
    s.pendingLong.clear();
    s.failed = true;
    if (s.device == "SCREEN" && s.action != "RETURN")
        std::fprintf(stderr, "%s\n%s\n", s.shortMessage.c_str(), s.longMessage.c_str());
    if (s.action == "ABORT") std::abort();
    // Under REPORT the status is cleared at once, so each error is stored and printed afresh, and
    // its messages stay readable although failed_c() is false.
    if (s.action == "REPORT") s.failed = false;
}

namespace detail {
// The long text must be set first, since sigerr_c() consumes it. Braces in it are not formatted
// again. Unless the action is ABORT, control returns, so callers need a result to go on with.
void signal(std::string_view shortMessage, std::string longMessage) {
    setmsg_c(longMessage);
    sigerr_c(shortMessage);
}
} // namespace detail

} // namespace spice::toolkit
