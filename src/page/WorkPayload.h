#pragma once

#include "ObjectFields.h"
#include "PageFields.h"
#include "PageObject.h"
#include "platform/Surface.h"

#include <QByteArray>
#include <optional>
#include <utility>
#include <string_view>
#include <vector>

namespace cartelio {

class Page;

// The work a saved picture carries so that its page can be rebuilt: the background as it
// is and every object record, each picture object with its bitmap. The layout is written
// down in docs/work-payload.md: a container (WorkContainer.h) whose records are the
// background's and, for each object, the fields of kObjectFields (ObjectFields.h).
// Larger payloads are neither written nor read.
inline constexpr qsizetype kMaxWorkPayloadBytes = 512 * 1024 * 1024;

// The payload of `page`: backgroundBitmap and records 2..Count(). Nothing the page hides is
// kept: a picture that is still exactly the picture of its source file (the background
// while no drawing on it is done, PageObject::source) is stored as that file stripped to
// what its pixels need (codecs/PictureStripping.h), and any other, the background once drawn
// on included, as its rows. Empty when there is no background or the payload would pass
// `limit` (kMaxWorkPayloadBytes unless told).
QByteArray MakeWorkPayload(const Page& page, qsizetype limit = kMaxWorkPayloadBytes);
// The same with the background's source given apart (the page holding none meanwhile): it is
// taken (left empty) when the background may be stored as its file, and let go as soon as it
// is stripped, so that it never stands beside the check's decoding of the stripped file; left
// as it was otherwise.
QByteArray MakeWorkPayload(const Page& page, QByteArray& backgroundSource, qsizetype limit = kMaxWorkPayloadBytes);
// Where in `payload` (as MakeWorkPayload makes it) the file its background is stored as
// lies: its first byte and its size; none when it stores the background's rows or is not
// whole.
std::optional<std::pair<qsizetype, qsizetype>> BackgroundFileInWork(const QByteArray& payload);

// What a payload rebuilds.
struct RebuiltWork {
    Surface background;
    QByteArray backgroundSource;   // the file the background is the picture of, as stored
    bool backgroundAsRead = false; // the background is exactly that file's picture
    // The page's values, and the payload's version: a value saved only in a later one is not
    // given to the page.
    PageValues values;
    std::uint16_t version = kWorkPayloadVersion;
    std::vector<PageObject> objects;
};

// The work in `payload`, or nothing unless the payload is whole and valid: a version this
// program writes or wrote, checksum, every count, size and text within the table's and the
// pictures' limits, every picture decoded to the size and checksum it was saved with.
// Nothing is allocated beyond those limits on the way.
std::optional<RebuiltWork> ReadWorkPayload(const QByteArray& payload);

// Does the picture file `file` carry work? Its work when the payload it carries is whole
// and valid (ReadWorkPayload); for busy work.
std::optional<RebuiltWork> WorkInFile(const QByteArray& file);
// `file` without the work it carries: what a picture read from it keeps as its source.
QByteArray WithoutWork(const QByteArray& file);

// Starts `page` from a picture just read from `file` (its bytes; empty when not kept): the
// table and the history emptied and the old rasters dropped first; then with `work`, the
// table filled with its objects, the history one insertion per object and saved there, the
// background, its source and orientation (and the resolution, where the work keeps it)
// those of the work, and the page composed for the screen (not shown), which leaves the
// settings records as a whole composition does; without it, the picture is the background
// (one raster for both until the page is drawn on) and `file`, without its work, its source.
void StartPage(Page& page, QImage picture, const QByteArray& file, std::optional<RebuiltWork> work);

// Where field `name` starts in the saved record of `record` (a PageObject, BackgroundRecord,
// PageValues or ChangedArea: its table, FieldsOf), counted from the record's start, and the
// record's whole size; -1 for a field not saved.
template <typename Record> qsizetype SavedFieldOffset(const Record& record, std::string_view name);
template <typename Record> qsizetype SavedRecordSize(const Record& record);

} // namespace cartelio
