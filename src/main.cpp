#include "app/AppInfo.h"
#include "app/CodecCheck.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "platform/PictureCodec.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/QtBusyWork.h"
#include "platform/ui/QtColourChooser.h"
#include "platform/ui/QtFileChooser.h"
#include "platform/ui/QtMessagePrompt.h"
#include "platform/ui/QtSoundPlayer.h"
#include "settings/ProgramFolder.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    cartelio::SetApplicationInfo();
    QGuiApplication::setDesktopFileName(QStringLiteral("cartelio"));
    cartelio::InitResources();
    cartelio::InstallQtTranslations(QLocale());

    cartelio::ui::QtMessagePrompt messages;
    if (!cartelio::CheckPictureCodecs(messages, cartelio::PictureCodecsAvailable()))
        return 1;

    cartelio::ui::QtFileChooser files;
    cartelio::ui::QtColourChooser colours;
    cartelio::ui::QtSoundPlayer sound;
    cartelio::ui::QtBusyWork busy;
    cartelio::Editor editor({&messages, &files, &colours, &sound, &busy}, cartelio::ProgramFolder());

    cartelio::ui::MainWindow window(editor);
    cartelio::RunStartup(editor);
    window.show();
    const int result = application.exec();
    // No dialog may outlive the editor its handlers refer to.
    cartelio::ui::DiscardProgramDialogs();
    return result;
}
