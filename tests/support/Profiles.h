#pragma once

#include <QByteArray>
#include <lcms2.h>

namespace cartelio::testing {

// `profile` saved as an ICC profile's bytes; the profile is closed.
QByteArray SavedProfile(cmsHPROFILE profile);

// An RGB matrix-shaper profile with one curve for the three channels (the curve is freed).
QByteArray RgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve);

// Adobe RGB (1998) made by lcms: its primaries, D65 white and a gamma of 563/256.
QByteArray AdobeRgbProfile();

} // namespace cartelio::testing
