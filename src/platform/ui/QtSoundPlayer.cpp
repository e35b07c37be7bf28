#include "QtSoundPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace cartelio::ui {

QtSoundPlayer::QtSoundPlayer() = default;
QtSoundPlayer::~QtSoundPlayer() = default;

QString QtSoundPlayer::ResourceUrl(Sound sound)
{
    return sound == Sound::Undo ? QStringLiteral("qrc:/cartelio/sounds/undo.wav")
                                : QStringLiteral("qrc:/cartelio/sounds/insert.wav");
}

QSoundEffect* QtSoundPlayer::Effect(Sound sound)
{
    std::unique_ptr<QSoundEffect>& effect = sound == Sound::Undo ? m_undo : m_insert;
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl(ResourceUrl(sound)));
    }
    return effect.get();
}

void QtSoundPlayer::Play(Sound sound)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    QSoundEffect* effect = Effect(sound);
    if (effect->status() == QSoundEffect::Error)
        return;
    effect->stop();
    effect->play();
}

} // namespace cartelio::ui
