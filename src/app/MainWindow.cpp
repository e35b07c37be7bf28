#include "MainWindow.h"

#include "AppInfo.h"
#include "CanvasKeys.h"
#include "CanvasMouse.h"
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
#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace cartelio::ui {

namespace {

// Room around the canvas in the client area.
constexpr int kMarginLeft = 5;
constexpr int kMarginTop = 5;
constexpr int kExtraWidth = 10;
constexpr int kExtraHeight = 30;

// A wheel step, in eighths of a degree.
constexpr int kWheelStep = 120;
// The pointer held this close to the view's edge, or past it, scrolls the view on, by
// the distance past that line per tick, at most kEdgeSpeed pixels.
constexpr int kEdgeZone = 16;
constexpr int kEdgeSpeed = 60;
constexpr int kEdgeTickMs = 30;

// How far the view scrolls along one axis for a pointer at `at` in a view `length` long.
int EdgeScroll(double at, int length)
{
    const double before = kEdgeZone - at;
    const double after = at - (length - kEdgeZone);
    const double past = before > 0 ? -before : (after > 0 ? after : 0);
    return int(std::clamp(std::lround(past), long(-kEdgeSpeed), long(kEdgeSpeed)));
}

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

// Where the sheet goes along one axis for a page `length` long starting at `start` in a
// view `view` long (the viewport's pixels): the page's place on the sheet, the sheet's
// length (the page and the view at least) and the scroll value that puts the page there.
struct AxisPlace {
    int place = 0;
    int sheet = 0;
    int scroll = 0;
};

AxisPlace PlaceAlong(int start, int length, int view)
{
    const int sheetStart = std::min(0, start);
    const int sheetEnd = std::max(start + length, view);
    return {start - sheetStart, sheetEnd - sheetStart, -sheetStart};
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
      m_editor(editor), m_routes(std::move(routes)), m_availableArea(availableArea),
      m_pageSize(Page::kStartWidth, Page::kStartHeight), m_caption(QStringLiteral("Cartelio"))
{
    UpdateCaption();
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
    m_sheet = new QWidget;
    m_sheet->setObjectName(QStringLiteral("hoja"));
    m_canvas = new CanvasWidget(editor, m_sheet);
    m_canvas->SetScale(ViewScale(), m_pageSize);
    PlacePageAtOrigin();
    m_scroll->setWidget(m_sheet);
    m_scroll->viewport()->installEventFilter(this);
    m_sheet->installEventFilter(this);
    m_canvas->installEventFilter(this);
    m_edgeScroll = new QTimer(this);
    m_edgeScroll->setInterval(kEdgeTickMs);
    connect(m_edgeScroll, &QTimer::timeout, this, &MainWindow::ScrollTowardsPointer);
    connect(m_canvas, &CanvasWidget::HeldPointerMoved, this, &MainWindow::FollowHeldPointer);
    AddZoomKeys();

    AddEntries(nullptr, MenuBarTree());
    AddMenuKey();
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
            QMenu* popup = menu ? menu->addMenu(node.MarkedCaption()) : menuBar()->addMenu(node.MarkedCaption());
            AddEntries(popup, node.children);
        } else {
            const auto id = static_cast<CommandId>(node.id);
            QAction* action = menu->addAction(node.MarkedCaption());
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
    if (m_exiting || !MayDropUnsavedWork(m_editor))
        return;
    m_exiting = true;
    close();
    RunCommand(m_editor, CommandId::Exit, m_routes);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_exiting && !MayDropUnsavedWork(m_editor)) {
        event->ignore();
        return;
    }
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
        // A maximized or full-screen window is the window system's to place.
        if (isMaximized() || isFullScreen() || AvailableArea().contains(frameGeometry()))
            return;
        // A fitted page that the frame leaves too little room for is fitted again.
        const ViewScale fitted = FittedScale();
        if (!m_canvas->Scale().IsFull() && fitted.Step() < m_canvas->Scale().Step())
            ZoomTo(fitted);
        SizeWindowTo(m_sheet->size(), true);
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
    QMetaObject::invokeMethod(this, [this, path] { ReadDroppedPicture(m_editor, path); }, Qt::QueuedConnection);
}

QSize MainWindow::ClientSize() const { return m_client->size(); }

QRect MainWindow::CanvasViewport() const { return m_scroll->geometry(); }

// The canvas shows the page raster itself: a drag step copies nothing to show.
void MainWindow::ShowPage(const Surface& page) { m_canvas->ShowPage(page, page.Image().rect()); }

void MainWindow::ShowPageArea(const Surface& page, const QRect& area) { m_canvas->ShowPage(page, area); }

void MainWindow::HoldShownPage() { m_canvas->HoldShown(); }

void MainWindow::FitToPicture(int width, int height)
{
    m_pageSize = QSize(std::max(1, width), std::max(1, height));
    // A picture within the available area shows at 100 %, scrolling where the window
    // around it leaves too little room; a larger one fitted.
    const QSize area = AvailableArea().size();
    const bool fits = m_pageSize.width() <= area.width() && m_pageSize.height() <= area.height();
    const bool kept = isMaximized() || isFullScreen();
    m_canvas->SetScale(fits ? ViewScale() : (kept ? WindowFittedScale() : FittedScale()), m_pageSize);
    PlacePageAtOrigin();
    // A maximized or full-screen window stays as it is.
    if (kept)
        PlaceScrollArea();
    else
        SizeWindowTo(m_canvas->size(), false);
    UpdateCaption();
}

ViewScale MainWindow::FittedScale() const { return ViewScale::Fitting(m_pageSize, LargestCanvasRoom()); }

ViewScale MainWindow::WindowFittedScale() const
{
    return ViewScale::Fitting(m_pageSize, m_client->size() - QSize(kExtraWidth, kExtraHeight));
}

void MainWindow::ZoomTo(ViewScale scale, std::optional<QPointF> anchor)
{
    // At the same scale, only a placed page goes back to the view's top-left corner.
    if (scale == m_canvas->Scale() && (anchor || !m_placed))
        return;
    QWidget* viewport = m_scroll->viewport();
    QPointF at = anchor.value_or(QRectF(viewport->rect()).center());
    QPointF page = m_canvas->Scale().ToPageF(ViewToCanvas(at));
    if (anchor) {
        // Beside the page, the page's nearest point stays where it is, so that the page
        // stays in view.
        const QPointF nearest(std::clamp(page.x(), 0.0, double(m_pageSize.width())),
                              std::clamp(page.y(), 0.0, double(m_pageSize.height())));
        at -= (page - nearest) * m_canvas->Scale().Factor();
        page = nearest;
    }
    // The window keeps its size and state: only the canvas, the sheet and the bars change.
    m_canvas->SetScale(scale, m_pageSize);
    const QPointF shown = page * scale.Factor();
    if (anchor) {
        // The same page point at `at`, to the nearest screen pixel.
        PlacePageAt(QPoint(int(std::lround(at.x() - shown.x())), int(std::lround(at.y() - shown.y()))));
    } else {
        // At the centre of the view as the bars leave it, as far as the scroll range allows.
        PlacePageAtOrigin();
        PlaceScrollArea();
        const QPointF target = QRectF(viewport->rect()).center();
        m_scroll->horizontalScrollBar()->setValue(int(std::lround(shown.x() - target.x())));
        m_scroll->verticalScrollBar()->setValue(int(std::lround(shown.y() - target.y())));
    }
    UpdateCaption();
}

void MainWindow::ZoomAroundCentre(ViewScale scale)
{
    if (scale == m_canvas->Scale())
        return;
    const QPointF centre = QRectF(m_scroll->viewport()->rect()).center();
    const QPointF page = m_canvas->Scale().ToPageF(ViewToCanvas(centre));
    m_canvas->SetScale(scale, m_pageSize);
    const QPointF shown = page * scale.Factor();
    const auto placeAt = [&](QPointF at) {
        PlacePageAt(QPoint(int(std::lround(at.x() - shown.x())), int(std::lround(at.y() - shown.y()))));
    };
    placeAt(centre);
    // At the centre of the view as the bars now leave it.
    const QPointF now = QRectF(m_scroll->viewport()->rect()).center();
    if (now != centre)
        placeAt(now);
    UpdateCaption();
}

QPointF MainWindow::ViewToCanvas(QPointF view) const
{
    return view - QPointF(m_canvas->mapTo(m_scroll->viewport(), QPoint(0, 0)));
}

QPointF MainWindow::CanvasToView(QPointF canvas) const
{
    return canvas + QPointF(m_canvas->mapTo(m_scroll->viewport(), QPoint(0, 0)));
}

void MainWindow::PlacePageAtOrigin()
{
    m_placed = false;
    m_canvas->move(0, 0);
    m_sheet->setFixedSize(m_canvas->size());
}

void MainWindow::PlacePageAt(QPoint start)
{
    m_placed = true;
    // The view fills the room; a bar narrows the other direction's view.
    const QSize room = m_client->size() - QSize(kExtraWidth, kExtraHeight);
    const QSize bars = ScrollBarSizes();
    const QSize canvas = m_canvas->size();
    ScrollBars need = NeededBars(canvas, room, bars);
    AxisPlace across, down;
    for (int pass = 0; pass < 3; ++pass) {
        const QSize view(room.width() - (need.vertical ? bars.width() : 0),
                         room.height() - (need.horizontal ? bars.height() : 0));
        across = PlaceAlong(start.x(), canvas.width(), std::max(1, view.width()));
        down = PlaceAlong(start.y(), canvas.height(), std::max(1, view.height()));
        const ScrollBars now = NeededBars(QSize(across.sheet, down.sheet), room, bars);
        if (now.horizontal == need.horizontal && now.vertical == need.vertical)
            break;
        need = now;
    }
    m_canvas->move(across.place, down.place);
    m_sheet->setFixedSize(across.sheet, down.sheet);
    PlaceScrollArea();
    m_scroll->horizontalScrollBar()->setValue(across.scroll);
    m_scroll->verticalScrollBar()->setValue(down.scroll);
}

void MainWindow::AddMenuKey()
{
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, [this] {
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().first());
    });
}

void MainWindow::ObjectInserted(int index)
{
    SelectObject(m_editor, index);
    m_canvas->UpdateMarks();
}

QPoint MainWindow::StartPosition(QPoint start)
{
    // The visible part's top-left corner on the canvas: the view's, or the canvas's own
    // where the page starts inside the view.
    const QPointF corner = ViewToCanvas(QPointF(0, 0));
    const QPointF visible(std::max(0.0, corner.x()), std::max(0.0, corner.y()));
    // The distance in page pixels: the page pixel where that screen pixel begins.
    const QPointF page = m_canvas->Scale().ToPageF(visible + QPointF(start));
    return {int(std::floor(page.x())), int(std::floor(page.y()))};
}

void MainWindow::AddZoomKeys()
{
    const auto add = [this](QKeyCombination key, auto zoom) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, zoom);
    };
    const auto by = [this](int steps) {
        return [this, steps] { ZoomAroundCentre(ViewScale::AtStep(m_canvas->Scale().Step() + steps)); };
    };
    for (const Qt::KeyboardModifiers keypad : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
        add(Qt::ControlModifier | keypad | Qt::Key_Plus, by(1));
        add(Qt::ControlModifier | keypad | Qt::Key_Minus, by(-1));
    }
    add(Qt::ControlModifier | Qt::Key_Equal, by(1));
    add(Qt::ControlModifier | Qt::Key_0, [this] { ZoomTo(WindowFittedScale()); });
    add(Qt::ControlModifier | Qt::Key_1, [this] { ZoomTo(ViewScale()); });
}

void MainWindow::SetCaption(const QString& caption)
{
    m_caption = caption;
    UpdateCaption();
}

// The only place that sets the window's title.
void MainWindow::UpdateCaption()
{
    const ViewScale scale = m_canvas ? m_canvas->Scale() : ViewScale();
    setWindowTitle(scale.IsFull() ? m_caption : m_caption + QStringLiteral(" (") + scale.Label() + QLatin1Char(')'));
}

void MainWindow::Reveal(const QRect& area)
{
    // On the sheet, which the bars scroll.
    const QRect shown = (m_canvas->Scale().ToScreen(area) & m_canvas->rect()).translated(m_canvas->pos());
    if (shown.isEmpty())
        return;
    // Along each axis: nothing when the area shows whole; else its start in view.
    const auto reveal = [](QScrollBar* bar, int start, int end, int length) {
        if (start < bar->value() || end > bar->value() + length)
            bar->setValue(end - start <= length && start >= bar->value() ? end - length : start);
    };
    const QSize view = m_scroll->viewport()->size();
    reveal(m_scroll->horizontalScrollBar(), shown.left(), shown.right() + 1, view.width());
    reveal(m_scroll->verticalScrollBar(), shown.top(), shown.bottom() + 1, view.height());
}

bool MainWindow::WheelOverView(const QWheelEvent* event, QPointF at)
{
    const int turn = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        m_wheelRest += turn;
        const int steps = m_wheelRest / kWheelStep;
        m_wheelRest -= steps * kWheelStep;
        if (steps != 0)
            ZoomTo(ViewScale::AtStep(m_canvas->Scale().Step() + steps), at);
        return true;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        QScrollBar* bar = m_scroll->horizontalScrollBar();
        bar->setValue(bar->value() - turn * QApplication::wheelScrollLines() * bar->singleStep() / kWheelStep);
        return true;
    }
    return false;
}

void MainWindow::FollowHeldPointer(QPointF position)
{
    m_heldPointer = CanvasToView(position);
    if (!m_edgeScroll->isActive())
        ScrollTowardsPointer();
}

void MainWindow::ScrollTowardsPointer()
{
    const QSize view = m_scroll->viewport()->size();
    QScrollBar* horizontal = m_scroll->horizontalScrollBar();
    QScrollBar* vertical = m_scroll->verticalScrollBar();
    const QPoint before(horizontal->value(), vertical->value());
    if (CanvasMouseHeld(m_editor)) {
        horizontal->setValue(before.x() + EdgeScroll(m_heldPointer.x(), view.width()));
        vertical->setValue(before.y() + EdgeScroll(m_heldPointer.y(), view.height()));
    }
    if (QPoint(horizontal->value(), vertical->value()) == before) {
        m_edgeScroll->stop();
        return;
    }
    m_edgeScroll->start();
    // The pointer stays where it is on the screen, over another part of the page.
    m_canvas->MoveHeldPointer(ViewToCanvas(m_heldPointer));
}

void MainWindow::SetPointer(Pointer pointer)
{
    m_canvas->setCursor(pointer == Pointer::Cross ? Qt::CrossCursor : Qt::ArrowCursor);
}

QSize MainWindow::LargestCanvasRoom() const
{
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    const QSize largest = AvailableArea().size() - frame;
    return {largest.width() - kExtraWidth, largest.height() - menuBar()->heightForWidth(largest.width()) - kExtraHeight};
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

int MainWindow::MenuTitlesWidth() const
{
    return std::min(menuBar()->sizeHint().width(), AvailableArea().width());
}

void MainWindow::SizeWindowTo(QSize canvasSize, bool centre)
{
    if (isMaximized() || isFullScreen()) {
        PlaceScrollArea();
        return;
    }
    const QRect available = AvailableArea();
    // The frame around the window, known once it has been shown.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    const QSize largest = available.size() - frame;
    const QSize bars = ScrollBarSizes();
    // The menu bar's height depends on the width, which depends on the bars: settle the
    // width with the menu bar of the widest window first, then measure it for that width.
    int barHeight = menuBar()->heightForWidth(largest.width());
    QSize room(largest.width() - kExtraWidth, largest.height() - barHeight - kExtraHeight);
    // Never so narrow that a title of the menu bar goes behind its overflow button.
    const int width = std::max(ViewSize(canvasSize, room, bars, NeededBars(canvasSize, room, bars)).width() + kExtraWidth,
                               std::min(MenuTitlesWidth(), largest.width()));
    barHeight = menuBar()->heightForWidth(width);
    room.setHeight(largest.height() - barHeight - kExtraHeight);
    room.setWidth(width - kExtraWidth);
    const int clientHeight =
        ViewSize(canvasSize, room, bars, NeededBars(canvasSize, room, bars)).height() + kExtraHeight;
    const QSize outer(width, barHeight + clientHeight);
    setMinimumSize(std::min(MenuTitlesWidth(), largest.width()), 0);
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
    const QSize canvas = m_sheet->size();
    const QSize bars = ScrollBarSizes();
    const ScrollBars need = NeededBars(canvas, room, bars);
    // Only the bars needed, so that a vertical bar never calls for a horizontal one that
    // the width could have spared.
    m_scroll->setHorizontalScrollBarPolicy(need.horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(need.vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QSize view = ViewSize(canvas, room, bars, need);
    m_scroll->setGeometry(QRect(QPoint(kMarginLeft, kMarginTop), view));
    // The ranges now, not once the layout has caught up: a zoom scrolls right after this.
    const QSize viewport = view - QSize(need.vertical ? bars.width() : 0, need.horizontal ? bars.height() : 0);
    m_scroll->horizontalScrollBar()->setRange(0, std::max(0, canvas.width() - viewport.width()));
    m_scroll->verticalScrollBar()->setRange(0, std::max(0, canvas.height() - viewport.height()));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        // A placed page keeps its place in the view; the sheet follows the view's size.
        if (m_placed)
            PlacePageAt(CanvasToView(QPointF(0, 0)).toPoint());
        else
            PlaceScrollArea();
    }
    // Over the canvas, over the sheet or the view where the canvas does not reach, or
    // beside the view.
    if (m_scroll && (watched == m_canvas || watched == m_sheet || watched == m_scroll->viewport() || watched == m_client) &&
        event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        QWidget* viewport = m_scroll->viewport();
        const QPointF at = watched == m_canvas  ? CanvasToView(wheel->position())
                           : watched == m_sheet ? wheel->position() + QPointF(m_sheet->mapTo(viewport, QPoint(0, 0)))
                           : watched == m_client
                               ? wheel->position() - QPointF(viewport->mapTo(m_client, QPoint(0, 0)))
                               : wheel->position();
        if (WheelOverView(wheel, at)) {
            wheel->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace cartelio::ui
