#include "ScaledPictures.h"

#include "PictureRules.h"
#include "codecs/PictureLimits.h"

#include <algorithm>

namespace cartelio {

QImage ScalePicture(const QImage& source, QSize size, bool keyed, bool draft)
{
    if (source.isNull() || size.isEmpty() || std::int64_t{size.width()} * size.height() > kMaxPicturePixels)
        return {};
    if (draft || source.size() == size) {
        QImage scaled = source.size() == size ? source : source.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return scaled.format() == QImage::Format_RGB32 ? scaled : scaled.convertToFormat(QImage::Format_RGB32);
    }
    if (!keyed)
        return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    // The key as transparency, scaled premultiplied so that holes add no colour.
    QImage holes = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < holes.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(holes.scanLine(y));
        for (int x = 0; x < holes.width(); ++x)
            if ((row[x] & 0xFFFFFFu) == TRANSPARENT_KEY)
                row[x] = 0;
    }
    const QImage scaled = holes.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QRgb p = from[x];
            const int alpha = qAlpha(p);
            if (alpha < 128) {
                to[x] = 0xFF000000u | TRANSPARENT_KEY;
                continue;
            }
            const QRgb plain = qRgb(qRed(p) * 255 / alpha, qGreen(p) * 255 / alpha, qBlue(p) * 255 / alpha);
            // A colour that became the key by chance stays visible, one step off.
            to[x] = (plain & 0xFFFFFFu) == TRANSPARENT_KEY ? plain - 1 : plain;
        }
    }
    return result;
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
    QImage image = ScalePicture(source, size, keyed, draft);
    if (turnCode != 0)
        image = TurnPicture(image, turnCode);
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
    if (draft)
        return;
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
