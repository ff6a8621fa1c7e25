/*
 * Converts colour components from an ICC profile's colour space to sRGB with Little CMS, and
 * builds two profiles in memory for colour spaces that come without one. The built profiles are
 * returned as bytes, the same form that the conversion takes as input. Library handles sit in
 * unique pointers, so each early return releases them; tone curves are freed by hand.
 */
#include "Support/ColorProfiles.hpp"

#include <limits>
#include <memory>

#include <lcms2.h>

namespace support::colorprofiles {

namespace {

struct ProfileCloser {
    void operator()(void* profile) const noexcept { cmsCloseProfile(profile); }
};
struct TransformDeleter {
    void operator()(void* transform) const noexcept { cmsDeleteTransform(transform); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

platform::Data saved(const Profile& profile) {
    // The first call has no buffer and only reports the size, the second fills the buffer. A null
    // profile or a failed call gives empty data.
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size)) return {};
    platform::Data bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size)) return {};
    bytes.resize(size);
    return bytes;
}

// The sRGB tone curve as an ICC parametric curve of type 4.
Profile rgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries) {
    // The order is exponent, slope, offset, linear slope and threshold. An input of 0.5 lies above
    // the threshold and gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
    const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    if (!curve) return nullptr;
    cmsToneCurve* curves[3] = {curve, curve, curve};
    Profile profile(cmsCreateRGBProfile(&white, &primaries, curves));
    // The profile keeps its own copies of the curve, so the one built here is freed whether or not
    // the profile was created.
    cmsFreeToneCurve(curve);
    return profile;
}

} // namespace

std::optional<std::array<double, 3>> convertToSRGB(const platform::Data& iccProfile,
                                                   const std::vector<double>& components) {
    // The library takes a 32-bit length; a larger size would be cut by the cast below.
    if (iccProfile.empty() || iccProfile.size() > std::numeric_limits<cmsUInt32Number>::max()) return std::nullopt;
    Profile input(cmsOpenProfileFromMem(iccProfile.data(), static_cast<cmsUInt32Number>(iccProfile.size())));
    if (!input) return std::nullopt;
    cmsUInt32Number inputFormat = 0;
    switch (cmsGetColorSpace(input.get())) {
    case cmsSigRgbData:
        // The transform reads as many doubles as the format names, so a shorter vector would be
        // read past its end.
        if (components.size() != 3) return std::nullopt;
        inputFormat = TYPE_RGB_DBL;
        break;
    case cmsSigGrayData:
        if (components.size() != 1) return std::nullopt;
        inputFormat = TYPE_GRAY_DBL;
        break;
    default: return std::nullopt;
    }
    Profile output(cmsCreate_sRGBProfile());
    if (!output) return std::nullopt;
    // Floating-point formats keep the matrix-shaper path unbounded (no clamping to 0...1).
    Transform transform(cmsCreateTransform(input.get(), inputFormat, output.get(), TYPE_RGB_DBL,
                                           INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE));
    if (!transform) return std::nullopt;
    std::array<double, 3> out{};
    // The last argument counts pixels, not components: one colour goes in and three doubles come
    // out.
    cmsDoTransform(transform.get(), components.data(), out.data(), 1);
    return out;
}

const platform::Data& displayP3Profile() {
    // Built on the first call and kept, so the reference stays valid. A failed build is kept too,
    // as empty data, for which convertToSRGB() gives nothing.
    static const platform::Data profile = [] {
        const cmsCIExyY d65{0.3127, 0.3290, 1.0};
        const cmsCIExyYTRIPLE p3{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
        return saved(rgbProfile(d65, p3));
    }();
    return profile;
}

const platform::Data& gamma22GrayProfile() {
    static const platform::Data profile = [] {
        cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
        if (!curve) return platform::Data{};
        // D50 is the white of the ICC connection space, so the grey axis needs no adaptation.
        Profile gray(cmsCreateGrayProfile(cmsD50_xyY(), curve));
        cmsFreeToneCurve(curve);
        return saved(gray);
    }();
    return profile;
}

} // namespace support::colorprofiles
