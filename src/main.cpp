/*
 * Starts the program: it sets up Qt, checks the picture codecs, builds the editor on its five
 * platform services, opens the window and runs the event loop. The order of the local objects
 * matters, since they are destroyed in reverse: the window goes before the editor, and the editor
 * before the services it was given.
 */
#include "app/AppInfo.h"
#include "app/CodecCheck.h"
#include "app/CommandLine.h"
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/commands/FileCommands.h"
#include "page/PictureFiles.h"
#include "codecs/PictureCodec.h"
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
    // Qt sees no argument: its own options on the command line are ignored as well.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // QApplication keeps a reference to this count, so it must be a variable that lives as long as
    // the application.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    cartelio::SetApplicationInfo();
    QGuiApplication::setDesktopFileName(QStringLiteral("cartelio"));
    cartelio::InitResources();
    cartelio::InstallQtTranslations(QLocale());

    cartelio::ui::QtMessagePrompt messages;
    // Without the codecs the program ends with exit code 1 before an editor or a window exists.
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
    // The first picture read finds its decoder process started.
    QMetaObject::invokeMethod(&window, [] { cartelio::PrepareToReadPictures(); }, Qt::QueuedConnection);
    const QString picture = cartelio::CommandLinePicture(arguments);
    // Queued calls run once exec() is going, in the order they were posted, so this read follows
    // the preparation above.
    if (!picture.isEmpty())
        QMetaObject::invokeMethod(
            &window, [&editor, picture] { cartelio::ReadPictureFrom(editor, picture); }, Qt::QueuedConnection);
    const int result = application.exec();
    // No dialog may outlive the editor its handlers refer to.
    cartelio::ui::DiscardProgramDialogs();
    return result;
}
