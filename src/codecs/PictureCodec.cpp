#include "PictureCodec.h"

#include "codecs/DecoderProcess.h"
#include "codecs/HeifReader.h"
#include "codecs/JxlReader.h"

#include "codecs/LargeRaster.h"
#include "codecs/PayloadCarriage.h"
#include "codecs/JpegReader.h"
#include "codecs/JpegSlabs.h"
#include "codecs/PictureProbe.h"
#include "codecs/PngReader.h"
#include "codecs/ReadableFormat.h"
#include "codecs/ColourConversion.h"
#include "codecs/Orientation.h"
#include "codecs/PictureMetadata.h"

#include "platform/AtomicWrite.h"
#include "platform/FileBytes.h"
#include "codecs/PngWriter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QBuffer>
#include <QColorSpace>

#include <gif_lib.h>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace cartelio {
namespace {

// Decoders may hold up to 8 bytes a pixel (16-bit channels with alpha) while they work.
constexpr int kAllocationLimitMiB = static_cast<int>(kMaxPicturePixels * 8 / (1024 * 1024)) + 1;

void SetResult(PictureReadResult* result, PictureReadResult value)
{
    if (result)
        *result = value;
}

// ---- GIF: a 256-colour palette and the index raster ------------------------------------

struct IndexedImage {
    std::array<QRgb, 256> palette{};
    int colourCount = 0;
    std::vector<GifByteType> indices;   // width * height, rows top to bottom
};

// Exact palette when the picture has at most 256 colours; false otherwise.
bool IndexExactly(const QImage& image, IndexedImage& out)
{
    QHash<QRgb, int> seen;
    seen.reserve(512);
    const int w = image.width();
    const int h = image.height();
    out.indices.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        GifByteType* dst = out.indices.data() + static_cast<size_t>(y) * w;
        QRgb last = 0;
        int lastIndex = -1;
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[x] & 0xFFFFFFu;
            if (lastIndex < 0 || c != last) {
                auto it = seen.constFind(c);
                if (it == seen.cend()) {
                    if (seen.size() == 256)
                        return false;
                    it = seen.insert(c, static_cast<int>(seen.size()));
                    out.palette[static_cast<size_t>(*it)] = c;
                }
                last = c;
                lastIndex = *it;
            }
            dst[x] = static_cast<GifByteType>(lastIndex);
        }
    }
    out.colourCount = static_cast<int>(seen.size());
    return true;
}

// Median cut over a 5-bit-per-channel histogram.
class MedianCut {
public:
    explicit MedianCut(const QImage& image)
    {
        m_counts.assign(kBins, 0);
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                ++m_counts[static_cast<size_t>(Bin(row[x]))];
        }
    }

    std::vector<QRgb> Palette(int wanted)
    {
        std::vector<Box> boxes;
        Box all{{0, 0, 0}, {31, 31, 31}, 0};
        Shrink(all);
        boxes.push_back(all);
        while (static_cast<int>(boxes.size()) < wanted) {
            // Split the box with the most pixels times its longest side.
            int best = -1;
            double bestScore = 0;
            for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
                const Box& b = boxes[static_cast<size_t>(i)];
                const int side = LongestSide(b);
                if (side == 0)
                    continue;
                const double score = static_cast<double>(b.count) * (side + 1);
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                }
            }
            if (best < 0)
                break;
            Box second;
            if (!Split(boxes[static_cast<size_t>(best)], second))
                break;
            boxes.push_back(second);
        }
        std::vector<QRgb> palette;
        for (const Box& b : boxes)
            palette.push_back(Mean(b));
        return palette;
    }

private:
    static constexpr int kBins = 32 * 32 * 32;
    struct Box {
        int lo[3];
        int hi[3];
        long long count;
    };

    static int Bin(QRgb c) { return (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3); }
    static int At(int r, int g, int b) { return r << 10 | g << 5 | b; }

    // Shrinks the box to the bins it really holds and counts its pixels.
    void Shrink(Box& b) const
    {
        int lo[3] = {31, 31, 31};
        int hi[3] = {0, 0, 0};
        long long n = 0;
        for (int r = b.lo[0]; r <= b.hi[0]; ++r)
            for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    const unsigned c = m_counts[static_cast<size_t>(At(r, g, bl))];
                    if (!c)
                        continue;
                    n += c;
                    const int v[3] = {r, g, bl};
                    for (int k = 0; k < 3; ++k) {
                        lo[k] = std::min(lo[k], v[k]);
                        hi[k] = std::max(hi[k], v[k]);
                    }
                }
        b.count = n;
        if (n == 0)
            return;
        std::copy(lo, lo + 3, b.lo);
        std::copy(hi, hi + 3, b.hi);
    }

    static int LongestSide(const Box& b)
    {
        return std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]});
    }

    bool Split(Box& b, Box& second) const
    {
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (b.hi[k] - b.lo[k] > b.hi[axis] - b.lo[axis])
                axis = k;
        // Pixels per slice along the axis, then the median slice.
        std::vector<long long> slices(static_cast<size_t>(b.hi[axis] - b.lo[axis] + 1), 0);
        for (int r = b.lo[0]; r <= b.hi[0]; ++r)
            for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    const int v[3] = {r, g, bl};
                    slices[static_cast<size_t>(v[axis] - b.lo[axis])] += m_counts[static_cast<size_t>(At(r, g, bl))];
                }
        long long running = 0;
        int cut = b.lo[axis];
        for (size_t i = 0; i + 1 < slices.size(); ++i) {
            running += slices[i];
            cut = b.lo[axis] + static_cast<int>(i);
            if (running * 2 >= b.count)
                break;
        }
        second = b;
        b.hi[axis] = cut;
        second.lo[axis] = cut + 1;
        Shrink(b);
        Shrink(second);
        return b.count > 0 && second.count > 0;
    }

    QRgb Mean(const Box& b) const
    {
        double sum[3] = {0, 0, 0};
        double n = 0;
        for (int r = b.lo[0]; r <= b.hi[0]; ++r)
            for (int g = b.lo[1]; g <= b.hi[1]; ++g)
                for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
                    const double c = m_counts[static_cast<size_t>(At(r, g, bl))];
                    sum[0] += c * (r * 8 + 4);
                    sum[1] += c * (g * 8 + 4);
                    sum[2] += c * (bl * 8 + 4);
                    n += c;
                }
        if (n == 0)
            return 0;
        return qRgb(static_cast<int>(sum[0] / n + 0.5), static_cast<int>(sum[1] / n + 0.5),
                    static_cast<int>(sum[2] / n + 0.5));
    }

    std::vector<unsigned> m_counts;
};

// Palette from a median cut, pixels mapped to it with Floyd-Steinberg error diffusion.
void IndexByMedianCut(const QImage& image, IndexedImage& out)
{
    const std::vector<QRgb> palette = MedianCut(image).Palette(256);
    out.colourCount = static_cast<int>(palette.size());
    std::copy(palette.begin(), palette.end(), out.palette.begin());

    // Nearest palette entry, cached per 6-bit-per-channel colour.
    std::vector<short> nearest(64 * 64 * 64, -1);
    auto lookup = [&](int r, int g, int b) {
        const int key = (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2);
        short& cached = nearest[static_cast<size_t>(key)];
        if (cached < 0) {
            int best = 0;
            int bestDistance = 1 << 30;
            for (int i = 0; i < out.colourCount; ++i) {
                const QRgb p = out.palette[static_cast<size_t>(i)];
                const int dr = qRed(p) - r, dg = qGreen(p) - g, db = qBlue(p) - b;
                const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            cached = static_cast<short>(best);
        }
        return static_cast<int>(cached);
    };

    const int w = image.width();
    const int h = image.height();
    out.indices.resize(static_cast<size_t>(w) * h);
    // Error rows (x + 1 offset so that x - 1 and x + 1 need no checks), 16ths.
    std::vector<int> current(static_cast<size_t>(w + 2) * 3, 0);
    std::vector<int> next(static_cast<size_t>(w + 2) * 3, 0);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        GifByteType* dst = out.indices.data() + static_cast<size_t>(y) * w;
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < w; ++x) {
            int* e = &current[static_cast<size_t>(x + 1) * 3];
            const int want[3] = {std::clamp(qRed(row[x]) + e[0] / 16, 0, 255),
                                 std::clamp(qGreen(row[x]) + e[1] / 16, 0, 255),
                                 std::clamp(qBlue(row[x]) + e[2] / 16, 0, 255)};
            const int index = lookup(want[0], want[1], want[2]);
            dst[x] = static_cast<GifByteType>(index);
            const QRgb got = out.palette[static_cast<size_t>(index)];
            const int error[3] = {want[0] - qRed(got), want[1] - qGreen(got), want[2] - qBlue(got)};
            for (int k = 0; k < 3; ++k) {
                current[static_cast<size_t>(x + 2) * 3 + k] += error[k] * 7;
                next[static_cast<size_t>(x) * 3 + k] += error[k] * 3;
                next[static_cast<size_t>(x + 1) * 3 + k] += error[k] * 5;
                next[static_cast<size_t>(x + 2) * 3 + k] += error[k];
            }
        }
        std::swap(current, next);
    }
}

int WriteToDevice(GifFileType* gif, const GifByteType* data, int length)
{
    auto* file = static_cast<QIODevice*>(gif->UserData);
    return static_cast<int>(file->write(reinterpret_cast<const char*>(data), length));
}

// The payload as an application extension, in sub-blocks of at most 255 bytes.
bool PutGifPayload(GifFileType* gif, const QByteArray& payload)
{
    if (payload.size() > kMaxCarriedPayload || EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, 11, kGifPayloadApplication) != GIF_OK)
        return false;
    for (qsizetype at = 0; at < payload.size(); at += 255) {
        const int length = static_cast<int>(std::min<qsizetype>(255, payload.size() - at));
        if (EGifPutExtensionBlock(gif, length, payload.constData() + at) != GIF_OK)
            return false;
    }
    return EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool WriteGif(const QImage& image, QIODevice& file, const QByteArray& payload)
{
    if (image.width() > 0xFFFF || image.height() > 0xFFFF)
        return false;
    IndexedImage indexed;
    if (!IndexExactly(image, indexed))
        IndexByMedianCut(image, indexed);

    // The colour table of a GIF holds a power of two entries.
    int bits = 1;
    while ((1 << bits) < indexed.colourCount)
        ++bits;
    ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
    if (!map)
        return false;
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < indexed.colourCount ? indexed.palette[static_cast<size_t>(i)] : 0;
        map->Colors[i].Red = static_cast<GifByteType>(qRed(c));
        map->Colors[i].Green = static_cast<GifByteType>(qGreen(c));
        map->Colors[i].Blue = static_cast<GifByteType>(qBlue(c));
    }

    int error = 0;
    GifFileType* gif = EGifOpen(&file, WriteToDevice, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return false;
    }
    if (!payload.isEmpty())
        EGifSetGifVersion(gif, true);   // application extensions are GIF89a
    bool ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK &&
              (payload.isEmpty() || PutGifPayload(gif, payload)) &&
              EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = EGifPutLine(gif, indexed.indices.data() + static_cast<size_t>(y) * image.width(), image.width()) ==
             GIF_OK;
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok;
}

// ---- JPEG through libjpeg: quality 100 without chroma subsampling ----------------------

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

// Rows for the JPEG encoder: `Row(y)` is row y as Format_RGB32 pixels, asked top to bottom.
// An image gives its own scan lines; a row source is asked a strip at a time.
class JpegRows {
public:
    explicit JpegRows(const QImage& image)
        : m_image(&image), m_size(image.size()), m_dotsPerMeter(image.dotsPerMeterX(), image.dotsPerMeterY())
    {
    }
    JpegRows(QSize size, const PictureRows& rows, QSize dotsPerMeter)
        : m_rows(&rows), m_size(size), m_dotsPerMeter(dotsPerMeter),
          m_strip(static_cast<std::size_t>(size.width()) * kStrip)
    {
    }
    QSize Size() const { return m_size; }
    QSize DotsPerMeter() const { return m_dotsPerMeter; }
    const QRgb* Row(int y)
    {
        if (m_image)
            return reinterpret_cast<const QRgb*>(m_image->constScanLine(y));
        if (y < m_top || y >= m_top + kStrip) {
            m_top = y;
            (*m_rows)(y, std::min(kStrip, m_size.height() - y), m_strip.data());
        }
        return m_strip.data() + static_cast<std::size_t>(y - m_top) * static_cast<std::size_t>(m_size.width());
    }

private:
    static constexpr int kStrip = 16;
    const QImage* m_image = nullptr;
    const PictureRows* m_rows = nullptr;
    QSize m_size;
    QSize m_dotsPerMeter;
    std::vector<QRgb> m_strip;
    int m_top = -kStrip;
};

// The encoder's output handed to a sink in pieces of kPiece bytes as it is made, so that no
// encoded file is held whole. A sink that fails stops the encoder (error_exit).
struct SinkDestination {
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    explicit SinkDestination(const ByteSink& to) : sink(&to), buffer(kPiece)
    {
        base.init_destination = [](j_compress_ptr info) { Of(info).Restart(); };
        base.empty_output_buffer = [](j_compress_ptr info) -> boolean {
            SinkDestination& d = Of(info);
            d.Hand(info, d.buffer.size());
            d.Restart();
            return TRUE;
        };
        base.term_destination = [](j_compress_ptr info) {
            SinkDestination& d = Of(info);
            d.Hand(info, d.buffer.size() - d.base.free_in_buffer);
        };
    }
    static SinkDestination& Of(j_compress_ptr info) { return *reinterpret_cast<SinkDestination*>(info->dest); }
    void Restart()
    {
        base.next_output_byte = buffer.data();
        base.free_in_buffer = buffer.size();
    }
    void Hand(j_compress_ptr info, std::size_t size)
    {
        if (size > 0 && !(*sink)(buffer.data(), size)) {
            info->err->msg_code = JERR_FILE_WRITE;
            info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
        }
    }

    jpeg_destination_mgr base{};   // first, so that info->dest points at the whole
    const ByteSink* sink;
    std::vector<JOCTET> buffer;
};

// Encodes the rows into `destination`, with the rows' resolution in the JFIF header, then
// `metadata` and `payload`'s segments (PayloadCarriage.h) after it, each written straight
// from the payload. No C++ object is created between setjmp and the calls that may jump back
// to it.
bool EncodeJpeg(JpegRows& rows, const QByteArray& payload, const std::vector<JpegSegment>& metadata,
                SinkDestination& destination)
{
    const QSize pictureSize = rows.Size();
    const qsizetype segmentCount = JpegPayloadSegmentCount(payload);
    jpeg_compress_struct info;
    JpegErrorManager error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegErrorExit;
    error.base.emit_message = JpegQuiet;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination.base;
    info.image_width = static_cast<JDIMENSION>(pictureSize.width());
    info.image_height = static_cast<JDIMENSION>(pictureSize.height());
    // The rows go in as they are: 0xFFRRGGBB words are B, G, R, X bytes in memory.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "Format_RGB32 rows read as BGRX");
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    // Standard Huffman tables: the pixels are the same, and the encoder needs no second
    // pass over the whole picture's coefficients (time and memory of a large photo).
    info.optimize_coding = FALSE;
    // Dots per inch, as JFIF counts them.
    info.density_unit = 1;
    info.X_density = static_cast<UINT16>(std::clamp(qRound(rows.DotsPerMeter().width() * 0.0254), 1, 65535));
    info.Y_density = static_cast<UINT16>(std::clamp(qRound(rows.DotsPerMeter().height() * 0.0254), 1, 65535));
    jpeg_start_compress(&info, TRUE);
    for (const JpegSegment& segment : metadata)
        jpeg_write_marker(&info, segment.marker, reinterpret_cast<const JOCTET*>(segment.data.constData()),
                          static_cast<unsigned>(segment.data.size()));
    for (qsizetype i = 0; i < segmentCount; ++i) {
        const std::array<char, kJpegPayloadHead> head = JpegPayloadSegmentHead(i, segmentCount);
        const qsizetype from = i * kJpegPayloadPart;
        const qsizetype part = std::min<qsizetype>(kJpegPayloadPart, payload.size() - from);
        jpeg_write_m_header(&info, kJpegPayloadMarker, static_cast<unsigned>(kJpegPayloadHead + part));
        for (const char byte : head)
            jpeg_write_m_byte(&info, static_cast<unsigned char>(byte));
        const auto* bytes = reinterpret_cast<const unsigned char*>(payload.constData()) + from;
        for (qsizetype b = 0; b < part; ++b)
            jpeg_write_m_byte(&info, bytes[b]);
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW row[1] = {reinterpret_cast<JSAMPROW>(const_cast<QRgb*>(rows.Row(static_cast<int>(info.next_scanline))))};
        jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// The JPEG of `rows` handed to `sink` as it is made.
bool WriteJpeg(JpegRows& rows, const ByteSink& sink, const QByteArray& payload,
               const std::vector<JpegSegment>& metadata = {})
{
    if (!payload.isEmpty() && JpegPayloadSegmentCount(payload) == 0)
        return false;
    for (const JpegSegment& segment : metadata)
        if (segment.data.size() > 65533 || segment.marker < 0xE1 || segment.marker > 0xFE)
            return false;
    SinkDestination destination(sink);
    return EncodeJpeg(rows, payload, metadata, destination);
}

// False, with `reason` in `failure` when it is given.
bool Failed(QString* failure, const QString& reason)
{
    if (failure)
        *failure = reason;
    return false;
}

// Why a file was not written: the writer's reason, or the unknown error when the file itself
// went well and the encoder stopped.
QString FileFailure(const AtomicFileWriter& file)
{
    return file.Error() == QFileDevice::NoError || file.ErrorText().isEmpty() ? UnknownWriteFailure()
                                                                               : file.ErrorText();
}

bool WriteBytes(const QString& path, const QByteArray& bytes, QString* failure)
{
    QString reason;
    if (WriteFileAtomically(path, bytes, nullptr, &reason))
        return true;
    return Failed(failure, reason.isEmpty() ? UnknownWriteFailure() : reason);
}

// Encodes `image` in memory first, then writes it through the one atomic writer, which
// notices a write that fails at any point.
template <typename Encode>
bool WriteEncoded(const QImage& image, const QString& path, QString* failure, Encode encode)
{
    const QImage pixels =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer file(&bytes);
    file.open(QIODevice::WriteOnly);
    const bool ok = encode(pixels, file);
    file.close();
    return ok ? WriteBytes(path, bytes, failure) : Failed(failure, UnknownWriteFailure());
}

bool WriteWithQt(const QImage& image, const QString& path, const char* format, int compression, QString* failure)
{
    return WriteEncoded(image, path, failure, [&](const QImage& pixels, QIODevice& file) {
        QImageWriter writer(&file, format);
        writer.setCompression(compression);
        return writer.write(pixels);
    });
}

// Decodes `file` with the one Qt plugin of `format`, no other: the content has chosen it.
QImage ReadWithQt(QIODevice& file, ReadableFormat format)
{
    QImageReader::setAllocationLimit(kAllocationLimitMiB);
    QImageReader reader(&file, QtDecoderName(format));
    reader.setAutoDetectImageFormat(false);
    const QSize declared = reader.size();
    if (declared.isValid() &&
        static_cast<std::int64_t>(declared.width()) * declared.height() > kMaxPicturePixels)
        return {};
    QImage decoded;
    if (!reader.read(&decoded))
        return {};
    if (decoded.isNull() || decoded.width() <= 0 || decoded.height() <= 0 ||
        static_cast<std::int64_t>(decoded.width()) * decoded.height() > kMaxPicturePixels)
        return {};
    if (!decoded.hasAlphaChannel())
        return decoded.convertToFormat(QImage::Format_RGB32);
    // Transparent parts come out white.
    QImage picture(decoded.size(), QImage::Format_RGB32);
    if (!picture.isNull()) {
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, decoded);
    }
    return picture;
}

// A CMYK or YCCK JPEG decoded by libjpeg into CMYK samples, then converted to sRGB. No C++
// object is made between setjmp and the calls that may jump back to it.
QImage ReadCmykJpeg(QIODevice& file, const PictureProbe& probe, const PictureMetadata& meta)
{
    const QByteArray bytes = file.readAll();
    jpeg_decompress_struct info;
    JpegErrorManager error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegErrorExit;
    error.base.emit_message = JpegQuiet;
    JpegScanMonitor monitor;
    unsigned char* samples = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(samples);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // The size the probe found and priced, within the bounds of the JPEG reader.
    if (info.num_components != 4 || static_cast<int>(info.image_width) != probe.size.width() ||
        static_cast<int>(info.image_height) != probe.size.height()) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    BoundJpegReading(info, JpegMemoryLimit(probe), monitor);
    info.out_color_space = JCS_CMYK;   // YCCK is turned into CMYK by libjpeg
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
    samples = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
    if (!samples) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row[1] = {samples + stride * info.output_scanline};
        jpeg_read_scanlines(&info, row, 1);
    }
    jpeg_finish_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    QImage picture = CmykToSrgb(samples, width, height, static_cast<qsizetype>(stride), meta.adobeMarker,
                                meta.iccProfile);
    std::free(samples);
    return picture;
}

// The resolution a picture read carries: the file's own, else that of a new image here.
void MarkResolution(QImage& picture, const PictureMetadata& meta)
{
    QSizeF dpi = meta.dotsPerInch.value_or(QSizeF(kDefaultPictureDotsPerInch, kDefaultPictureDotsPerInch));
    if (OrientationSwapsSides(meta.exif.orientation))
        dpi.transpose();
    picture.setDotsPerMeterX(qRound(dpi.width() / 0.0254));
    picture.setDotsPerMeterY(qRound(dpi.height() / 0.0254));
}

// The whole of `file` (a buffer's own bytes, not a copy).
QByteArray WholeOf(QIODevice& file)
{
    if (auto* buffer = qobject_cast<QBuffer*>(&file); buffer && buffer->pos() == 0)
        return buffer->data();
    return file.read(kMaxKeptPictureBytes);
}

QImage ReadFrom(QIODevice& file, PictureReadResult* result, PictureReading reading = PictureReading::Shown)
{
    SetResult(result, PictureReadResult::Undecodable);
    // Its headers decide what the file may cost before any of it is decoded.
    const std::optional<PictureProbe> probe = ProbePicture(file);
    if (!probe)
        return {};
    const ReadableFormat format = probe->format;
    const PictureMetadata meta =
        reading == PictureReading::Shown ? ReadPictureMetadata(file, format) : PictureMetadata{};
    const bool cmyk = format == ReadableFormat::Jpeg && meta.jpegComponents == 4;   // never as stored
    // A JPEG in memory is decoded in slabs on all cores where it can be, each row converted to
    // sRGB and put in its upright place as it is made.
    if (format == ReadableFormat::Jpeg && !cmyk) {
        if (auto* buffer = qobject_cast<QBuffer*>(&file); buffer && buffer->pos() == 0) {
            QImage picture = ReadJpegInSlabs(buffer->data(), *probe, meta.exif.orientation, SrgbRowsOf(meta.iccProfile));
            if (!picture.isNull()) {
                picture.setColorSpace(QColorSpace());
                MarkResolution(picture, meta);
                SetResult(result, PictureReadResult::Ok);
                return picture;
            }
        }
    }
    // HEIF and JPEG XL give their profiles through their own decoders.
    QByteArray ownProfile;
    QImage picture = cmyk                             ? ReadCmykJpeg(file, *probe, meta)
                     : format == ReadableFormat::Png  ? ReadPng(file, kMaxPicturePixels)
                     : format == ReadableFormat::Jpeg ? ReadJpeg(file, *probe)
                     : format == ReadableFormat::Heif ? ReadHeif(WholeOf(file), kMaxPicturePixels, &ownProfile)
                     : format == ReadableFormat::Jxl  ? ReadJxl(WholeOf(file), kMaxPicturePixels, &ownProfile)
                                                      : ReadWithQt(file, format);
    if (picture.isNull() || static_cast<std::int64_t>(picture.width()) * picture.height() >
                                static_cast<std::int64_t>(probe->size.width()) * probe->size.height())
        return {};
    // The page is sRGB: the picture's own colours are converted where it says what they are.
    const QByteArray& profile = ownProfile.isEmpty() ? meta.iccProfile : ownProfile;
    // A picture to turn upright is converted row by row as the turn makes its rows.
    const auto rows = !cmyk && meta.exif.orientation != 1 && picture.format() == QImage::Format_RGB32
                          ? SrgbRowsOf(profile)
                          : std::function<void(QRgb*, int)>();
    if (!rows && !cmyk && !ConvertProfileToSrgb(picture, profile) && format == ReadableFormat::Png &&
        meta.iccProfile.isEmpty())
        ConvertPngChunksToSrgb(picture, meta.png);
    picture.setColorSpace(QColorSpace());
    MarkResolution(picture, meta);
    picture = UprightPicture(picture, meta.exif.orientation, rows);
    if (picture.isNull())
        return {};
    SetResult(result, PictureReadResult::Ok);
    return picture;
}

#ifndef CARTELIO_DECODE_IN_PROCESS
// What a decoder process gave: a decoder that failed is a file that could not be read.
QImage FromDecoderProcess(SandboxedPicture decoded, PictureReadResult* result)
{
    SetResult(result, decoded.status == SandboxedDecode::Decoded ? PictureReadResult::Ok : PictureReadResult::Undecodable);
    return std::move(decoded.image);
}
#endif

} // namespace

QImage ReadPictureFile(const QString& path, PictureReadResult* result, QByteArray* bytes)
{
    if (bytes)
        bytes->clear();
    // Only a regular file is read, and only as far as it went when opened.
    RegularFile file(path);
    if (!file.open()) {
        SetResult(result, file.Result() == RegularFile::Opening::Missing ? PictureReadResult::Missing
                                                                         : PictureReadResult::Undecodable);
        return {};
    }
    SetResult(result, PictureReadResult::Undecodable);
    const bool keep = bytes && file.size() <= kMaxKeptPictureBytes;
#ifdef CARTELIO_DECODE_IN_PROCESS
    if (keep) {
        QByteArray read = ReadWholeFile(file);
        if (read.size() != file.size())
            return {};
        QImage picture = ReadPictureData(read, result);
        if (!picture.isNull())
            *bytes = std::move(read);
        return picture;
    }
    return ReadFrom(file, result);
#else
    // The bytes kept are those the decoder was handed.
    return FromDecoderProcess(DecodeInDecoderProcess(file, keep ? bytes : nullptr), result);
#endif
}

QImage ReadPictureData(const QByteArray& bytes, PictureReadResult* result, PictureReading reading)
{
#ifdef CARTELIO_DECODE_IN_PROCESS
    return DecodePictureInProcess(bytes, result, reading);
#else
    return FromDecoderProcess(DecodeInDecoderProcess(bytes, reading == PictureReading::AsStored), result);
#endif
}

QImage DecodePictureInProcess(const QByteArray& bytes, PictureReadResult* result, PictureReading reading)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadFrom(buffer, result, reading);
}

QString UnknownWriteFailure() { return QCoreApplication::translate("QIODevice", "Unknown error"); }

QString UnsupportedFormatFailure() { return QCoreApplication::translate("QImageWriter", "Unsupported image format"); }

bool WritePngFile(const QImage& image, const QString& path, const QByteArray& payload, QString* failure)
{
    std::vector<PngChunk> chunks;
    if (!payload.isEmpty())
        chunks.push_back({QByteArray(kPayloadChunk), payload});
    AtomicFileWriter file(path);
    return (WritePng(image, AppendingTo(file), chunks) && file.Commit()) || Failed(failure, FileFailure(file));
}

bool WriteJpegFile(const QImage& image, const QString& path, const QByteArray& payload, QString* failure)
{
    const QImage pixels =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    JpegRows rows(pixels);
    AtomicFileWriter file(path);
    return (WriteJpeg(rows, AppendingTo(file), payload) && file.Commit()) || Failed(failure, FileFailure(file));
}

bool WriteGifFile(const QImage& image, const QString& path, const QByteArray& payload, QString* failure)
{
    return WriteEncoded(image, path, failure,
                        [&payload](const QImage& pixels, QIODevice& file) { return WriteGif(pixels, file, payload); });
}

bool WriteTiffFile(const QImage& image, const QString& path, const QByteArray&, QString* failure)
{
    return WriteWithQt(image, path, "tiff", 1, failure);   // LZW, lossless
}

bool WriteBmpFile(const QImage& image, const QString& path, const QByteArray&, QString* failure)
{
    return WriteWithQt(image, path, "bmp", -1, failure);
}

bool WritePictureRows(QSize size, const PictureRows& rows, const QString& path, PictureFormat format,
                      QString* failure, QSize dotsPerMeter, const KeptMetadata& kept)
{
    if (size.isEmpty() || path.isEmpty())
        return Failed(failure, UnknownWriteFailure());
    if (dotsPerMeter.isEmpty()) {
        // The resolution any new image of this process has.
        const QImage probe(1, 1, QImage::Format_RGB32);
        dotsPerMeter = QSize(probe.dotsPerMeterX(), probe.dotsPerMeterY());
    }
    if (format == PictureFormat::Png) {
        std::vector<PngChunk> chunks;
        if (!kept.exif.isEmpty())
            chunks.push_back({"eXIf", kept.exif, true});
        if (!kept.xmp.isEmpty())
            chunks.push_back({"iTXt", QByteArray(kPngXmpKeyword, kPngXmpKeywordBytes) + QByteArray(4, '\0') + kept.xmp,
                              true});
        AtomicFileWriter file(path);
        return (WritePng(size, rows, AppendingTo(file), chunks, dotsPerMeter) && file.Commit()) ||
               Failed(failure, FileFailure(file));
    }
    if (format == PictureFormat::Jpeg) {
        JpegRows source(size, rows, dotsPerMeter);
        AtomicFileWriter file(path);
        return (WriteJpeg(source, AppendingTo(file), {}, kept.jpegSegments) && file.Commit()) ||
               Failed(failure, FileFailure(file));
    }
    QImage picture = NewLargeRaster(size);
    if (picture.isNull())
        return Failed(failure, UnknownWriteFailure());
    rows(0, size.height(), reinterpret_cast<QRgb*>(picture.bits()));
    picture.setDotsPerMeterX(dotsPerMeter.width());
    picture.setDotsPerMeterY(dotsPerMeter.height());
    return WritePictureFile(picture, path, format, {}, failure);
}

QSizeF DotsPerInchOf(const QImage& image)
{
    // Dots per metre are whole: a whole number of dots per inch comes back within 0.013.
    const auto inches = [](int perMetre) {
        const double dpi = perMetre * 0.0254;
        return std::abs(dpi - std::round(dpi)) < 0.02 ? std::round(dpi) : std::round(dpi * 100) / 100;
    };
    return {inches(image.dotsPerMeterX()), inches(image.dotsPerMeterY())};
}

QImage WithDotsPerInch(const QImage& image, QSizeF dotsPerInch)
{
    if (image.isNull())
        return image;
    QImage view(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    view.setDotsPerMeterX(qRound(dotsPerInch.width() / 0.0254));
    view.setDotsPerMeterY(qRound(dotsPerInch.height() / 0.0254));
    return view;
}

bool PictureCodecsAvailable()
{
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    for (const char* name : {"png", "jpeg", "gif", "tiff", "bmp"})
        if (!readable.contains(name))
            return false;
    for (const char* name : {"png", "tiff", "bmp"})
        if (!writable.contains(name))
            return false;
    return true;   // GIF and JPEG are written by giflib and libjpeg
}

} // namespace cartelio
