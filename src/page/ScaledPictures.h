#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

namespace cartelio {

// `source` (Format_RGB32) scaled to `size` from all of its pixels, along each axis on its
// own: area-averaged where it is reduced, the two source pixels nearest to each result
// pixel's centre mixed by their distances where it is enlarged. With `keyed`,
// TRANSPARENT_KEY pixels count as holes: they add nothing to their neighbours, and a result
// pixel is the key where holes cover at least half of what it is made from. With `draft`,
// the source pixel under each result pixel's centre instead (a quick preview). Made in bands
// of rows on several cores. Format_RGB32; null when `size` is empty or larger than a picture
// may be (kMaxPicturePixels).
QImage ScalePicture(const QImage& source, QSize size, bool keyed, bool draft);

// The scaled pictures the page draws, kept between compositions: the last ones asked for,
// within a budget of pixels, so that a composition scales each picture once. Safe to use
// from any thread.
class ScaledPictures {
public:
    static constexpr std::int64_t kBudgetPixels = std::int64_t{64} << 20;

    // ScalePicture(source, size, keyed, Draft() and the source or the size is large), then
    // turned by `turnCode` (TurnPicture), kept.
    QImage Get(const QImage& source, QSize size, bool keyed, int turnCode = 0);

    // While set, large pictures are scaled as drafts (during a resize by the mouse); when
    // cleared, drafts are dropped.
    void SetDraft(bool draft);
    bool Draft() const { return m_draft; }
    // Whether Get would make a draft of `source` at `size` (then drawn best by
    // DrawNearestPicture, straight onto the page); the renderer draws one when it says so.
    bool DraftOf(const QImage& source, QSize size);
    // Whether the picture whose cacheKey is `key` was drawn as a draft since the drafts were
    // last set on.
    bool Drafted(qint64 key) const;
    // Pixels read or written beyond which a draft is made while Draft().
    static constexpr std::int64_t kDraftPixels = std::int64_t{1} << 20;

private:
    struct Entry {
        qint64 key = 0;
        QSize size;
        bool keyed = false;
        bool draft = false;
        int turn = 0;
        QImage image;
    };
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries;   // most recently used first
    std::int64_t m_pixels = 0;
    bool m_draft = false;
    std::vector<qint64> m_drafted;   // the sources DraftOf said yes to since SetDraft(true)
};

} // namespace cartelio
