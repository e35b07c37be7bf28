#include "ScaledPictures.h"

#include "PictureRules.h"
#include "codecs/LargeRaster.h"
#include "codecs/PictureLimits.h"
#include "platform/OrderedWork.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace cartelio {

namespace {

// Weights are fixed-point numbers of kWeightBits fractional bits; those of one result pixel
// along one axis add up to exactly kOne.
constexpr int kWeightBits = 12;
constexpr int kOne = 1 << kWeightBits;

// The source pixels that one result pixel is made of along one axis: `count` of them from
// `first`, their weights at `weights[offset]` on.
struct Tap {
    int first = 0;
    int count = 0;
    std::size_t offset = 0;
};

struct AxisTaps {
    std::vector<Tap> taps;
    std::vector<quint32> weights;
};

// Along an axis of `source` pixels made `target` long: reduced, each result pixel is the
// mean of the source it covers, each source pixel weighted by how much of it is covered;
// enlarged (or kept), the two source pixels nearest to the result pixel's centre mixed by
// their distances to it, the edge pixel alone beyond the outer centres.
AxisTaps TapsOf(int source, int target)
{
    AxisTaps axis;
    axis.taps.resize(static_cast<std::size_t>(target));
    for (int o = 0; o < target; ++o) {
        Tap& tap = axis.taps[static_cast<std::size_t>(o)];
        tap.offset = axis.weights.size();
        if (target < source) {
            // In units of 1/target source pixel: result pixel o spans [o source, (o + 1) source),
            // source pixel i spans [i target, (i + 1) target). The weights are rounded from
            // their running sums, so that they add up to kOne.
            const qint64 start = qint64(o) * source, end = start + source;
            tap.first = int(start / target);
            const int last = int((end - 1) / target);
            qint64 covered = 0;
            quint32 given = 0;
            for (int i = tap.first; i <= last; ++i) {
                covered += std::min(end, qint64(i + 1) * target) - std::max(start, qint64(i) * target);
                const quint32 upTo = quint32((covered * kOne + source / 2) / source);
                axis.weights.push_back(upTo - given);
                given = upTo;
            }
            tap.count = last - tap.first + 1;
            continue;
        }
        // The centre of result pixel o lies at ((2 o + 1) source - target) / (2 target) in
        // source pixels (counted from the first one's centre).
        const qint64 at = (2 * qint64(o) + 1) * source - target, unit = 2 * qint64(target);
        const qint64 whole = at <= 0 ? 0 : at / unit;
        if (at <= 0 || whole >= source - 1) {
            tap.first = at <= 0 ? 0 : source - 1;
            tap.count = 1;
            axis.weights.push_back(kOne);
            continue;
        }
        const quint32 next = quint32(((at - whole * unit) * kOne + unit / 2) / unit);
        tap.first = int(whole);
        tap.count = 2;
        axis.weights.push_back(kOne - next);
        axis.weights.push_back(next);
    }
    return axis;
}

// Four pixels, and their 16 channels widened.
using Bytes16 = quint8 __attribute__((vector_size(16)));
using Wide16 = quint32 __attribute__((vector_size(64)));
using Pixels4 = quint32 __attribute__((vector_size(16)));

// `count` source pixels as the scale reads them: keyed, the key a hole (every channel 0),
// any other pixel opaque (alpha 255), so that holes add no colour.
void HolesOf(const QRgb* from, int count, QRgb* to)
{
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        Pixels4 p;
        std::memcpy(&p, from + x, sizeof p);
        const auto hole = reinterpret_cast<Pixels4>((p & 0xFFFFFFu) == TRANSPARENT_KEY);
        p = (p | 0xFF000000u) & ~hole;
        std::memcpy(to + x, &p, sizeof p);
    }
    for (; x < count; ++x)
        to[x] = (from[x] & 0xFFFFFFu) == TRANSPARENT_KEY ? 0u : from[x] | 0xFF000000u;
}

// Channel c * 255 / alpha at [(alpha - 128) * 256 + c], for alpha 128 .. 255 (at most 255):
// a keyed result's colour without its holes' share.
const quint8* UnpremultiplyTable()
{
    static const std::vector<quint8> table = [] {
        std::vector<quint8> values(128 * 256);
        for (int a = 128; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                values[std::size_t(a - 128) * 256 + std::size_t(c)] = quint8(std::min(255, c * 255 / a));
        return values;
    }();
    return table.data();
}

// Rows [begin, end) of the scale: each made of its source rows first, column by column,
// then each pixel of its columns. A channel weighed by both axes' weights (which add up to
// kOne each) stays below 2^32: two channels are summed in the two halves of one 64-bit word
// (blue and red, green and alpha), which add without carries between them.
void ScaleRows(const QImage& source, bool keyed, const AxisTaps& columns, const AxisTaps& rows, uchar* resultBits,
               qsizetype resultStride, int begin, int end)
{
    const int sourceWidth = source.width();
    const int width = int(columns.taps.size());
    const std::size_t channels = std::size_t(sourceWidth) * 4;
    std::vector<quint32> sums(channels);
    std::vector<quint64> blueRed(static_cast<std::size_t>(sourceWidth)), greenAlpha(blueRed.size());
    std::vector<QRgb> holes(keyed ? std::size_t(sourceWidth) : 0);
    const quint8* const unpremultiply = keyed ? UnpremultiplyTable() : nullptr;
    constexpr quint64 kHalf = quint64{1} << (2 * kWeightBits - 1) | quint64{1} << (32 + 2 * kWeightBits - 1);
    for (int y = begin; y < end; ++y) {
        const Tap& tap = rows.taps[std::size_t(y)];
        std::fill(sums.begin(), sums.end(), 0u);
        for (int j = 0; j < tap.count; ++j) {
            const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(tap.first + j));
            if (keyed) {
                HolesOf(line, sourceWidth, holes.data());
                line = holes.data();
            }
            const quint32 weight = rows.weights[tap.offset + std::size_t(j)];
            const auto* bytes = reinterpret_cast<const quint8*>(line);
            std::size_t c = 0;
            for (; c + 16 <= channels; c += 16) {
                Bytes16 four;
                std::memcpy(&four, bytes + c, sizeof four);
                Wide16 sum;
                std::memcpy(&sum, sums.data() + c, sizeof sum);
                sum += __builtin_convertvector(four, Wide16) * weight;
                std::memcpy(sums.data() + c, &sum, sizeof sum);
            }
            for (; c < channels; ++c)
                sums[c] += bytes[c] * weight;
        }
        for (std::size_t x = 0; x < std::size_t(sourceWidth); ++x) {
            const quint32* pixel = sums.data() + 4 * x;
            blueRed[x] = pixel[0] | quint64{pixel[2]} << 32;
            greenAlpha[x] = pixel[1] | quint64{pixel[3]} << 32;
        }
        auto* target = reinterpret_cast<QRgb*>(resultBits + y * resultStride);
        for (int x = 0; x < width; ++x) {
            const Tap& column = columns.taps[std::size_t(x)];
            const quint32* weight = columns.weights.data() + column.offset;
            quint64 br = 0, ga = 0;
            for (int i = 0; i < column.count; ++i) {
                br += weight[i] * blueRed[std::size_t(column.first + i)];
                ga += weight[i] * greenAlpha[std::size_t(column.first + i)];
            }
            constexpr int kShift = 2 * kWeightBits;
            const quint64 roundedBr = br + kHalf, roundedGa = ga + kHalf;
            const QRgb p = QRgb(roundedBr >> kShift & 0xFFu) | QRgb(roundedGa >> kShift & 0xFFu) << 8 |
                           QRgb(roundedBr >> (32 + kShift) & 0xFFu) << 16;
            if (!keyed) {
                target[x] = p | 0xFF000000u;
                continue;
            }
            // Holes cover at least half of it where its alpha, unrounded, is at most 255 / 2.
            if (2 * (ga >> 32) <= quint64{255} << kShift) {
                target[x] = 0xFF000000u | TRANSPARENT_KEY;
                continue;
            }
            const int alpha = int(roundedGa >> (32 + kShift) & 0xFFu);
            const quint8* share = unpremultiply + std::size_t(alpha - 128) * 256;
            const QRgb plain = alpha == 255 ? p | 0xFF000000u : qRgb(share[qRed(p)], share[qGreen(p)], share[qBlue(p)]);
            // A colour that became the key by chance stays visible, one step off.
            target[x] = (plain & 0xFFFFFFu) == TRANSPARENT_KEY ? plain - 1 : plain;
        }
    }
}

// `pixels` by the nearest pixel to `size`, then turned by `turnCode` as TurnPicture turns,
// in one pass.
QImage NearestPicture(const QImage& pixels, QSize size, int turnCode)
{
    QImage result = NewLargeRaster(TurnedSize(size, turnCode));
    if (!result.isNull())
        DrawNearestPicture(result, pixels, size, 0, 0, turnCode, false);
    return result;
}

} // namespace

QImage ScalePicture(const QImage& source, QSize size, bool keyed, bool draft)
{
    if (source.isNull() || size.isEmpty() || std::int64_t{size.width()} * size.height() > kMaxPicturePixels)
        return {};
    const QImage pixels = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    if (pixels.size() == size)
        return pixels;
    if (draft)
        return NearestPicture(pixels, size, 0);
    QImage result = NewLargeRaster(size);
    if (result.isNull())
        return {};
    // The sums of a source row take 16 bytes a pixel of its width on each band: a picture
    // too wide for the memory left is not scaled, as one too large for a raster is not.
    try {
        const AxisTaps columns = TapsOf(pixels.width(), size.width());
        const AxisTaps rows = TapsOf(pixels.height(), size.height());
        uchar* const bits = result.bits();
        const qsizetype stride = result.bytesPerLine();
        const std::int64_t work =
            std::int64_t{size.width()} * size.height() + std::int64_t{pixels.width()} * pixels.height();
        InRowBands(size.height(), work, [&](int begin, int end) {
            ScaleRows(pixels, keyed, columns, rows, bits, stride, begin, end);
        });
    } catch (const std::bad_alloc&) {
        return {};
    }
    return result;
}

bool ScaledPictures::DraftOf(const QImage& source, QSize size)
{
    const bool draft = m_draft && std::max<std::int64_t>(std::int64_t{source.width()} * source.height(),
                                                         std::int64_t{size.width()} * size.height()) > kDraftPixels;
    if (draft) {
        const std::lock_guard lock(m_mutex);
        if (std::find(m_drafted.begin(), m_drafted.end(), source.cacheKey()) == m_drafted.end())
            m_drafted.push_back(source.cacheKey());
    }
    return draft;
}

bool ScaledPictures::Drafted(qint64 key) const
{
    const std::lock_guard lock(m_mutex);
    return std::find(m_drafted.begin(), m_drafted.end(), key) != m_drafted.end();
}

QImage ScaledPictures::Get(const QImage& source, QSize size, bool keyed, int turnCode)
{
    const std::int64_t pixels = std::max<std::int64_t>(std::int64_t{source.width()} * source.height(),
                                                       std::int64_t{size.width()} * size.height());
    const std::lock_guard lock(m_mutex);
    const bool draft = m_draft && pixels > kDraftPixels;
    const qint64 key = source.cacheKey();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key == key && it->size == size && it->keyed == keyed && it->turn == turnCode &&
            (it->draft == draft || !it->draft)) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().image;
        }
    }
    QImage image;
    if (draft && !source.isNull() && !size.isEmpty() && source.size() != size &&
        std::int64_t{size.width()} * size.height() <= kMaxPicturePixels) {
        image = NearestPicture(source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32),
                               size, turnCode);
    } else {
        image = ScalePicture(source, size, keyed, draft);
        if (turnCode != 0)
            image = TurnPicture(image, turnCode);
    }
    const std::int64_t area = std::int64_t{size.width()} * size.height();
    m_entries.push_front(Entry{key, size, keyed, draft, turnCode, image});
    m_pixels += area;
    // The oldest go first; the one just made stays whatever its size.
    while (m_pixels > kBudgetPixels && m_entries.size() > 1) {
        const Entry& last = m_entries.back();
        m_pixels -= std::int64_t{last.size.width()} * last.size.height();
        m_entries.pop_back();
    }
    return image;
}

void ScaledPictures::SetDraft(bool draft)
{
    const std::lock_guard lock(m_mutex);
    m_draft = draft;
    if (draft) {
        m_drafted.clear();
        return;
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->draft) {
            m_pixels -= std::int64_t{it->size.width()} * it->size.height();
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace cartelio
