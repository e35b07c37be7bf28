#pragma once

#include "RecordingPageView.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "platform/ui/DialogKit.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace cartelio::testing {

// A fresh editor in a temporary program folder with the scripted prompts, started as the
// program starts (RunStartup) and showing its page on a recording view. Dialogs a test
// leaves open are discarded before the editor goes. For the test executables that link
// the app module.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunStartup(editor);
        editor.page.SetView(&view);
    }
    void TearDown() override { ui::DiscardProgramDialogs(); }

    TempHome home;
    FakePrompts fakes;
    Editor editor{fakes.Get(), home.Folder()};
    RecordingPageView view;
};

} // namespace cartelio::testing
