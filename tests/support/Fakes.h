#pragma once

#include "platform/Prompts.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace cartelio::testing {

// Records every message and answers from a queue (Yes when the queue is empty and the
// message is a question, whatever its default button; Ok otherwise).
class FakeMessagePrompt : public MessagePrompt {
public:
    struct Shown {
        QString text;
        QString title;
        MessageButtons buttons;
    };

    MessageAnswer Show(const QString& text, const QString& title, MessageButtons buttons) override
    {
        shown.push_back({text, title, buttons});
        if (!answers.empty()) {
            const MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return IsQuestion(buttons) ? MessageAnswer::Yes : MessageAnswer::Ok;
    }

    std::vector<Shown> shown;
    std::deque<MessageAnswer> answers;
};

// Returns the queued paths in order (empty text, i.e. cancelled, when none is left) and
// records every request.
class FakeFileChooser : public FileChooser {
public:
    QString ChooseOpen(const FileRequest& request) override { return Next(request, false); }
    QString ChooseSave(const FileRequest& request) override { return Next(request, true); }

    struct Asked {
        FileRequest request;
        bool save;
    };
    std::vector<Asked> asked;
    std::deque<QString> paths;

private:
    QString Next(const FileRequest& request, bool save)
    {
        asked.push_back({request, save});
        if (paths.empty())
            return {};
        QString path = paths.front();
        paths.pop_front();
        return path;
    }
};

// Returns the queued colours (-1, cancelled, when none is left); can write custom slots.
class FakeColourChooser : public ColourChooser {
public:
    Colour Choose(Colour initial, CustomColours& custom) override
    {
        initials.push_back(initial);
        seenCustom = custom;
        if (setCustom)
            custom = *setCustom;
        if (colours.empty())
            return -1;
        const Colour colour = colours.front();
        colours.pop_front();
        return colour;
    }

    std::vector<Colour> initials;
    std::deque<Colour> colours;
    CustomColours seenCustom{};
    std::optional<CustomColours> setCustom;
};

class FakeSoundPlayer : public SoundPlayer {
public:
    void Play(Sound sound) override { played.push_back(sound); }
    std::vector<Sound> played;
};

// Runs the work at once and records each run, and how many messages were shown and
// files asked for while work ran (file work never waits for a person).
class FakeBusyWork : public BusyWork {
public:
    FakeBusyWork(const FakeMessagePrompt& messages, const FakeFileChooser& files)
        : m_messages(messages), m_files(files)
    {
    }

    void Run(const std::function<void()>& work) override
    {
        ++runs;
        const size_t before = m_messages.shown.size() + m_files.asked.size();
        if (during)
            during();
        work();
        promptsDuringWork += static_cast<int>(m_messages.shown.size() + m_files.asked.size() - before);
    }

    int runs = 0;
    int promptsDuringWork = 0;
    std::function<void()> during;   // called inside each run, before the work

private:
    const FakeMessagePrompt& m_messages;
    const FakeFileChooser& m_files;
};

// One of each, wired as a Prompts set.
struct FakePrompts {
    FakeMessagePrompt messages;
    FakeFileChooser files;
    FakeColourChooser colours;
    FakeSoundPlayer sound;
    FakeBusyWork busy{messages, files};

    Prompts Get() { return {&messages, &files, &colours, &sound, &busy}; }
};

} // namespace cartelio::testing
