/*
 * Binds the page's keys that have no menu item to window-wide shortcuts. Each is a QShortcut owned
 * by the window, whose handler keeps a reference to the editor and, for Delete, to the canvas as
 * well; both must stay alive as long as the shortcuts can fire.
 */
#include "CanvasKeys.h"

#include "CanvasMouse.h"
#include "CanvasWidget.h"
#include "Editor.h"
#include "commands/PageCommands.h"

#include <QCursor>
#include <QShortcut>
#include <QWidget>
#include <functional>

namespace cartelio::ui {

namespace {

constexpr int kShiftNudge = 10;

void AddKey(QWidget& window, const QKeySequence& keys, std::function<void()> action)
{
    auto* shortcut = new QShortcut(keys, &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, std::move(action));
}

} // namespace

void InstallCanvasKeys(QWidget& window, CanvasWidget& canvas, Editor& editor)
{
    const auto redo = [&editor] {
        if (editor.menu.IsEnabled(CommandId::Undo))
            RedoNext(editor);
    };
    AddKey(window, QKeySequence(Qt::CTRL | Qt::Key_Y), redo);
    AddKey(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), redo);
    AddKey(window, QKeySequence(Qt::Key_Delete), [&canvas, &editor] {
        // The cursor position is read when the key fires, as a shortcut carries none.
        const QPoint pointer = canvas.mapFromGlobal(QCursor::pos());
        if (canvas.visibleRegion().contains(pointer))
            CanvasDelete(editor, canvas.ToPage(pointer));
    });
    const struct {
        Qt::Key key;
        QPoint step;
    } arrows[] = {{Qt::Key_Left, {-1, 0}}, {Qt::Key_Right, {1, 0}}, {Qt::Key_Up, {0, -1}}, {Qt::Key_Down, {0, 1}}};
    for (const auto& arrow : arrows) {
        // The step is copied into each handler, because the table of arrows ends with this
        // function.
        AddKey(window, QKeySequence(arrow.key), [&editor, step = arrow.step] { CanvasNudge(editor, step); });
        AddKey(window, QKeySequence(Qt::SHIFT | arrow.key),
               [&editor, step = arrow.step] { CanvasNudge(editor, step * kShiftNudge); });
    }
}

} // namespace cartelio::ui
