#pragma once

#include "ObjectFields.h"
#include "RecordFields.h"

#include <QSizeF>

#include <cstdint>
#include <span>

namespace cartelio {

// The background's record in saved work: its size, the CRC-32 of its rows, its blob, and the
// number of changed areas that earlier saves put after the page's values.
struct BackgroundRecord {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t crc = 0;
    std::uint32_t blob = 0xFFFFFFFFu;
    std::uint32_t areas = 0;
};

// The page's own values that saved work keeps (Page holds them), after the background's
// record. A value added here must be given a row of kPageFields.
struct PageValues {
    // How large the page is on paper: dots per inch across and down, kDefaultDotsPerInch
    // where the picture read carries none. The rasters stay 96 dpi whatever it is (fonts are
    // made for that); printing, PDF export and saved files use it. A new page sets it.
    static constexpr double kDefaultDotsPerInch = 96.0;
    QSizeF dotsPerInch{kDefaultDotsPerInch, kDefaultDotsPerInch};
    // The EXIF orientation (1..8) that made the background's source file's picture upright;
    // saved work keeps it beside the stripped file, which no longer says it, and reads that
    // file upright by it.
    std::uint8_t backgroundOrientation = 1;
};

// A changed area of a background that earlier saves stored as its file: where it lies, and
// a rows blob of its pixels XOR the file's.
struct ChangedArea {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t blob = 0xFFFFFFFFu;
};

using BackgroundField = RecordField<BackgroundRecord>;
using PageField = RecordField<PageValues>;
using ChangedAreaField = RecordField<ChangedArea>;

inline constexpr std::uint32_t kMaxChangedAreas = 65535;
// Hundredths of a dot per inch, across or down: 0.01 to a million dots per inch.
inline constexpr std::int64_t kMaxDotsPerInchHundredths = 100'000'000;

// Every field of each record, in the order saved work stores them, as kObjectFields is for an
// object's record (a field is added the same way: one row, `since` kWorkPayloadVersion + 1).
inline constexpr BackgroundField kBackgroundFields[] = {
    CARTELIO_RECORD_FIELD(BackgroundRecord, width, 1, Int32, false, 1, kMaxCoordinate),
    CARTELIO_RECORD_FIELD(BackgroundRecord, height, 1, Int32, false, 1, kMaxCoordinate),
    CARTELIO_RECORD_INT(BackgroundRecord, crc, 1, Uint32, false),
    CARTELIO_RECORD_INT(BackgroundRecord, blob, 1, Uint32, false),
    CARTELIO_RECORD_FIELD(BackgroundRecord, areas, 1, Uint32, false, 0, kMaxChangedAreas),
};
inline constexpr PageField kPageFields[] = {
    CARTELIO_RECORD_FIELD(PageValues, backgroundOrientation, 4, Uint8, false, 1, 8),
    CARTELIO_RECORD_FIELD(PageValues, dotsPerInch, 4, DotsPerInch, false, 1, kMaxDotsPerInchHundredths),
};

inline constexpr ChangedAreaField kChangedAreaFields[] = {
    CARTELIO_RECORD_FIELD(ChangedArea, x, 1, Int32, false, 0, kMaxCoordinate),
    CARTELIO_RECORD_FIELD(ChangedArea, y, 1, Int32, false, 0, kMaxCoordinate),
    CARTELIO_RECORD_FIELD(ChangedArea, width, 1, Int32, false, 1, kMaxCoordinate),
    CARTELIO_RECORD_FIELD(ChangedArea, height, 1, Int32, false, 1, kMaxCoordinate),
    CARTELIO_RECORD_INT(ChangedArea, blob, 1, Uint32, false),
};

// The table of each record.
template <typename Record> constexpr std::span<const RecordField<Record>> FieldsOf();
template <> constexpr std::span<const ObjectField> FieldsOf<PageObject>() { return kObjectFields; }
template <> constexpr std::span<const BackgroundField> FieldsOf<BackgroundRecord>() { return kBackgroundFields; }
template <> constexpr std::span<const PageField> FieldsOf<PageValues>() { return kPageFields; }
template <> constexpr std::span<const ChangedAreaField> FieldsOf<ChangedArea>() { return kChangedAreaFields; }

// The payload version saved work is written in: the latest `since` of the tables.
inline constexpr std::uint16_t kWorkPayloadVersion =
    std::max({LatestSince(FieldsOf<PageObject>()), LatestSince(FieldsOf<BackgroundRecord>()),
              LatestSince(FieldsOf<PageValues>()), LatestSince(FieldsOf<ChangedArea>())});

} // namespace cartelio
