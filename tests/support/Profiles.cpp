/*
 * Builds ICC profiles with lcms and returns them as bytes, releasing the lcms handles passed along
 * the way.
 */
#include "support/Profiles.h"

namespace cartelio::testing {

QByteArray SavedProfile(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    // With a null buffer lcms only reports the size needed; the second call fills the buffer.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

QByteArray RgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve)
{
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // One curve serves all three channels, so it is freed once; the profile holds its own copies.
    cmsFreeToneCurve(curve);
    return SavedProfile(profile);
}

QByteArray AdobeRgbProfile()
{
    return RgbProfile({0.3127, 0.3290, 1.0}, {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}},
                      cmsBuildGamma(nullptr, 563.0 / 256.0));
}

} // namespace cartelio::testing
