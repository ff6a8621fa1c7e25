#pragma once

// Body names and codes, body constants and the vector and coordinate routines.
// Names are matched without regard to case, with leading and trailing blanks ignored and runs
// of blanks counting as one. Kernel assignments NAIF_BODY_NAME/NAIF_BODY_CODE (parallel lists)
// add names and take precedence over the built-in table; later assignments win.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spice::toolkit {

std::optional<int> bodn2c_c(std::string_view name);
/// A body name, or a code written in decimal.
std::optional<int> bods2c_c(std::string_view name);
/// The preferred name of a code, cut to lenout − 1 characters.
std::optional<std::string> bodc2n_c(int code, int lenout);
/// The values of the kernel variable BODY<bodyid>_<item>; more than `maxn` is an error.
std::vector<double> bodvcd_c(int bodyid, std::string_view item, int maxn);

/// The name with blanks compressed and letters in upper case.
std::string normalizeBodyName(std::string_view name);

using Vec3 = std::array<double, 3>;
double vnorm_c(const Vec3& v);
/// Unit vector and magnitude; the zero vector gives the zero vector.
void unorm_c(const Vec3& v, Vec3& vout, double& vmag);
Vec3 vcrss_c(const Vec3& a, const Vec3& b);
Vec3 ucrss_c(const Vec3& a, const Vec3& b);
/// Angle between two vectors in radians (0 when either is zero).
double vsep_c(const Vec3& a, const Vec3& b);
void reclat_c(const Vec3& rectan, double& radius, double& longitude, double& latitude);
void recrad_c(const Vec3& rectan, double& range, double& ra, double& dec);
Vec3 latrec_c(double radius, double longitude, double latitude);
/// Geodetic longitude, latitude and altitude on a spheroid of equatorial radius re and flattening f.
void recgeo_c(const Vec3& rectan, double re, double f, double& lon, double& lat, double& alt);
/// Planetographic coordinates: longitude 0…2π, positive west for bodies rotating prograde
/// (east for the Earth, the Moon and the Sun, and where BODY<code>_PGR_POSITIVE_LON says so).
void recpgr_c(std::string_view body, const Vec3& rectan, double re, double f, double& lon, double& lat, double& alt);

} // namespace spice::toolkit
