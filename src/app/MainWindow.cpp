#include "MainWindow.h"

#include "AppInfo.h"
#include "CanvasKeys.h"
#include "CanvasWidget.h"
#include "Editor.h"
#include "MenuShortcuts.h"
#include "MenuTree.h"
#include "PictureDrop.h"
#include "commands/FileCommands.h"
#include "platform/ui/DialogKit.h"

#include <QAction>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace cartelio::ui {

namespace {

// Room around the canvas in the client area.
constexpr int kMarginLeft = 5;
constexpr int kMarginTop = 5;
constexpr int kExtraWidth = 10;
constexpr int kExtraHeight = 30;

// Which scroll bars a canvas of `canvas` pixels needs in at most `room`, when a vertical
// bar takes `bars.width()` of the width and a horizontal one `bars.height()` of the height.
struct ScrollBars {
    bool horizontal = false;
    bool vertical = false;
};

ScrollBars NeededBars(QSize canvas, QSize room, QSize bars)
{
    ScrollBars need{canvas.width() > room.width(), canvas.height() > room.height()};
    // One bar narrows the room of the other direction, which may then need its bar too.
    for (int pass = 0; pass < 2; ++pass) {
        if (need.vertical && !need.horizontal)
            need.horizontal = canvas.width() + bars.width() > room.width();
        if (need.horizontal && !need.vertical)
            need.vertical = canvas.height() + bars.height() > room.height();
    }
    return need;
}

// The scroll area's size for `need`: the canvas plus its bars, within room.
QSize ViewSize(QSize canvas, QSize room, QSize bars, ScrollBars need)
{
    const int width = canvas.width() + (need.vertical ? bars.width() : 0);
    const int height = canvas.height() + (need.horizontal ? bars.height() : 0);
    return {std::clamp(width, 0, std::max(0, room.width())), std::clamp(height, 0, std::max(0, room.height()))};
}

} // namespace

MainWindow::MainWindow(Editor& editor, CommandRoutes routes, std::optional<QRect> availableArea)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_editor(editor), m_routes(std::move(routes)), m_availableArea(availableArea)
{
    setWindowTitle(QStringLiteral("Cartelio"));
    NameAfterTitle(this);
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->installEventFilter(this);
    setCentralWidget(m_client);

    m_scroll = new QScrollArea(m_client);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setBackgroundRole(QPalette::Window);
    m_canvas = new CanvasWidget(editor, nullptr);
    m_canvas->setFixedSize(Page::kStartWidth, Page::kStartHeight);
    m_scroll->setWidget(m_canvas);

    AddEntries(nullptr, MenuBarTree());
    InstallCanvasKeys(*this, *m_canvas, m_editor);
    m_editor.menu.SetListener([this](CommandId id, int state) { ApplyState(id, state); });
    SetCreatedMenuStates(m_editor.menu);

    m_canvas->ShowPage(m_editor.page.pageBitmap, m_editor.page.pageBitmap.Image().rect());
    m_editor.page.SetView(this);
    SizeWindowTo(m_canvas->size(), true);
}

MainWindow::~MainWindow()
{
    m_editor.menu.SetListener({});
    m_editor.page.SetView(nullptr);
}

void MainWindow::AddEntries(QMenu* menu, const std::vector<MenuNode>& nodes)
{
    for (const MenuNode& node : nodes) {
        if (node.IsSeparator()) {
            menu->addSeparator();
        } else if (node.IsPopup()) {
            QMenu* popup = menu ? menu->addMenu(node.caption) : menuBar()->addMenu(node.caption);
            AddEntries(popup, node.children);
        } else {
            const auto id = static_cast<CommandId>(node.id);
            QAction* action = menu->addAction(node.caption);
            action->setObjectName(QString::number(node.id));
            action->setShortcut(MenuShortcut(id));
            connect(action, &QAction::triggered, this, [this, id] {
                if (id == CommandId::Exit)
                    Exit();
                else
                    RunCommand(m_editor, id, m_routes);
            });
            m_actions[id] = action;
        }
    }
}

QAction* MainWindow::Action(CommandId id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void MainWindow::ApplyState(CommandId id, int state)
{
    QAction* action = Action(id);
    if (!action)
        return;
    // Only a checked item is checkable, so that the others show no empty check box.
    action->setCheckable(state == kMenuChecked);
    action->setChecked(state == kMenuChecked);
    action->setEnabled(state != kMenuGreyed);
}

void MainWindow::Exit()
{
    if (m_exiting)
        return;
    m_exiting = true;
    close();
    RunCommand(m_editor, CommandId::Exit, m_routes);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_exiting) {
        m_exiting = true;
        RunCommand(m_editor, CommandId::Exit, m_routes);
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The window manager's frame is known only some time after the first show: fit again
    // if the frame makes the window stick out of the available area.
    QTimer::singleShot(200, this, [this] {
        if (!AvailableArea().contains(frameGeometry()))
            SizeWindowTo(m_canvas->size(), true);
    });
}

bool MainWindow::AcceptsDrop(const QMimeData* data) const
{
    const QAction* read = Action(CommandId::ReadPicture);
    return read && read->isEnabled() && !DroppedFilePath(data).isEmpty();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptsDrop(event->mimeData()))
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (AcceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (!AcceptsDrop(event->mimeData()))
        return;
    event->acceptProposedAction();
    const QString path = DroppedFilePath(event->mimeData());
    QMetaObject::invokeMethod(this, [this, path] { ReadPictureFrom(m_editor, path); }, Qt::QueuedConnection);
}

QSize MainWindow::ClientSize() const { return m_client->size(); }

QRect MainWindow::CanvasViewport() const { return m_scroll->geometry(); }

// The canvas shows the page raster itself: a drag step copies nothing to show.
void MainWindow::ShowPage(const Surface& page) { m_canvas->ShowPage(page, page.Image().rect()); }

void MainWindow::ShowPageArea(const Surface& page, const QRect& area) { m_canvas->ShowPage(page, area); }

void MainWindow::HoldShownPage() { m_canvas->Show(m_editor.page.pageBitmap.Image()); }

void MainWindow::FitToPicture(int width, int height)
{
    m_canvas->setFixedSize(std::max(1, width), std::max(1, height));
    SizeWindowTo(m_canvas->size(), false);
}

void MainWindow::SetCaption(const QString& caption) { setWindowTitle(caption); }

void MainWindow::SetPointer(Pointer pointer)
{
    m_canvas->setCursor(pointer == Pointer::Cross ? Qt::CrossCursor : Qt::ArrowCursor);
}

QRect MainWindow::AvailableArea() const
{
    if (m_availableArea)
        return *m_availableArea;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15);
}

QSize MainWindow::ScrollBarSizes() const
{
    const bool spaced = m_scroll->style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, m_scroll);
    const int spacing = spaced ? m_scroll->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, m_scroll) : 0;
    return {m_scroll->verticalScrollBar()->sizeHint().width() + spacing,
            m_scroll->horizontalScrollBar()->sizeHint().height() + spacing};
}

void MainWindow::SizeWindowTo(QSize canvasSize, bool centre)
{
    const QRect available = AvailableArea();
    // The frame around the window, known once it has been shown.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    const QSize largest = available.size() - frame;
    const QSize bars = ScrollBarSizes();
    // The menu bar's height depends on the width, which depends on the bars: settle the
    // width with the menu bar of the widest window first, then measure it for that width.
    int barHeight = menuBar()->heightForWidth(largest.width());
    QSize room(largest.width() - kExtraWidth, largest.height() - barHeight - kExtraHeight);
    const int width = ViewSize(canvasSize, room, bars, NeededBars(canvasSize, room, bars)).width() + kExtraWidth;
    barHeight = menuBar()->heightForWidth(width);
    room.setHeight(largest.height() - barHeight - kExtraHeight);
    room.setWidth(width - kExtraWidth);
    const int clientHeight =
        ViewSize(canvasSize, room, bars, NeededBars(canvasSize, room, bars)).height() + kExtraHeight;
    const QSize outer(width, barHeight + clientHeight);
    setMinimumSize(0, 0);
    resize(outer);

    QPoint topLeft = centre ? available.center() - QPoint((outer.width() + frame.width()) / 2,
                                                          (outer.height() + frame.height()) / 2)
                            : frameGeometry().topLeft();
    // Keep the whole frame inside the available area.
    topLeft.setX(std::clamp(topLeft.x(), available.left(),
                            std::max(available.left(), available.right() + 1 - outer.width() - frame.width())));
    topLeft.setY(std::clamp(topLeft.y(), available.top(),
                            std::max(available.top(), available.bottom() + 1 - outer.height() - frame.height())));
    move(topLeft);
    PlaceScrollArea();
}

void MainWindow::PlaceScrollArea()
{
    const QSize room = m_client->size() - QSize(kExtraWidth, kExtraHeight);
    const QSize canvas = m_canvas->size();
    const QSize bars = ScrollBarSizes();
    const ScrollBars need = NeededBars(canvas, room, bars);
    // Only the bars needed, so that a vertical bar never calls for a horizontal one that
    // the width could have spared.
    m_scroll->setHorizontalScrollBarPolicy(need.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(need.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_scroll->setGeometry(QRect(QPoint(kMarginLeft, kMarginTop), ViewSize(canvas, room, bars, need)));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        PlaceScrollArea();
    return QMainWindow::eventFilter(watched, event);
}

} // namespace cartelio::ui
