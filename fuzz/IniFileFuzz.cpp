// The settings file: any bytes as Configuracion.ini.
#include "FuzzSupport.h"

#include "platform/NumberText.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <limits>

using namespace cartelio;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::InputFile input;
    const QByteArray bytes = fuzz::Bytes(data, size);

    // The nine keys through the file, the way start-up reads them.
    AppSettings settings;
    ReadSettings(input.Write(bytes), settings);

    // Writing the settings back into the same file keeps them: the nine keys then read
    // as the values written, whatever else the file holds.
    const QString& path = input.Write(bytes);
    FUZZ_CHECK(WriteSettings(path, settings));
    AppSettings again;
    again.startX = settings.startX ^ 1;   // so that a read that did nothing shows
    ReadSettings(path, again);
    FUZZ_CHECK(again.marginLeft == settings.marginLeft && again.marginRight == settings.marginRight &&
               again.marginTop == settings.marginTop && again.marginBottom == settings.marginBottom &&
               again.startX == settings.startX && again.startY == settings.startY &&
               again.saveFormat == settings.saveFormat && again.soundOff == settings.soundOff &&
               again.marginOff == settings.marginOff);
    {
        IniFile file;
        file.SetText(bytes);
        file.SetValue(QStringLiteral("Posicion"), QStringLiteral("X"), WriteNumberText(settings.startX));
        const std::optional<QString> value = file.Value(u"Posicion", u"X");
        FUZZ_CHECK(value.has_value());
        FUZZ_CHECK(ReadNumberText32(*value) == settings.startX);

        // A rewrite reads back as the same file.
        IniFile copy;
        copy.SetText(file.Text());
        FUZZ_CHECK(copy.Text() == file.Text());
    }

    // Any text reads as a number, clamped, without overflow.
    const QString text = QString::fromUtf8(bytes);
    const long long wide = ReadNumberText(text);
    FUZZ_CHECK(wide <= 9'000'000'000'000'000'000LL && wide >= -9'000'000'000'000'000'000LL);
    const std::int32_t narrow = ReadNumberText32(text);
    FUZZ_CHECK(narrow == static_cast<std::int32_t>(std::clamp<long long>(
                             wide, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
    return 0;
}
