// Builds the README's scene in-process and saves a grab of the main window:
//   cartelio_screenshot_scene PICTURE OUTPUT.png
// The picture is read as "Leer Imagen" reads it; each object is inserted through its
// command and dialog (filled in and accepted as a user would) at its own start position.
#include "app/Dispatcher.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/commands/CalendarCommands.h"
#include "app/commands/FileCommands.h"
#include "app/commands/ObjectCommands.h"
#include "app/commands/TextCommands.h"
#include "platform/ui/DialogGraphic.h"
#include "platform/ui/DialogKit.h"
#include "support/Fakes.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <functional>

namespace cartelio {
namespace {

// Returns the first visible top-level ProgramDialog, or null when none is open. Hidden dialogs are
// passed over, so one that has ended but still exists is not picked up by the next insertion.
QWidget* OpenDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<ui::ProgramDialog*>(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

// Matches either the accessible name or the visible text, so T must have a text() member. It suits
// buttons, whose caption is their text. A failed search prints the name and returns null.
template <class T>
T* Named(QWidget* dialog, const QString& name)
{
    for (T* control : dialog->findChildren<T*>())
        if (control->accessibleName() == name || control->text() == name)
            return control;
    std::fprintf(stderr, "scene: no control %s\n", qPrintable(name));
    return nullptr;
}

// Matches the accessible name alone. QPlainTextEdit has no text() member, so Named would not
// compile for it, and the text of a QLineEdit is its content rather than its label.
template <class T>
T* Box(QWidget* dialog, const QString& name)
{
    for (T* control : dialog->findChildren<T*>())
        if (control->accessibleName() == name)
            return control;
    std::fprintf(stderr, "scene: no box %s\n", qPrintable(name));
    return nullptr;
}

// A null widget is skipped, so a failed lookup leads to no click. The press lands 4 pixels in from
// the top left corner instead of the centre, which is where mouseClick aims by default.
void Click(QWidget* widget)
{
    if (widget)
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, 4));
}

// Runs `command` at (x, y), fills its dialog with `fill` and accepts it.
bool Insert(Editor& editor, int x, int y, const std::function<void(Editor&)>& command,
            const std::function<void(QWidget*)>& fill = {})
{
    // The command takes no position, so the point is handed over through the settings and has to
    // be set before the command runs.
    editor.settings.app.startX = x;
    editor.settings.app.startY = y;
    // Commands return nothing; a changed object count is the only sign that one succeeded.
    const int before = editor.page.objects.Count();
    command(editor);
    QApplication::processEvents();
    if (QWidget* dialog = OpenDialog()) {
        // An empty std::function tests false, so a command passed without `fill` has its dialog
        // accepted as it opened.
        if (fill)
            fill(dialog);
        Click(Named<QPushButton>(dialog, QStringLiteral("Aceptar")));
    }
    // Accepting may leave work in the event queue, so the events are run before the count is
    // compared.
    QApplication::processEvents();
    if (editor.page.objects.Count() == before) {
        std::fprintf(stderr, "scene: nothing inserted at %d, %d\n", x, y);
        return false;
    }
    return true;
}

int Run(const QString& picture, const QString& output)
{
    // Declaration order sets the lifetimes. The window is destroyed first, then the editor it was
    // built on, then the fake prompts and the temporary folder that the editor was given.
    testing::TempHome home;
    testing::FakePrompts fakes;
    Editor editor(fakes.Get(), home.Folder());
    ui::MainWindow window(editor, DefaultRoutes(), QRect(0, 0, 1000, 1100));
    RunStartup(editor);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    ReadPictureFrom(editor, picture);

    // `&=` does not short-circuit, so after a failed insertion the later ones still run and the
    // picture is still grabbed; only the exit code tells of the failure.
    bool ok = true;
    // A reference into the editor, so each assignment below changes the style that the next text
    // command finds. The values must be set before its Insert call.
    TextStyle& style = editor.text.currentStyle;
    style.faceName = QStringLiteral("DejaVu Serif");
    style.pointSize = 28;
    style.bold = 1;
    // Colours keep red in the lowest byte: 0x1030A0 is red 0xA0, green 0x30, blue 0x10.
    style.textColour = 0x1030A0;   // dark red
    style.backColour = kNoColour;
    style.transparentBack = 1;
    style.angled = 1;
    style.angleDegrees = 12;
    ok &= Insert(editor, 40, 60, InsertAngledText, [](QWidget* dialog) {
        Box<QPlainTextEdit>(dialog, QStringLiteral("Texto a Insertar"))->setPlainText(QStringLiteral("¡Feliz verano!"));
    });

    // The style outlives the first insertion, so the angle, face, size, weight and colour are all
    // replaced before the second text.
    style.angled = 0;
    style.angleDegrees = 0;
    style.faceName = QStringLiteral("DejaVu Sans");
    style.pointSize = 11;
    style.bold = 0;
    style.textColour = kBlack;
    // With red in the low byte, this fill is a pale cream (red 0xFF, green 0xF8, blue 0xE0) and
    // the frame below a dark blue (green 0x40, blue 0x80).
    editor.text.alignedText.frameFill = 0xE0F8FF;
    editor.text.alignedText.frameColour = 0x804000;
    editor.text.alignedText.frameOn = 1;
    ok &= Insert(editor, 430, 40, InsertAlignedText, [](QWidget* dialog) {
        Box<QLineEdit>(dialog, QStringLiteral("Ancho"))->setText(QStringLiteral("260"));
        Box<QLineEdit>(dialog, QStringLiteral("Alto"))->setText(QStringLiteral("110"));
        Click(Named<QRadioButton>(dialog, QStringLiteral("Alinear Justificado")));
        Box<QPlainTextEdit>(dialog, QStringLiteral("Texto"))
            ->setPlainText(QStringLiteral("Excursión a las colinas: salimos el sábado a las nueve desde la plaza "
                                          "y volvemos al atardecer. ¡No olvidéis el agua!"));
    });

    editor.selectedColour = 0x00A5FF;   // orange
    // The order inside matters: the interior graphic is clicked while orange is selected, and the
    // border graphic only after the selection has changed to 0x004080, a brown.
    ok &= Insert(editor, 70, 300, InsertShape, [&editor](QWidget* dialog) {
        Click(Named<QRadioButton>(dialog, QStringLiteral("Insertar Circulo o Elipse")));
        Box<QLineEdit>(dialog, QStringLiteral("Ancho en pixeles"))->setText(QStringLiteral("150"));
        Box<QLineEdit>(dialog, QStringLiteral("Alto en pixeles"))->setText(QStringLiteral("90"));
        Click(Box<ui::DialogGraphic>(dialog, QStringLiteral("Color interior")));
        editor.selectedColour = 0x004080;
        Click(Box<ui::DialogGraphic>(dialog, QStringLiteral("Color borde")));
    });

    // This red remains selected through the bubble below, whose "Color" graphic is clicked without
    // choosing another colour.
    editor.selectedColour = 0x2020C0;
    ok &= Insert(editor, 250, 330, InsertArrow, [](QWidget* dialog) {
        Box<QLineEdit>(dialog, QStringLiteral("Largo flecha en pixeles"))->setText(QStringLiteral("140"));
        Box<QLineEdit>(dialog, QStringLiteral("Tamaño Cabeza en pixeles"))->setText(QStringLiteral("30"));
    });
    ok &= Insert(editor, 470, 240, InsertBubble, [](QWidget* dialog) {
        Click(Box<ui::DialogGraphic>(dialog, QStringLiteral("Color")));
    });
    ok &= Insert(editor, 420, 380, InsertMonth);

    // Keeps the event loop running for 300 ms so that pending repaints are done before the grab.
    QTest::qWait(300);
    window.grab().save(output);
    // The fake prompt collects messages instead of showing them, so they are printed here to help
    // explain an object that was not inserted.
    for (const auto& shown : fakes.messages.shown)
        std::fprintf(stderr, "scene: message %s\n", qPrintable(shown.text));
    // Dialogs still around are discarded while the editor and window exist, before the locals are
    // destroyed.
    ui::DiscardProgramDialogs();
    return ok ? 0 : 1;
}

} // namespace
} // namespace cartelio

int main(int argc, char** argv)
{
    // QApplication takes argc by reference and removes the options it knows, such as -platform, so
    // the count is checked only afterwards.
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: cartelio_screenshot_scene PICTURE OUTPUT.png\n");
        return 2;
    }
    return cartelio::Run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
}
