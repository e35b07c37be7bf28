#pragma once

#include "app/Editor.h"
#include "platform/Prompts.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace cartelio::bench {

// Prompts that never wait: messages are dropped, the open chooser returns `openPath`, file
// work runs where it is called.
class QuietPrompts final : public MessagePrompt, public FileChooser, public ColourChooser, public SoundPlayer {
public:
    MessageAnswer Show(const QString&, const QString&, MessageButtons buttons) override
    {
        return IsQuestion(buttons) ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    QString ChooseOpen(const FileRequest&) override { return openPath; }
    QString ChooseSave(const FileRequest&) override { return savePath; }
    Colour Choose(Colour, CustomColours&) override { return -1; }
    void Play(Sound) override {}

    Prompts Get() { return {this, this, this, this, &WorkHere()}; }

    QString openPath;
    QString savePath;
};

// A line of /proc/self/status ("VmHWM:", "VmRSS:") in bytes; -1 when it cannot be read.
long long ProcessStatusBytes(const char* field);

// A synthetic photo: smooth colour fields with fine grain, so that it compresses like one.
QImage MakePhoto(int width, int height);

// The 6000 x 4000 photo as a JPEG (quality 100) and a PNG, made once per process in a
// temporary folder.
QString PhotoJpeg();
QString PhotoPng();
// A large photo as a JPEG (quality 100): 50 megapixels (8160 x 6120), 200 (16320 x 12240) or
// 250, the most a picture may have (16320 x 15318).
// Kept in the system's temporary folder between runs (cartelio-bench-<megapixels>mp.jpg),
// since making the larger takes seconds.
QString LargePhotoJpeg(int megapixels);

// One object of the mix: kind `1 + index % 11` with realistic sizes (short texts, a
// 300-character paragraph in a 300 x 120 area, months at 10 points, 100 x 100 pictures,
// hatched shapes, arrows, bubbles at 100 points), filled as the insertions fill them.
// Spread over a `pageWidth` x `pageHeight` page by a fixed sequence.
PageObject MixObject(int index, int pageWidth, int pageHeight);
// An object of `kind` with the same sizes.
PageObject KindObject(ObjectKind kind, int variant);

// An editor with a folder, quiet prompts and (optionally) the photo read by "Leer Imagen".
struct Scene {
    explicit Scene(bool photo);

    QTemporaryDir folder;
    QuietPrompts prompts;
    std::unique_ptr<Editor> editor;

    // Appends `count` objects of the mix.
    void AddMix(int count);
    void Add(PageObject object);
};

} // namespace cartelio::bench
