#include "QtSoundPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace cartelio::ui {

namespace {

void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Whether the machine can play sound. Qt Multimedia reports a missing sound server on
// the console; that report is kept from the user.
bool HasAudioOutput()
{
    const QtMessageHandler previous = qInstallMessageHandler(DropMessage);
    const bool has = !QMediaDevices::audioOutputs().isEmpty();
    qInstallMessageHandler(previous);
    return has;
}

} // namespace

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
    if (!HasAudioOutput())
        return;
    QSoundEffect* effect = Effect(sound);
    if (effect->status() == QSoundEffect::Error)
        return;
    effect->stop();
    effect->play();
}

} // namespace cartelio::ui
