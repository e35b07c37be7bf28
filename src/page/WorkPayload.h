#pragma once

#include "PageObject.h"
#include "platform/Surface.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace cartelio {

class Page;

// The work a saved picture carries so that its page can be rebuilt: the background as it
// is and every object record, each picture object with its bitmap. The layout is written
// down in docs/work-payload.md.
inline constexpr std::uint16_t kWorkPayloadVersion = 1;
// Larger payloads are neither written nor read.
inline constexpr qsizetype kMaxWorkPayloadBytes = 512 * 1024 * 1024;

// The payload of `page`: backgroundBitmap and records 2..Count(). Nothing the page hides is
// kept: a picture that is still exactly the picture of its source file (the background
// while no drawing on it is done, PageObject::source) is stored as that file stripped to
// what its pixels need (PictureStripping.h), and any other, the background once drawn on
// included, as its rows. Empty when there is no background or the payload would pass
// `limit` (kMaxWorkPayloadBytes unless told).
QByteArray MakeWorkPayload(const Page& page, qsizetype limit = kMaxWorkPayloadBytes);

// What a payload rebuilds.
struct RebuiltWork {
    Surface background;
    QByteArray backgroundSource;   // the file the background is the picture of, as stored
    bool backgroundAsRead = false; // the background is exactly that file's picture
    std::vector<PageObject> objects;
};

// The work in `payload`, or nothing unless the payload is whole and valid: known version,
// checksum, every count, size and text within the table's and the pictures' limits, every
// picture decoded to the size and checksum it was saved with. Nothing is allocated beyond
// those limits on the way.
std::optional<RebuiltWork> ReadWorkPayload(const QByteArray& payload);

// Makes `work` the page: the table emptied and filled with its objects, the history one
// insertion per object and saved there, backgroundBitmap and its source replaced, then the
// page composed for the screen (not shown), which leaves the settings records as a whole
// composition does.
void RebuildPage(Page& page, RebuiltWork work);

} // namespace cartelio
