#pragma once

// Chebyshev records shared by SPK types 2 and 3 and binary PCK type 2: equal-length records
// (midpoint, radius, then the coefficients of each component) followed by the directory
// INIT, INTLEN, RSIZE, N.

#include <cstdint>
#include <string_view>

namespace spice::toolkit::daf {
class DafFile;
}

namespace spice::toolkit::spk {

/// Evaluates `components` Chebyshev series of the array [begin, end] at et into `values`; the
/// rates (per second) go into `rates`: the derivatives of the series, or, when `withRates`
/// (SPK type 3), the following `components` series. Throws daf::DafError for a corrupt array (a
/// record whose midpoint or radius is not the one its directory gives among them) and for a time
/// that lies outside the interval of the record it falls in; `segment`, the name of the segment
/// that holds the array, names it in the message.
void evaluateChebyshev(const daf::DafFile& file, std::int64_t begin, std::int64_t end, int components, bool withRates,
                       double et, double* values, double* rates, std::string_view segment = {});

} // namespace spice::toolkit::spk
