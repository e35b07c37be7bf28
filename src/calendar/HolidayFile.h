#pragma once

#include "HolidayColours.h"
#include "HolidayList.h"

#include <QByteArray>
#include <QString>

namespace cartelio {

// "Fiestas.log": HolidayRecords of 16 bytes each, little-endian, no header, written in
// list order and holding live records only. Every write goes to a temporary file in the
// same folder that is then renamed into place, so a failed write leaves the old file.
// Failures are silent: the functions return false and the file is left as it was.

// `programFolder` (with its trailing separator) followed by "Fiestas.log".
QString HolidayFilePath(const QString& programFolder);

// The file's bytes for the live slots of `list`, in slot order.
QByteArray EncodeHolidays(const HolidayList& list);

// Fills `list` and `colours` from `bytes`. Any content is accepted: a trailing partial
// record is ignored, a record whose day is outside 1..31 or month outside 1..12 is
// skipped, and records after the list's 401st are dropped. For two records of the same
// date the later colour stays in `colours`.
void DecodeHolidays(const QByteArray& bytes, HolidayList& list, HolidayColours& colours);

// Clears `list` and `colours`, then reads the file at `path` into them. An unreadable
// file leaves both empty.
void LoadHolidays(const QString& path, HolidayList& list, HolidayColours& colours);

// Adds one live record after the last whole record of the file, creating it when missing.
bool AppendHolidayRecord(const QString& path, int day, int month, Colour colour);

// Rewrites the file from the live slots of `list`; removes it when none is live.
// The list itself is not compacted.
bool SaveHolidays(const QString& path, const HolidayList& list);

// Removes the file (also when it is read-only); a missing file is no error.
void DeleteHolidayFile(const QString& path);

} // namespace cartelio
