// A hand-edited settings file with values of any length and form reads as numbers,
// clamped into the fields, never overflowing.
#include "settings/SettingsFile.h"

#include "support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>

namespace cartelio {
namespace {

TEST(SettingsInputLimits, ValuesOfAnyLengthAndFormReadAsNumbers)
{
    testing::TempHome home;
    const QString path = SettingsFilePath(home.Folder());
    QByteArray text = "[Margenes]\n";
    text += "izquierdo=   \t 42abc\n";
    text += "derecho=\xd9\xa3\n";                    // ARABIC-INDIC DIGIT THREE: not a digit here
    text += "Arriba=0x1F\n";
    text += "Abajo=-0.5\n";
    text += "[Posicion]\nX=" + QByteArray(1'000'000, '9') + "\n";
    text += "Y=-" + QByteArray(100'000, '8') + ".5\n";
    text += "[Graficos]\nFormato=0." + QByteArray(5000, '0') + "1\n";
    text += "[Activar]\nSonido=1e400\n";
    text += "Margen_NO=+.5\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    AppSettings settings;
    ReadSettings(path, settings);
    EXPECT_EQ(settings.marginLeft, 42);
    EXPECT_EQ(settings.marginRight, 0);
    EXPECT_EQ(settings.marginTop, 0);
    EXPECT_EQ(settings.marginBottom, -1);   // halves away from zero
    EXPECT_EQ(settings.startX, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(settings.startY, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(settings.saveFormat, 0);
    EXPECT_EQ(settings.soundOff, 1);        // the exponent is not part of the number
    EXPECT_EQ(settings.marginOff, 1);

    // Written back as the program's number texts, the huge values included.
    ASSERT_TRUE(WriteSettings(path, settings));
    AppSettings again;
    ReadSettings(path, again);
    EXPECT_EQ(again.startX, settings.startX);
    EXPECT_EQ(again.startY, settings.startY);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_LT(file.size(), 1000);
}

} // namespace
} // namespace cartelio
