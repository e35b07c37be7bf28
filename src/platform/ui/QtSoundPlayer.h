#pragma once

#include "platform/Prompts.h"

#include <QString>
#include <memory>

class QSoundEffect;

namespace cartelio::ui {

// Plays the built-in wave resources through Qt Multimedia, asynchronously. Without an
// audio output, or when the resource cannot be played, nothing is heard and nothing is
// reported; there is no fallback sound. A sound asked for while it still plays starts
// again from its beginning.
class QtSoundPlayer final : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;

    void Play(Sound sound) override;

    // "qrc:/cartelio/sounds/undo.wav" (resource 150) and ".../insert.wav" (151).
    static QString ResourceUrl(Sound sound);

private:
    QSoundEffect* Effect(Sound sound);

    std::unique_ptr<QSoundEffect> m_undo;
    std::unique_ptr<QSoundEffect> m_insert;
};

} // namespace cartelio::ui
