#include "ColourConversion.h"

#include "platform/OrderedWork.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace cartelio {
namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

// Format_RGB32 words are B, G, R, X bytes in memory; X is left as it is.
constexpr cmsUInt32Number kRgb32 = TYPE_BGRA_8;
// The grey level of a Format_RGB32 grey picture: its first byte, three more skipped.
constexpr cmsUInt32Number kGreyInRgb32 = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3);

Profile OpenProfile(const QByteArray& icc)
{
    // lcms reads the profile from memory, checking its tags against the size given.
    if (icc.size() < 132)
        return Profile(nullptr);
    return Profile(cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size())));
}

Transform MakeTransform(void* from, cmsUInt32Number inFormat, cmsUInt32Number outFormat)
{
    const Profile srgb(cmsCreate_sRGBProfile());
    if (!from || !srgb)
        return Transform(nullptr);
    // NOCACHE: one transform is used by several threads at once.
    return Transform(cmsCreateTransform(from, inFormat, srgb.get(), outFormat, INTENT_RELATIVE_COLORIMETRIC,
                                        cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE));
}

// Runs `rows(top, count)` over [0, height) in bands on all cores.
void InBands(int height, const std::function<void(int top, int count)>& rows)
{
    constexpr int kBand = 64;
    const int bands = (height + kBand - 1) / kBand;
    RunInOrder(
        bands,
        [&]() -> OrderedJob {
            return [&](int band) {
                const int top = band * kBand;
                rows(top, std::min(kBand, height - top));
                return true;
            };
        },
        [](int) {});
}

void ConvertInPlace(QImage& image, void* transform)
{
    uchar* bits = image.bits();
    const qsizetype line = image.bytesPerLine();
    const int width = image.width();
    InBands(image.height(), [&](int top, int count) {
        for (int y = top; y < top + count; ++y) {
            uchar* row = bits + y * line;
            cmsDoTransform(transform, row, row, static_cast<cmsUInt32Number>(width));
        }
    });
}

bool Near(double a, double b, double within) { return std::abs(a - b) <= within; }

constexpr std::array<double, 8> kSrgbPrimaries{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

} // namespace

bool ConvertProfileToSrgb(QImage& image, const QByteArray& icc)
{
    if (image.isNull())
        return false;
    const Profile from = OpenProfile(icc);
    if (!from)
        return false;
    const cmsColorSpaceSignature space = cmsGetColorSpace(from.get());
    if (space == cmsSigGrayData && image.format() == QImage::Format_Grayscale8) {
        const Transform transform = MakeTransform(from.get(), TYPE_GRAY_8, kRgb32);
        QImage out(image.size(), QImage::Format_RGB32);
        if (!transform || out.isNull())
            return false;
        out.fill(Qt::white);
        InBands(image.height(), [&](int top, int count) {
            for (int y = top; y < top + count; ++y)
                cmsDoTransform(transform.get(), image.constScanLine(y), out.scanLine(y),
                               static_cast<cmsUInt32Number>(image.width()));
        });
        out.setDotsPerMeterX(image.dotsPerMeterX());
        out.setDotsPerMeterY(image.dotsPerMeterY());
        image = out;
        return true;
    }
    if (image.format() != QImage::Format_RGB32 || (space != cmsSigRgbData && space != cmsSigGrayData))
        return false;
    const Transform transform = MakeTransform(from.get(), space == cmsSigRgbData ? kRgb32 : kGreyInRgb32, kRgb32);
    if (!transform)
        return false;
    ConvertInPlace(image, transform.get());
    return true;
}

std::function<void(QRgb* row, int width)> SrgbRowsOf(const QByteArray& icc)
{
    const Profile from = OpenProfile(icc);
    if (!from)
        return {};
    const cmsColorSpaceSignature space = cmsGetColorSpace(from.get());
    if (space != cmsSigRgbData && space != cmsSigGrayData)
        return {};
    std::shared_ptr<void> transform(MakeTransform(from.get(), space == cmsSigRgbData ? kRgb32 : kGreyInRgb32, kRgb32).release(),
                                    TransformDeleter());
    if (!transform)
        return {};
    return [transform](QRgb* row, int width) {
        cmsDoTransform(transform.get(), row, row, static_cast<cmsUInt32Number>(width));
    };
}

bool ConvertPngChunksToSrgb(QImage& image, const PngColourChunks& chunks)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32 || chunks.srgb ||
        (!chunks.gamma && !chunks.primaries))
        return false;
    const std::array<double, 8> p = chunks.primaries.value_or(kSrgbPrimaries);
    bool srgbPrimaries = true;
    for (size_t i = 0; i < p.size(); ++i)
        srgbPrimaries = srgbPrimaries && Near(p[i], kSrgbPrimaries[i], 0.0025);
    // A gamma of 1 / 2.2 on sRGB's primaries is what sRGB files have always said.
    if (srgbPrimaries && (!chunks.gamma || Near(*chunks.gamma, 1 / 2.2, 0.005)))
        return false;
    const cmsCIExyY white{p[0], p[1], 1.0};
    const cmsCIExyYTRIPLE primaries{{p[2], p[3], 1.0}, {p[4], p[5], 1.0}, {p[6], p[7], 1.0}};
    cmsToneCurve* curve = nullptr;
    if (chunks.gamma) {
        curve = cmsBuildGamma(nullptr, 1.0 / *chunks.gamma);
    } else {
        const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    }
    if (!curve)
        return false;
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const Profile from(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    const Transform transform = MakeTransform(from.get(), kRgb32, kRgb32);
    if (!transform)
        return false;
    ConvertInPlace(image, transform.get());
    return true;
}

QImage CmykToSrgb(const uchar* samples, int width, int height, qsizetype stride, bool inverted, const QByteArray& icc)
{
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(Qt::white);
    const Profile from = OpenProfile(icc);
    Transform transform(nullptr);
    if (from && cmsGetColorSpace(from.get()) == cmsSigCmykData)
        transform = MakeTransform(from.get(), inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, kRgb32);
    InBands(height, [&](int top, int count) {
        for (int y = top; y < top + count; ++y) {
            const uchar* in = samples + y * stride;
            auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            if (transform) {
                cmsDoTransform(transform.get(), in, row, static_cast<cmsUInt32Number>(width));
                continue;
            }
            for (int x = 0; x < width; ++x, in += 4) {
                // Amounts of what is not ink: 255 - C, 255 - M, 255 - Y, 255 - K.
                const int c = inverted ? in[0] : 255 - in[0];
                const int m = inverted ? in[1] : 255 - in[1];
                const int ye = inverted ? in[2] : 255 - in[2];
                const int k = inverted ? in[3] : 255 - in[3];
                row[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (ye * k + 127) / 255);
            }
        }
    });
    return out;
}

} // namespace cartelio
