#pragma once

// Type-1 spacecraft clocks from an SCLK kernel in the pool (clock id n = −code):
//   SCLK_DATA_TYPE_n = 1, SCLK01_TIME_SYSTEM_n (1 TDB, 2 TT; default 1),
//   SCLK01_N_FIELDS_n, SCLK01_MODULI_n, SCLK01_OFFSETS_n, SCLK01_OUTPUT_DELIM_n
//   (1 ".", 2 ":", 3 "-", 4 ",", 5 " "), SCLK_PARTITION_START_n, SCLK_PARTITION_END_n (ticks),
//   SCLK01_COEFFICIENTS_n: triples (encoded clock in ticks, parallel time in seconds past
//   J2000, seconds of parallel time per count of the first field).
// A clock text is "[p/]f1<d>f2<d>…", any of . : - , or blank separating the fields; missing
// trailing fields count as zero. Encoded clock values count ticks continuously over the partitions.

#include <string>
#include <string_view>

namespace spice::toolkit {

double scencd_c(int sc, std::string_view sclkch);
std::string scdecd_c(int sc, double sclkdp, int lenout);
double sct2e_c(int sc, double sclkdp);
double scs2e_c(int sc, std::string_view sclkch);
/// Continuous encoded clock of an ephemeris time.
double sce2c_c(int sc, double et);
/// Encoded clock of an ephemeris time, rounded to whole ticks.
double sce2t_c(int sc, double et);
std::string sce2s_c(int sc, double et, int lenout);

} // namespace spice::toolkit
