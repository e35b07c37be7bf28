/*
 * Moves AppSettings to and from the ini file through one table, kKeys, so reading and writing
 * cannot disagree about a key's name or field. ReadSettings fills each listed field; WriteSettings
 * loads the existing file first and replaces just those keys in it.
 */
#include "SettingsFile.h"

#include "IniFile.h"
#include "platform/NumberText.h"

#include <array>
#include <cstdint>

namespace cartelio {

namespace {

struct SettingsKey {
    const char16_t* section;
    const char16_t* key;
    std::int32_t AppSettings::*field;
};

// In the order they are read and written.
constexpr std::array<SettingsKey, 9> kKeys{{
    {u"Margenes", u"izquierdo", &AppSettings::marginLeft},
    {u"Margenes", u"derecho", &AppSettings::marginRight},
    {u"Margenes", u"Arriba", &AppSettings::marginTop},
    {u"Margenes", u"Abajo", &AppSettings::marginBottom},
    {u"Posicion", u"X", &AppSettings::startX},
    {u"Posicion", u"Y", &AppSettings::startY},
    {u"Graficos", u"Formato", &AppSettings::saveFormat},
    {u"Activar", u"Sonido", &AppSettings::soundOff},
    {u"Activar", u"Margen_NO", &AppSettings::marginOff},
}};

} // namespace

QString SettingsFilePath(const QString& programFolder) { return programFolder + QStringLiteral("Configuracion.ini"); }

void ReadSettings(const QString& path, AppSettings& settings)
{
    IniFile file;
    // The result is not needed: a failed load leaves no lines, so the lookups below find nothing
    // and give the defaults.
    file.Load(path);
    const AppSettings defaults;
    for (const SettingsKey& entry : kKeys) {
        const std::optional<QString> text =
            file.Value(QStringView(entry.section), QStringView(entry.key));
        settings.*entry.field = text ? ReadNumberText32(*text) : defaults.*entry.field;
    }
}

bool WriteSettings(const QString& path, const AppSettings& settings)
{
    IniFile file;
    // Missing carries on with an empty file. Carrying on after Unreadable would let Save replace
    // the user's other lines.
    if (file.Load(path) == IniFile::LoadResult::Unreadable)
        return false;
    for (const SettingsKey& entry : kKeys)
        file.SetValue(QString::fromUtf16(entry.section), QString::fromUtf16(entry.key),
                      WriteNumberText(settings.*entry.field));
    return file.Save(path);
}

} // namespace cartelio
