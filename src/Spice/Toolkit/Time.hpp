#pragma once

// Time scales from the leap-second kernel in the pool: DELTET/DELTA_AT (pairs of TAI − UTC and
// the UTC date from which it holds), DELTET/DELTA_T_A (TT − TAI), DELTET/K, DELTET/EB and
// DELTET/M (the periodic term TDB − TT = K sin E with E = M + EB sin M, M = M0 + M1·t, t in TT
// seconds past J2000). Ephemeris time is TDB seconds past J2000. Before the first entry of the
// list its first TAI − UTC holds. Every conversion fails with SPICE(BADLEAPSECONDS), naming the
// variable, while one of them is text, has the wrong number of values, lies outside its physical
// range or is missing beside the others, or while the list is out of order.

#include <string>
#include <string_view>

namespace spice::toolkit {

double j2000_c();
double spd_c();
double pi_c();

/// A UTC text (any form of TimeParsing.hpp) to ephemeris time.
double utc2et_c(std::string_view utcstr);
/// Ephemeris time to a UTC text. Formats: "C" (1986 APR 12 16:31:09.814), "D" (1986-102 //
/// 16:31:09.814), "J" (JD 2446533.1883080), "ISOC" (1986-04-12T16:31:09.814), "ISOD"
/// (1986-102T16:31:09.814); `prec` decimals of the seconds (of the day for "J"), 0 to 14. A year
/// before 1 A.D. is written with its era ("1351 B.C. JUL 09 12:00:00.000"), which utc2et_c reads.
std::string et2utc_c(double et, std::string_view format, int prec, int lenout);

/// Conversions between the uniform scales "TAI", "TDT" (TT), "TDB" and "ET" (= TDB), in
/// seconds past J2000; "JDTDB", "JDTDT", "JED" as Julian days.
double unitim_c(double epoch, std::string_view insys, std::string_view outsys);

} // namespace spice::toolkit
