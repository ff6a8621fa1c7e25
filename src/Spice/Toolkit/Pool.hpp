#pragma once

// The kernel pool: named variables holding a list of numbers or a list of texts, filled from
// text kernels (ldpool_c, lmpool_c) or directly (pdpool_c, pcpool_c). Reads give nothing when
// the variable is missing or of the other type. Every change advances `poolGeneration()`, so
// readers that derive data from the pool (leap seconds, clocks, body names) can cache it.
//
// Like every toolkit routine, these are not thread-safe: callers hold Spice::cspiceLock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spice::toolkit {

/// Loads the variables of a text kernel file. Errors (missing file, syntax, with the line)
/// are signalled; variables assigned before the error stay.
void ldpool_c(const std::string& filename);
/// Loads kernel text held in memory, one entry per line.
void lmpool_c(const std::vector<std::string>& lines);
/// Deletes every variable.
void clpool_c();
/// Deletes one variable (no error when it does not exist).
void dvpool_c(std::string_view name);
void pdpool_c(std::string_view name, const std::vector<double>& values);
void pcpool_c(std::string_view name, const std::vector<std::string>& values);

std::optional<std::vector<double>> gdpool_c(std::string_view name);
std::optional<std::vector<std::string>> gcpool_c(std::string_view name);
/// Numbers rounded to the nearest integer; nothing when one lies outside the 32-bit range.
std::optional<std::vector<int>> gipool_c(std::string_view name);
/// Whether the variable exists, its number of values and its type 'N' or 'C'.
bool dtpool_c(std::string_view name, int& n, char& type);
/// The nth text of a variable, with texts that end in `continuation` joined to the next one
/// (the marker removed); `nth` counts joined texts from 0.
std::optional<std::string> stpool_c(std::string_view name, int nth, std::string_view continuation);

std::uint64_t poolGeneration();

namespace detail {
/// Reads a text kernel whole; signals SPICE(NOSUCHFILE), SPICE(FILEOPENFAILED) or, for a file
/// without a "\begindata" line, SPICE(NODATAMARKER), and gives nothing on failure.
std::optional<std::string> readTextKernelFile(const std::string& filename);
/// Loads parsed kernel text; `source` names it in messages.
void loadKernelText(std::string_view text, std::string_view source);
} // namespace detail

} // namespace spice::toolkit
