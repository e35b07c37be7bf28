#pragma once

#include "RecordingPageView.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "page/Insertion.h"
#include "platform/ui/DialogKit.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QApplication>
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

// `object` inserted with its top-left at `at` (page pixels) as the insertion commands finish
// one (drawn, shown, selected), the events it posts handled; its index.
inline int InsertAt(Editor& editor, PageObject object, QPoint at)
{
    InsertionContext context = editor.Insertion();
    context.start = at;
    const int index = FinishInsertion(context, std::move(object));
    QApplication::processEvents();
    return index;
}

} // namespace cartelio::testing
