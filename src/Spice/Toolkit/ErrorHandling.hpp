#pragma once

// The toolkit's error state. A routine that detects an error records a short message (such as
// "SPICE(NOSUCHFILE)") and a long message, then signals. With the error action "RETURN" the
// state stays set until reset_c(), and every toolkit routine returns at once without doing
// anything while it is set, so the first error of a chain of calls is the one reported.
// With the built-in action "ABORT" a signalled error prints the messages and stops the process.
//
// The state is process-wide and unguarded: callers serialise toolkit calls (Spice::cspiceLock).

#include <string>
#include <string_view>

namespace spice::toolkit {

/// "GET" returns the current action; "SET" sets it to one of "ABORT", "RETURN", "REPORT",
/// "IGNORE" or "DEFAULT" (case-insensitive). An unknown operation or action is an error.
std::string erract_c(std::string_view op, std::string_view action);
/// "GET" returns the error device; "SET" sets it ("SCREEN", "NULL" or a file name).
std::string errdev_c(std::string_view op, std::string_view device);

/// True while an error is signalled and not yet reset.
bool failed_c();
/// "SHORT", "LONG" or "EXPLAIN" message of the current error, truncated to lenout − 1 bytes.
std::string getmsg_c(std::string_view option, int lenout);
/// Clears the error state.
void reset_c();
/// True when a routine should return at once: an error is signalled under "RETURN".
bool return_c();

/// Sets the long message of the next error; "#" markers are filled by errch_c/errint_c/errdp_c.
void setmsg_c(std::string_view message);
void errch_c(std::string_view marker, std::string_view value);
void errint_c(std::string_view marker, long long value);
void errdp_c(std::string_view marker, double value);
/// Signals an error with its short message.
void sigerr_c(std::string_view shortMessage);

namespace detail {
/// setmsg_c + sigerr_c in one call, for messages already complete.
void signal(std::string_view shortMessage, std::string longMessage);
} // namespace detail

} // namespace spice::toolkit
