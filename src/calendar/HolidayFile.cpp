/*
 * Converts the holiday list to and from its file of fixed-size records. Loading fills the list and
 * the colour table together from the same bytes, so the two agree on which dates were read. Saving
 * encodes the list's live slots, while appending works on the file's bytes alone and touches
 * neither list nor table.
 */
#include "HolidayFile.h"

#include "platform/AtomicWrite.h"

#include <QFile>
#include <QtEndian>

namespace cartelio {

namespace {

// Enough for any list the program writes and many damaged records before them.
constexpr qint64 kMaxReadBytes = qint64{1} << 20;

void PutInt(QByteArray& bytes, std::int32_t value)
{
    char buffer[4];
    qToLittleEndian<std::int32_t>(value, buffer);
    bytes.append(buffer, 4);
}

// Field order must match the offsets 0, 4, 8 and 12 read in DecodeHolidays. The closing 0 marks
// the record as live.
void PutRecord(QByteArray& bytes, int day, int month, Colour colour)
{
    PutInt(bytes, day);
    PutInt(bytes, month);
    PutInt(bytes, colour);
    PutInt(bytes, 0);
}

// The caller must make sure four bytes remain at the offset; nothing is checked here.
std::int32_t IntAt(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<std::int32_t>(bytes.constData() + offset);
}

} // namespace

QString HolidayFilePath(const QString& programFolder) { return programFolder + QStringLiteral("Fiestas.log"); }

QByteArray EncodeHolidays(const HolidayList& list)
{
    QByteArray bytes;
    for (int i = 0; i < list.Count(); ++i)
        if (list[i].IsLive())
            PutRecord(bytes, list[i].day, list[i].month, list[i].colour);
    return bytes;
}

void DecodeHolidays(const QByteArray& bytes, HolidayList& list, HolidayColours& colours)
{
    list.Clear();
    colours.Clear();
    // Whole division drops a partial tail: 40 bytes hold two records and 8 ignored bytes.
    const qsizetype records = bytes.size() / HolidayRecord::kBytes;
    for (qsizetype i = 0; i < records && !list.IsFull(); ++i) {
        const qsizetype offset = i * HolidayRecord::kBytes;
        const HolidayRecord record{IntAt(bytes, offset), IntAt(bytes, offset + 4), IntAt(bytes, offset + 8),
                                   IntAt(bytes, offset + 12)};
        if (!HolidayColours::InTable(record.day, record.month))
            continue;
        list.AddRecord(record);
        colours.Set(record.day, record.month, record.colour);
    }
}

void LoadHolidays(const QString& path, HolidayList& list, HolidayColours& colours)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(kMaxReadBytes);
    // Also runs when the file did not open: decoding no bytes is what empties both.
    DecodeHolidays(bytes, list, colours);
}

bool AppendHolidayRecord(const QString& path, int day, int month, Colour colour)
{
    QByteArray bytes;
    QFile existing(path);
    if (existing.exists()) {
        // Gives up rather than going on with no bytes, which would replace the existing records
        // with the new one alone.
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        bytes = existing.readAll();
        existing.close();
    }
    // Cuts a partial tail so that the new record starts on a 16-byte boundary; 40 bytes become 32.
    bytes.truncate(bytes.size() / HolidayRecord::kBytes * HolidayRecord::kBytes);
    PutRecord(bytes, day, month, colour);
    return WriteFileAtomically(path, bytes);
}

bool SaveHolidays(const QString& path, const HolidayList& list)
{
    if (!list.HasLiveHoliday()) {
        DeleteHolidayFile(path);
        // Success means the file is gone, whether it was removed now or never existed.
        return !QFile::exists(path);
    }
    return WriteFileAtomically(path, EncodeHolidays(list));
}

void DeleteHolidayFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return;
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    file.remove();
}

} // namespace cartelio
