#pragma once

#include "Colour.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace cartelio {

// The seams to everything that waits for a person. Qt implementations live in
// platform/ui; tests use the scripted fakes of tests/support.

// YesNo questions have Yes as their default button (Enter), YesNoDefaultNo questions, the
// ones whose Yes can destroy something, No. Escape answers No to both.
enum class MessageButtons { Ok, YesNo, YesNoDefaultNo };
enum class MessageAnswer { Ok, Yes, No };

// The program's own messages use the title "Programador"; an empty title leaves
// the window system's default caption.
class MessagePrompt {
public:
    virtual ~MessagePrompt() = default;
    virtual MessageAnswer Show(const QString& text, const QString& title,
                               MessageButtons buttons = MessageButtons::Ok) = 0;
};

inline bool IsQuestion(MessageButtons buttons) { return buttons != MessageButtons::Ok; }

inline const QString kProgramTitle = QStringLiteral("Programador");

struct FileFilter {
    QString description;   // "Images"
    QString pattern;       // "*.jpg;*.png;*.gif;*.bmp"
};

// What a file chooser is asked: it opens in the folder part of `fileName` (up to and
// including its last separator) with the name part pre-filled; in the current folder
// when the folder part is empty.
struct FileRequest {
    QString title;
    QString fileName;
    std::vector<FileFilter> filters;
    QString defaultExtension;   // without the dot: "jpg"
    bool mustExist = false;     // open choosers: the chosen file must exist
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen full path, or an empty text when cancelled.
    virtual QString ChooseOpen(const FileRequest& request) = 0;
    virtual QString ChooseSave(const FileRequest& request) = 0;
};

using CustomColours = std::array<Colour, 16>;

class ColourChooser {
public:
    virtual ~ColourChooser() = default;
    // Fully opened chooser starting at `initial`; reads and updates the 16 custom slots.
    // Returns the chosen colour, or -1 when cancelled.
    virtual Colour Choose(Colour initial, CustomColours& custom) = 0;
};

// The program's two built-in sounds.
enum class Sound { Undo = 150, Insert = 151 };

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the sound and returns at once; a machine without audio plays nothing.
    virtual void Play(Sound sound) = 0;
};

// Runs file work a person waits for (decoding, turning, encoding, writing) and returns
// when it has ended, rethrowing what it threw. The Qt one runs it off the UI thread: the
// windows keep painting, the pointer is the busy one, and input made meanwhile is dropped,
// so no command or mouse mode starts during the work. `work` touches no widget and asks
// nothing of a person: messages come before or after it.
class BusyWork {
public:
    virtual ~BusyWork() = default;
    virtual void Run(const std::function<void()>& work) = 0;
    // True while a Run is under way: what reaches the program then without input events
    // (a screen reader pressing a menu item) starts no command either.
    virtual bool Working() const { return false; }
};

// Runs the work where it is called: for callers without windows.
class WorkInPlace final : public BusyWork {
public:
    void Run(const std::function<void()>& work) override { work(); }
};

inline BusyWork& WorkHere()
{
    static WorkInPlace here;
    return here;
}

// The set of seams handed to the Editor. Not owned.
struct Prompts {
    MessagePrompt* messages = nullptr;
    FileChooser* files = nullptr;
    ColourChooser* colours = nullptr;
    SoundPlayer* sound = nullptr;
    BusyWork* busy = nullptr;
};

} // namespace cartelio
