// The holiday file: any bytes as Fiestas.log.
#include "FuzzSupport.h"

#include "calendar/HolidayFile.h"

using namespace cartelio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::InputFile input;
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QString& path = input.Write(bytes);

    static HolidayList list;
    static HolidayColours colours;
    LoadHolidays(path, list, colours);
    FUZZ_CHECK(list.Count() >= 0 && list.Count() <= HolidayList::kSlots);
    FUZZ_CHECK(list.Count() <= static_cast<int>(bytes.size() / HolidayRecord::kBytes));
    // Every slot holds a date of the table, and each date has the colour of its last record.
    Colour expected[13][32] = {};
    for (int i = 0; i < list.Count(); ++i) {
        FUZZ_CHECK(HolidayColours::InTable(list[i].day, list[i].month));
        expected[list[i].month][list[i].day] = list[i].colour;
    }
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 31; ++day)
            FUZZ_CHECK(colours.At(day, month) == expected[month][day]);

    // A save and a load keep the live records in order.
    HolidayList live;
    for (int i = 0; i < list.Count(); ++i)
        if (list[i].IsLive())
            live.Add(list[i].day, list[i].month, list[i].colour);
    SaveHolidays(path, list);
    HolidayList reread;
    HolidayColours rereadColours;
    LoadHolidays(path, reread, rereadColours);
    FUZZ_CHECK(reread.Count() == live.Count());
    for (int i = 0; i < live.Count(); ++i)
        FUZZ_CHECK(reread[i] == live[i]);

    // One more record goes after the last whole one.
    input.Write(bytes);
    if (AppendHolidayRecord(path, 1, 1, 0x123456)) {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly));
        FUZZ_CHECK(file.size() == (bytes.size() / HolidayRecord::kBytes + 1) * HolidayRecord::kBytes);
    }
    return 0;
}
