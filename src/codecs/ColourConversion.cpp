#include "ColourConversion.h"

#include "platform/OrderedWork.h"

#include <lcms2.h>
#include <lcms2_plugin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Little CMS converts 8-bit rows between two matrix-shaper profiles with tables: each input
// curve sampled to 1.14 fixed point, one matrix (and offset) in 1.14, each output curve sampled
// from 1.14 back to bytes. Called per pixel through its formatters, that costs about three
// times the arithmetic; these are the same tables, built from the stages lcms links for the
// transform (its optimisation plug-in hook hands them over) with its own arithmetic, and used
// on whole rows. A transform whose tables give any other colour than lcms's on a sample of
// colours is left to lcms.
struct MatrixShaper {
    // terms[c][v][k]: the matrix's (k, c) times input curve c at level v, modulo 2^32 as lcms's
    // 32-bit sums are, so that each output sum is three additions (lane 3 unused).
    alignas(16) std::array<std::array<std::array<std::uint32_t, 4>, 256>, 3> terms{};
    alignas(16) std::array<std::uint32_t, 4> bias{};   // the offset and the rounding of the shift
    std::array<std::array<std::uint8_t, 16385>, 3> out{};
    std::array<std::size_t, 3> outOf{0, 1, 2};   // the table of each output channel (shared when alike)
};

// lcms's conversion to 1.14 fixed point; a value past 32 bits is the x86 conversion's
// 0x80000000, as lcms's own cast gives there.
std::int32_t Fixed14(double x)
{
    const double fixed = std::floor(x * 16384.0 + 0.5);
    return fixed >= -2147483648.0 && fixed < 2147483648.0 ? static_cast<std::int32_t>(fixed) : INT32_MIN;
}

// lcms's rounding of a curve's value to a 16-bit level (its fast floor: 16 bits of fraction).
std::uint16_t SaturatedLevel(double d)
{
    d += 0.5;
    if (d <= 0)
        return 0;
    if (d >= 65535.0)
        return 0xFFFF;
    const double shifted = d - 32767.0 + 68719476736.0 * 1.5;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &shifted, sizeof bits);
    return static_cast<std::uint16_t>((static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)) >> 16) + 32767);
}

using InCurve = std::array<std::int32_t, 256>;

// Whether two curves are the same formula with the same parameters, and so evaluate alike.
bool SameCurve(const cmsToneCurve* a, const cmsToneCurve* b)
{
    if (a == b)
        return true;
    const cmsInt32Number type = cmsGetToneCurveParametricType(a);
    if (type == 0 || type != cmsGetToneCurveParametricType(b))
        return false;
    const cmsFloat64Number* p = cmsGetToneCurveParams(a);
    const cmsFloat64Number* q = cmsGetToneCurveParams(b);
    return std::equal(p, p + 10, q);
}

// Curves alike (the three of sRGB, of most profiles) are sampled once.
void SampleCurves(MatrixShaper& t, std::array<InCurve, 3>& in, cmsToneCurve* const* inCurves, cmsToneCurve* const* outCurves)
{
    for (std::size_t c = 0; c < 3; ++c) {
        const auto* inAlike = std::find_if(inCurves, inCurves + c, [&](const cmsToneCurve* o) { return SameCurve(o, inCurves[c]); });
        if (inAlike != inCurves + c) {
            in[c] = in[static_cast<std::size_t>(inAlike - inCurves)];
        } else {
            for (int i = 0; i < 256; ++i) {
                const cmsFloat32Number y = cmsEvalToneCurveFloat(inCurves[c], static_cast<cmsFloat32Number>(i / 255.0));
                in[c][static_cast<std::size_t>(i)] = y < 131072.0 ? Fixed14(y) : 0x7FFFFFFF;
            }
        }
        const auto* outAlike = std::find_if(outCurves, outCurves + c, [&](const cmsToneCurve* o) { return SameCurve(o, outCurves[c]); });
        if (outAlike != outCurves + c) {
            t.outOf[c] = t.outOf[static_cast<std::size_t>(outAlike - outCurves)];
            continue;
        }
        for (int i = 0; i < 16385; ++i) {
            cmsFloat32Number v = cmsEvalToneCurveFloat(outCurves[c], static_cast<cmsFloat32Number>(i / 16384.0));
            v = std::clamp(v, 0.0F, 1.0F);
            const std::uint32_t level = SaturatedLevel(v * 65535.0);
            t.out[c][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((level * 65281U + 8388608U) >> 24);
        }
    }
}

// The transform lcms is building, seen where its optimisations are: curves, matrix (or two),
// curves, as its 8-bit matrix-shaper optimisation takes them. Returns false so that lcms goes
// on to optimise it its own way.
cmsBool TakeMatrixShaper(cmsPipeline** lut, cmsUInt32Number, cmsUInt32Number* inFormat, cmsUInt32Number* outFormat,
                         cmsUInt32Number*)
{
    auto* taken = static_cast<std::unique_ptr<MatrixShaper>*>(cmsGetContextUserData(cmsGetPipelineContextID(*lut)));
    if (*inFormat != kRgb32 || *outFormat != kRgb32)
        return FALSE;
    taken->reset();
    cmsStage *curves1 = nullptr, *matrix1 = nullptr, *matrix2 = nullptr, *curves2 = nullptr;
    cmsMAT3 matrix;
    const cmsFloat64Number* offset = nullptr;
    // A profile's own stages may have other sizes (multi-process elements): only 3 x 3 is read.
    const auto threeByThree = [](const cmsStage* stage) {
        return cmsStageInputChannels(stage) == 3 && cmsStageOutputChannels(stage) == 3;
    };
    if (cmsPipelineCheckAndRetreiveStages(*lut, 4, cmsSigCurveSetElemType, cmsSigMatrixElemType, cmsSigMatrixElemType,
                                          cmsSigCurveSetElemType, &curves1, &matrix1, &matrix2, &curves2)) {
        if (!threeByThree(matrix1) || !threeByThree(matrix2))
            return FALSE;
        const auto* first = static_cast<const _cmsStageMatrixData*>(cmsStageData(matrix1));
        const auto* second = static_cast<const _cmsStageMatrixData*>(cmsStageData(matrix2));
        if (first->Offset)
            return FALSE;
        cmsMAT3 a, b;
        std::memcpy(&a, second->Double, sizeof a);
        std::memcpy(&b, first->Double, sizeof b);
        _cmsMAT3per(&matrix, &a, &b);
        offset = second->Offset;
    } else if (cmsPipelineCheckAndRetreiveStages(*lut, 3, cmsSigCurveSetElemType, cmsSigMatrixElemType,
                                                 cmsSigCurveSetElemType, &curves1, &matrix1, &curves2)) {
        if (!threeByThree(matrix1))
            return FALSE;
        const auto* only = static_cast<const _cmsStageMatrixData*>(cmsStageData(matrix1));
        std::memcpy(&matrix, only->Double, sizeof matrix);
        offset = only->Offset;
    } else {
        return FALSE;
    }
    const auto* in = static_cast<const _cmsStageToneCurvesData*>(cmsStageData(curves1));
    const auto* out = static_cast<const _cmsStageToneCurvesData*>(cmsStageData(curves2));
    // lcms joins the curves of an identity matrix instead.
    if ((_cmsMAT3isIdentity(&matrix) && !offset) || in->nCurves != 3 || out->nCurves != 3)
        return FALSE;
    auto tables = std::make_unique<MatrixShaper>();
    std::array<InCurve, 3> inLevels;
    SampleCurves(*tables, inLevels, in->TheCurves, out->TheCurves);
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t c = 0; c < 3; ++c) {
            const auto factor = static_cast<std::uint32_t>(Fixed14(matrix.v[k].n[c]));
            for (std::size_t v = 0; v < 256; ++v)
                tables->terms[c][v][k] = factor * static_cast<std::uint32_t>(inLevels[c][v]);
        }
        tables->bias[k] = static_cast<std::uint32_t>(offset ? Fixed14(offset[k]) : 0) + 0x2000U;
    }
    *taken = std::move(tables);
    return FALSE;
}

// lcms's 8-bit matrix-shaper arithmetic on Format_RGB32 words (X kept): each sum shifted down
// from 1.14 and clamped to 0 .. 16384, then through the output curve.
void ConvertRow(const MatrixShaper& t, QRgb* row, int width)
{
    const std::uint8_t* outR = t.out[t.outOf[0]].data();
    const std::uint8_t* outG = t.out[t.outOf[1]].data();
    const std::uint8_t* outB = t.out[t.outOf[2]].data();
#if defined(__SSE2__)
    const __m128i bias = _mm_load_si128(reinterpret_cast<const __m128i*>(t.bias.data()));
    const __m128i none = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(16384);
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = row[x];
        const auto term = [&](std::size_t c, QRgb level) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(t.terms[c][level & 0xFF].data()));
        };
        const __m128i sum = _mm_add_epi32(_mm_add_epi32(term(0, pixel >> 16), term(1, pixel >> 8)),
                                          _mm_add_epi32(term(2, pixel), bias));
        // Saturated to 16 bits first, which keeps every clamped level as it is.
        const __m128i shifted = _mm_srai_epi32(sum, 14);
        const __m128i levels = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(shifted, shifted), none), full);
        row[x] = (pixel & 0xFF000000U) | static_cast<QRgb>(outR[_mm_extract_epi16(levels, 0)]) << 16 |
                 static_cast<QRgb>(outG[_mm_extract_epi16(levels, 1)]) << 8 | outB[_mm_extract_epi16(levels, 2)];
    }
#else
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = row[x];
        const auto& r = t.terms[0][(pixel >> 16) & 0xFF];
        const auto& g = t.terms[1][(pixel >> 8) & 0xFF];
        const auto& b = t.terms[2][pixel & 0xFF];
        const auto level = [&](std::size_t k) {
            const auto l = static_cast<std::int32_t>(r[k] + g[k] + b[k] + t.bias[k]) >> 14;
            return static_cast<std::size_t>(std::clamp(l, 0, 16384));
        };
        row[x] = (pixel & 0xFF000000U) | static_cast<QRgb>(outR[level(0)]) << 16 |
                 static_cast<QRgb>(outG[level(1)]) << 8 | outB[level(2)];
    }
#endif
}

struct ContextDeleter {
    void operator()(cmsContext context) const { cmsDeleteContext(context); }
};

// The tables of the transform lcms makes from `icc` (an RGB profile) to sRGB, when it converts
// Format_RGB32 rows with them and they give lcms's colours.
std::unique_ptr<MatrixShaper> MatrixShaperOf(const QByteArray& icc)
{
    static cmsPluginOptimization plugin = [] {
        cmsPluginOptimization p{};
        p.base.Magic = cmsPluginMagicNumber;
        p.base.ExpectedVersion = 2080;
        p.base.Type = cmsPluginOptimizationSig;
        p.OptimizePtr = TakeMatrixShaper;
        return p;
    }();
    std::unique_ptr<MatrixShaper> taken;
    const std::unique_ptr<_cmsContext_struct, ContextDeleter> context(cmsCreateContext(&plugin, &taken));
    if (!context)
        return nullptr;
    {
        const Profile from(cmsOpenProfileFromMemTHR(context.get(), icc.constData(), static_cast<cmsUInt32Number>(icc.size())));
        const Profile srgb(cmsCreate_sRGBProfileTHR(context.get()));
        if (!from || !srgb || cmsGetColorSpace(from.get()) != cmsSigRgbData)
            return nullptr;
        const Transform lcms(cmsCreateTransformTHR(context.get(), from.get(), kRgb32, srgb.get(), kRgb32,
                                                   INTENT_RELATIVE_COLORIMETRIC,
                                                   cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE));
        if (!lcms || !taken)
            return nullptr;
        // Every level of each channel with the others at a few, and a grid of colours.
        std::vector<QRgb> sample;
        for (QRgb level = 0; level < 256; ++level)
            for (const QRgb other : {0U, 1U, 60U, 128U, 200U, 255U})
                sample.insert(sample.end(), {0xFF000000U | level << 16 | other << 8 | (255 - other),
                                             0xFF000000U | other << 16 | level << 8 | other,
                                             0xFF000000U | (255 - other) << 16 | other << 8 | level});
        for (QRgb r = 0; r < 256; r += 15)
            for (QRgb g = 0; g < 256; g += 15)
                for (QRgb b = 0; b < 256; b += 15)
                    sample.push_back(0xFF000000U | r << 16 | g << 8 | b);
        std::vector<QRgb> own = sample;
        cmsDoTransform(lcms.get(), sample.data(), sample.data(), static_cast<cmsUInt32Number>(sample.size()));
        ConvertRow(*taken, own.data(), static_cast<int>(own.size()));
        if (own != sample)
            return nullptr;
    }
    return taken;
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

// Format_RGB32 rows of an RGB or grey profile converted to sRGB: with lcms's tables where they
// are a matrix-shaper's, otherwise by lcms.
struct RowsToSrgb {
    std::unique_ptr<MatrixShaper> tables;
    Transform transform{nullptr};

    void Convert(QRgb* row, int width) const
    {
        if (tables)
            ConvertRow(*tables, row, width);
        else
            cmsDoTransform(transform.get(), row, row, static_cast<cmsUInt32Number>(width));
    }
};

// Null when the profile is not an RGB or grey one that lcms takes.
std::shared_ptr<const RowsToSrgb> RowsToSrgbOf(const QByteArray& icc)
{
    const Profile from = OpenProfile(icc);
    if (!from)
        return nullptr;
    const cmsColorSpaceSignature space = cmsGetColorSpace(from.get());
    if (space != cmsSigRgbData && space != cmsSigGrayData)
        return nullptr;
    auto rows = std::make_shared<RowsToSrgb>();
    if (space == cmsSigRgbData)
        rows->tables = MatrixShaperOf(icc);
    if (!rows->tables) {
        rows->transform = MakeTransform(from.get(), space == cmsSigRgbData ? kRgb32 : kGreyInRgb32, kRgb32);
        if (!rows->transform)
            return nullptr;
    }
    return rows;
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
    if (image.format() != QImage::Format_RGB32)
        return false;
    const std::shared_ptr<const RowsToSrgb> rows = RowsToSrgbOf(icc);
    if (!rows)
        return false;
    uchar* bits = image.bits();
    const qsizetype line = image.bytesPerLine();
    const int width = image.width();
    InBands(image.height(), [&](int top, int count) {
        for (int y = top; y < top + count; ++y)
            rows->Convert(reinterpret_cast<QRgb*>(bits + y * line), width);
    });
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
    // Made while the caller goes on (a file's first rows are decoded meanwhile); the first row
    // converted waits for it. A profile lcms then refuses leaves the rows as they are.
    std::shared_future<std::shared_ptr<const RowsToSrgb>> made;
    try {
        made = std::async(std::launch::async, [icc] { return RowsToSrgbOf(icc); }).share();
    } catch (const std::system_error&) {
        std::promise<std::shared_ptr<const RowsToSrgb>> now;
        now.set_value(RowsToSrgbOf(icc));
        made = now.get_future().share();
    }
    return [made](QRgb* row, int width) {
        if (const std::shared_ptr<const RowsToSrgb>& rows = made.get())
            rows->Convert(row, width);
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
