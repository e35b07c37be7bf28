#include "codecs/ColourConversion.h"
#include "codecs/Orientation.h"
#include "codecs/PictureCodec.h"

#include "support/ExifFixture.h"
#include "support/Profiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <jpeglib.h>

namespace cartelio {
namespace {

using testing::AdobeRgbProfile;
using testing::RgbProfile;
using testing::SavedProfile;

// What lcms itself makes of one colour of a profile, converted to sRGB as the reader must.
QRgb LcmsOwn(const QByteArray& icc, QRgb colour)
{
    cmsHPROFILE from = cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION);
    const unsigned char in[3] = {static_cast<unsigned char>(qRed(colour)), static_cast<unsigned char>(qGreen(colour)),
                                 static_cast<unsigned char>(qBlue(colour))};
    unsigned char out[3] = {};
    cmsDoTransform(t, in, out, 1);
    cmsDeleteTransform(t);
    cmsCloseProfile(srgb);
    cmsCloseProfile(from);
    return qRgb(out[0], out[1], out[2]);
}

const QRgb kColours[] = {qRgb(71, 127, 30), qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 30, 90),
                         qRgb(12, 240, 250), qRgb(128, 128, 128)};

// One 8 x 8 block of each colour, so that JPEG keeps it.
QImage Swatches()
{
    QImage image(8 * static_cast<int>(std::size(kColours)), 8, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < 8; ++y)
            image.setPixel(x, y, kColours[x / 8]);
    return image;
}

int Distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Save(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ColourConversion, AdobeRgbMatchesLcmsOwnConversion)
{
    const QByteArray icc = AdobeRgbProfile();
    QImage image = Swatches();
    ASSERT_TRUE(ConvertProfileToSrgb(image, icc));
    for (int i = 0; i < static_cast<int>(std::size(kColours)); ++i)
        EXPECT_EQ(image.pixel(i * 8 + 3, 4) & 0xFFFFFFu, LcmsOwn(icc, kColours[i]) & 0xFFFFFFu) << i;
    // The Adobe RGB green that is sRGB's (0, 128, 0).
    EXPECT_LE(Distance(image.pixel(3, 4), qRgb(0, 128, 0)), 2);
}

// RGB profiles as photos carry them: matrices and curves of several kinds, and one whose
// colours go through a table.
QByteArray ProPhotoProfile()
{
    return RgbProfile({0.3457, 0.3585, 1.0}, {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}},
                      cmsBuildGamma(nullptr, 1.8));
}

QByteArray DisplayP3Profile()
{
    const cmsFloat64Number srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return RgbProfile({0.3127, 0.3290, 1.0}, {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}},
                      cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
}

// Curves stored as tables of 1024 levels, with a kink no formula has.
QByteArray TabulatedCurvesProfile()
{
    std::vector<cmsUInt16Number> levels(1024);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const double x = static_cast<double>(i) / 1023;
        levels[i] = static_cast<cmsUInt16Number>(std::lround(65535 * (x < 0.3 ? x * x * 1.7 : std::pow(x, 1.9))));
    }
    return RgbProfile({0.3127, 0.3290, 1.0}, {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}},
                      cmsBuildTabulatedToneCurve16(nullptr, static_cast<cmsUInt32Number>(levels.size()), levels.data()));
}

cmsInt32Number WarmTable(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    out[0] = static_cast<cmsUInt16Number>(std::min(65535, in[0] + in[1] / 8));
    out[1] = in[1];
    out[2] = static_cast<cmsUInt16Number>(in[2] * 7 / 8);
    return TRUE;
}

// A version 4 RGB profile whose colours go through a table to the connection space.
QByteArray TableProfile()
{
    cmsPipeline* toPcs = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 3, 3, nullptr);
    cmsStageSampleCLut16bit(table, WarmTable, nullptr, 0);
    // Version 4 tables: curves, the table, curves (identity curves here).
    cmsPipelineInsertStage(toPcs, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsPipelineInsertStage(toPcs, cmsAT_END, table);
    cmsPipelineInsertStage(toPcs, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigInputClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigXYZData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsWriteTag(profile, cmsSigAToB0Tag, toPcs);
    cmsPipelineFree(toPcs);
    return SavedProfile(profile);
}

// Rows converted as the reader converts them give, for every colour of a sample (every n-th of
// the 2^24 in order: each level of each channel with many of the others), what lcms's own
// transform makes of it, as a fresh transform with its default settings.
TEST(ColourConversion, RowsMatchLcmsOwnTransformForEveryColour)
{
    const struct {
        const char* name;
        QByteArray icc;
        QRgb step;
    } cases[] = {
        {"Adobe RGB", AdobeRgbProfile(), 7},
        {"ProPhoto", ProPhotoProfile(), 23},
        {"Display P3", DisplayP3Profile(), 23},
        {"tabulated curves", TabulatedCurvesProfile(), 23},
        {"table", TableProfile(), 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<void(QRgb*, int)> rows = SrgbRowsOf(c.icc);
        ASSERT_TRUE(rows);
        std::vector<QRgb> colours;
        for (QRgb colour = 0; colour < 1U << 24; colour += c.step)
            colours.push_back(0xFF000000U | colour);
        std::vector<unsigned char> lcms(colours.size() * 3);
        for (std::size_t i = 0; i < colours.size(); ++i) {
            lcms[i * 3] = static_cast<unsigned char>(qRed(colours[i]));
            lcms[i * 3 + 1] = static_cast<unsigned char>(qGreen(colours[i]));
            lcms[i * 3 + 2] = static_cast<unsigned char>(qBlue(colours[i]));
        }
        cmsHPROFILE from = cmsOpenProfileFromMem(c.icc.constData(), static_cast<cmsUInt32Number>(c.icc.size()));
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                             cmsFLAGS_BLACKPOINTCOMPENSATION);
        ASSERT_NE(t, nullptr);
        cmsDoTransform(t, lcms.data(), lcms.data(), static_cast<cmsUInt32Number>(colours.size()));
        cmsDeleteTransform(t);
        cmsCloseProfile(srgb);
        cmsCloseProfile(from);
        // In rows of a picture's width, the last one short.
        std::vector<QRgb> converted = colours;
        for (std::size_t at = 0; at < converted.size(); at += 6000)
            rows(converted.data() + at, static_cast<int>(std::min<std::size_t>(6000, converted.size() - at)));
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const QRgb own = qRgb(lcms[i * 3], lcms[i * 3 + 1], lcms[i * 3 + 2]);
            if (converted[i] != own && wrong++ < 5)
                ADD_FAILURE() << std::hex << colours[i] << " gives " << converted[i] << ", lcms " << own;
        }
        EXPECT_EQ(wrong, 0U);
    }
}

TEST(ColourConversion, AProfileThatIsNotOneIsIgnored)
{
    QImage image = Swatches();
    const QImage before = image;
    QByteArray damaged = AdobeRgbProfile();
    damaged.truncate(damaged.size() / 2);
    EXPECT_FALSE(ConvertProfileToSrgb(image, damaged));
    EXPECT_FALSE(ConvertProfileToSrgb(image, QByteArray(200, 'x')));
    EXPECT_FALSE(ConvertProfileToSrgb(image, {}));
    EXPECT_EQ(image, before);
}

// The profile travels in two APP2 segments, as large profiles do.
TEST(ColourConversion, JpegWithAnEmbeddedProfileReadsInSrgb)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.jpg");
    ASSERT_TRUE(WritePictureFile(Swatches(), plain, PictureFormat::Jpeg));
    const QByteArray icc = AdobeRgbProfile();
    const qsizetype half = icc.size() / 2;
    const QByteArray tag("ICC_PROFILE\0", 12);
    QByteArray file = FileBytes(plain);
    file = test::WithJpegSegment(file, 0xE2, tag + "\x02\x02" + icc.mid(half));
    file = test::WithJpegSegment(file, 0xE2, tag + "\x01\x02" + icc.left(half));
    Save(dir.filePath("adobe.jpg"), file);
    const QImage asStored = ReadPictureFile(plain);
    const QImage read = ReadPictureFile(dir.filePath("adobe.jpg"));
    ASSERT_EQ(read.size(), asStored.size());
    for (int i = 0; i < static_cast<int>(std::size(kColours)); ++i)
        EXPECT_LE(Distance(read.pixel(i * 8 + 3, 4), LcmsOwn(icc, asStored.pixel(i * 8 + 3, 4))), 1) << i;
    // Read as stored (older saved work), the pixels are the file's own, upright or not.
    const QByteArray sideways = test::WithJpegSegment(file, 0xE1, test::ExifApp1(test::MakeExifBlock({6})));
    // Turned upright and converted in one pass: the same as converted, then turned.
    EXPECT_EQ(ReadPictureData(sideways), UprightPicture(read, 6));
    EXPECT_EQ(ReadPictureData(sideways, nullptr, PictureReading::AsStored), asStored);
}

TEST(ColourConversion, PngIccpProfileAndGammaChunks)
{
    QTemporaryDir dir;
    const QString plainPath = dir.filePath("plain.png");
    ASSERT_TRUE(WritePictureFile(Swatches(), plainPath, PictureFormat::Png));
    const QByteArray written = FileBytes(plainPath);
    // The PNG as other programs write it, without the sRGB chunk of ours.
    const QByteArray plain = test::WithoutPngChunk(written, "sRGB");
    ASSERT_LT(plain.size(), written.size());

    const QByteArray icc = AdobeRgbProfile();
    Save(dir.filePath("iccp.png"), test::WithPngChunk(plain, "iCCP", QByteArray("Adobe\0\0", 7) + qCompress(icc).mid(4)));
    const QImage read = ReadPictureFile(dir.filePath("iccp.png"));
    for (int i = 0; i < static_cast<int>(std::size(kColours)); ++i)
        EXPECT_EQ(read.pixel(i * 8 + 3, 4), LcmsOwn(icc, kColours[i])) << i;

    // gAMA 1.0: linear samples, on sRGB's primaries; middle grey 128 comes out much lighter.
    Save(dir.filePath("linear.png"), test::WithPngChunk(plain, "gAMA", QByteArray("\0\x01\x86\xA0", 4)));
    const QImage linear = ReadPictureFile(dir.filePath("linear.png"));
    EXPECT_GT(qRed(linear.pixel(5 * 8 + 3, 4)), 180);
    EXPECT_EQ(linear.pixel(8 + 3, 4), qRgb(255, 255, 255));
    // An sRGB chunk says more than gAMA does.
    Save(dir.filePath("both.png"), test::WithPngChunk(written, "gAMA", QByteArray("\0\x01\x86\xA0", 4)));
    EXPECT_EQ(ReadPictureFile(dir.filePath("both.png")), ReadPictureFile(plainPath));

    // What ImageMagick writes for sRGB pictures (gAMA 1/2.2 and sRGB's cHRM) is left alone.
    const QByteArray chrm = QByteArray::fromHex("00007a26000080840000fa00000080e8000075300000ea6000003a9800001770");
    const QByteArray srgbLike = test::WithPngChunk(test::WithPngChunk(plain, "cHRM", chrm), "gAMA",
                                                   QByteArray("\0\0\xB1\x8F", 4));
    Save(dir.filePath("srgb.png"), srgbLike);
    EXPECT_EQ(ReadPictureFile(dir.filePath("srgb.png")), ReadPictureFile(plainPath));
}

// A 16 x 8 CMYK JPEG of two flat halves written by libjpeg, with or without Adobe's marker.
QByteArray CmykJpeg(const unsigned char left[4], const unsigned char right[4], bool adobe)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 8;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_CMYK);
    info.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    unsigned char row[16 * 4];
    for (int x = 0; x < 16; ++x)
        std::copy(x < 8 ? left : right, (x < 8 ? left : right) + 4, row + x * 4);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return bytes;
}

TEST(ColourConversion, CmykJpegReadsWithTheSimpleConversion)
{
    const unsigned char cyanish[4] = {200, 40, 0, 20};
    const unsigned char black[4] = {0, 0, 0, 255};
    // As ink amounts: R = (255 - C)(255 - K) / 255 ...
    const QImage plain = ReadPictureData(CmykJpeg(cyanish, black, false));
    ASSERT_EQ(plain.size(), QSize(16, 8));
    EXPECT_LE(Distance(plain.pixel(3, 3), qRgb(51, 198, 235)), 2);
    EXPECT_LE(Distance(plain.pixel(12, 3), qRgb(0, 0, 0)), 2);
    // ... and with Adobe's marker the stored values are what is not ink.
    const QImage adobe = ReadPictureData(CmykJpeg(cyanish, black, true));
    ASSERT_EQ(adobe.size(), QSize(16, 8));
    EXPECT_LE(Distance(adobe.pixel(3, 3), qRgb(16, 3, 0)), 2);
    EXPECT_LE(Distance(adobe.pixel(12, 3), qRgb(0, 0, 0)), 2);
}

// A CMYK printing profile made by lcms, with tables both ways (so that lcms finds its black
// point): its inks those of a press that prints cyan a little greenish and its black not
// quite black, on sRGB paper.
struct CmykInk {
    cmsHTRANSFORM toLab = nullptr, fromLab = nullptr;
};

cmsInt32Number InkToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    const double rgb[3] = {(1 - c) * (1 - 0.9 * k), (1 - 0.1 * c - m) < 0 ? 0 : (1 - 0.1 * c - m) * (1 - 0.9 * k),
                           (1 - y) * (1 - 0.85 * k)};
    cmsCIELab lab;
    cmsDoTransform(static_cast<CmykInk*>(cargo)->toLab, rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    return TRUE;
}

cmsInt32Number LabToInk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    cmsCIELab lab;
    cmsLabEncoded2Float(&lab, in);
    double rgb[3];
    cmsDoTransform(static_cast<CmykInk*>(cargo)->fromLab, &lab, rgb, 1);
    const double k = 1 - std::max({rgb[0], rgb[1], rgb[2], 0.0});
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<cmsUInt16Number>(std::clamp(k < 1 ? (1 - rgb[i] - k) / (1 - k) : 0.0, 0.0, 1.0) * 65535);
    out[3] = static_cast<cmsUInt16Number>(std::clamp(k, 0.0, 1.0) * 65535);
    return TRUE;
}

QByteArray CmykProfile()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    CmykInk ink;
    ink.toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ink.fromLab = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipeline* toLab = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* inks = cmsStageAllocCLut16bit(nullptr, 7, 4, 3, nullptr);
    cmsStageSampleCLut16bit(inks, InkToLab, &ink, 0);
    // Version 4 tables: curves, the table, curves (identity curves here).
    cmsPipelineInsertStage(toLab, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(toLab, cmsAT_END, inks);
    cmsPipelineInsertStage(toLab, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, toLab);
    cmsPipeline* fromLab = cmsPipelineAlloc(nullptr, 3, 4);
    cmsStage* labs = cmsStageAllocCLut16bit(nullptr, 11, 3, 4, nullptr);
    cmsStageSampleCLut16bit(labs, LabToInk, &ink, 0);
    cmsPipelineInsertStage(fromLab, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsPipelineInsertStage(fromLab, cmsAT_END, labs);
    cmsPipelineInsertStage(fromLab, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsWriteTag(profile, cmsSigBToA0Tag, fromLab);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsPipelineFree(toLab);
    cmsPipelineFree(fromLab);
    cmsCloseProfile(profile);
    cmsDeleteTransform(ink.toLab);
    cmsDeleteTransform(ink.fromLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return bytes;
}

// The CMYK samples of a JPEG as libjpeg decodes them, 4 bytes a pixel.
std::vector<unsigned char> CmykSamples(const QByteArray& jpeg, int& width, int& height)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    std::vector<unsigned char> samples(static_cast<std::size_t>(width) * height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row[1] = {samples.data() + static_cast<std::size_t>(info.output_scanline) * width * 4};
        jpeg_read_scanlines(&info, row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return samples;
}

// A CMYK JPEG with its own CMYK profile reads as lcms's own transform of its samples makes them,
// stored as Adobe writes them (inverted) or not; without the profile the colours differ.
TEST(ColourConversion, CmykJpegWithItsProfileMatchesLcmsOwnConversion)
{
    const QByteArray icc = CmykProfile();
    ASSERT_LT(icc.size(), 65000);   // one APP2 segment
    cmsHPROFILE own = cmsOpenProfileFromMem(icc.constData(), static_cast<cmsUInt32Number>(icc.size()));
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(cmsGetColorSpace(own), cmsSigCmykData);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const unsigned char cyanish[4] = {200, 40, 0, 20};
    const unsigned char grey[4] = {30, 90, 160, 60};
    for (const bool adobe : {false, true}) {
        SCOPED_TRACE(adobe);
        const QByteArray plain = CmykJpeg(cyanish, grey, adobe);
        const QByteArray file = test::WithJpegSegment(plain, 0xE2, QByteArray("ICC_PROFILE\0\x01\x01", 14) + icc);
        int width = 0, height = 0;
        const std::vector<unsigned char> samples = CmykSamples(file, width, height);
        cmsHTRANSFORM lcms = cmsCreateTransform(own, adobe ? TYPE_CMYK_8_REV : TYPE_CMYK_8, srgb, TYPE_RGB_8,
                                                INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION);
        ASSERT_NE(lcms, nullptr);
        const QImage read = ReadPictureData(file);
        const QImage withoutProfile = ReadPictureData(plain);
        ASSERT_EQ(read.size(), QSize(width, height));
        int differentFromPlain = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                unsigned char rgb[3];
                cmsDoTransform(lcms, samples.data() + (static_cast<std::size_t>(y) * width + x) * 4, rgb, 1);
                ASSERT_EQ(read.pixel(x, y) & 0xFFFFFFu, qRgb(rgb[0], rgb[1], rgb[2]) & 0xFFFFFFu) << x << "," << y;
                differentFromPlain += Distance(read.pixel(x, y), withoutProfile.pixel(x, y)) > 4;
            }
        EXPECT_GT(differentFromPlain, width * height / 2);
        cmsDeleteTransform(lcms);
    }
    cmsCloseProfile(srgb);
    cmsCloseProfile(own);
}

} // namespace
} // namespace cartelio
