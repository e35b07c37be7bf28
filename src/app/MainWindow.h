#pragma once

#include "CommandId.h"
#include "Dispatcher.h"
#include "ViewScale.h"
#include "page/PageView.h"

#include <QMainWindow>
#include <QRect>
#include <map>
#include <optional>

class QAction;
class QMenu;
class QMimeData;
class QScrollArea;
class QTimer;
class QWheelEvent;

namespace cartelio {

class Editor;
struct MenuNode;

namespace ui {

class CanvasWidget;

// The main window "Cartelio": the menu bar built from MenuBarTree(), and below it the
// client area holding the canvas at (5, 5) with 5 pixels to its right and 25 below it
// (794 x 955 in an 804 x 985 client at start). The window is never larger than the
// available screen area; a canvas that does not fit scrolls. The window
// widens (or heightens) by a scroll bar where the area allows, so that a canvas too
// high but not too wide shows only the vertical bar, and the other way round. The title
// bar carries no buttons where the window manager honours that; closing the window
// through the window manager is "Salir". "Salir", Ctrl+Q, closing the window and a drop
// first ask about unsaved objects (MayDropUnsavedWork); No leaves everything as it was.
//
// The view scale: at start and for a picture within the available area 100 %; a larger
// picture is shown fitted (the largest step at which all of it shows in the largest
// window). Ctrl + wheel zooms a step in or out keeping the page point under the pointer in
// place, Ctrl+plus (or equals) and Ctrl+minus the one at the centre of the view: a page
// smaller than the view then lies wherever that puts it (ZoomTo). Ctrl+0 fits the page
// into the window as it is, Ctrl+1 shows 100 %, both from the view's top-left corner. Zooming never changes the window's size or state: the bars follow the
// canvas. Reading a picture sizes the window around it (within the available area), except
// a maximized or full-screen one, which stays. The window is never narrower than its menu
// bar's titles. Shift + wheel scrolls sideways. New objects start at the start position
// counted from the visible part's top-left corner (StartPosition). Away from 100 % the caption carries the scale: "foto.jpg (25 %)".
// While an object or a band is dragged at the edge of the view, the view scrolls on.
//
// The menu items' object names are their command ids; their states follow editor.menu
// (0 enabled, 3 greyed, 8 checked), whose created states the constructor sets. The
// window is the page's view while it lives. Menu commands go to RunCommand with
// `routes`; "Salir" closes the window, then runs routes.exit.
class MainWindow : public QMainWindow, public PageView {
    Q_OBJECT
public:
    // availableArea: the screen area the window must fit in; the screen's available
    // geometry when null.
    explicit MainWindow(Editor& editor, CommandRoutes routes = DefaultRoutes(),
                        std::optional<QRect> availableArea = std::nullopt);
    ~MainWindow() override;

    CanvasWidget* Canvas() const { return m_canvas; }
    QAction* Action(CommandId id) const;
    // The area below the menu bar.
    QSize ClientSize() const;
    // Where the canvas lies in the client area (its visible part when it scrolls).
    QRect CanvasViewport() const;

    void ShowPage(const Surface& page) override;
    void ShowPageArea(const Surface& page, const QRect& area) override;
    void HoldShownPage() override;
    void FitToPicture(int width, int height) override;
    void SetCaption(const QString& caption) override;
    void SetPointer(Pointer pointer) override;
    void Reveal(const QRect& area) override;

    // Shows the page at `scale`, keeping the page point at `anchor` (viewport pixels; beside
    // the page, the page's point nearest to it) where it is: the page goes where that needs,
    // beside the view's edge too, so that a page smaller than the view may lie anywhere in it. Without an anchor the page is placed
    // as when it was first shown: from the view's top-left corner, the point at the
    // centre of the view kept as far as the scroll range allows (Ctrl+0, Ctrl+1).
    void ZoomTo(ViewScale scale, std::optional<QPointF> anchor = std::nullopt);
    // The fitted scale for the page shown: in the largest window the area allows, and in
    // the window as it is now (Ctrl+0).
    ViewScale FittedScale() const;
    ViewScale WindowFittedScale() const;
    QPoint StartPosition(QPoint start) override;
    // Selects the new object, which then shows its handles.
    void ObjectInserted(int index) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A local file dropped on the window is read as "Leer Imagen" reads its chooser's
    // answer, while "Leer Imagen" is enabled. The reading runs once the drop has been
    // answered (queued), so that its messages do not hold up the drag source.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddEntries(QMenu* menu, const std::vector<MenuNode>& nodes);
    void ApplyState(CommandId id, int state);
    void Exit();
    QRect AvailableArea() const;
    // Room for the canvas without scroll bars in the largest window the area allows.
    QSize LargestCanvasRoom() const;
    // F10 opens the first menu of the bar, as Alt and its mnemonic letter do.
    void AddMenuKey();
    // The width the menu bar needs to show all its titles in one row (within the area).
    int MenuTitlesWidth() const;
    void AddZoomKeys();
    // Ctrl+plus and Ctrl+minus: the page point at the centre of the view shown at the
    // centre of the view as the bars leave it, the page placed as ZoomTo places it.
    void ZoomAroundCentre(ViewScale scale);
    void UpdateCaption();
    // Ctrl + wheel and Shift + wheel at `at` (viewport pixels); false for a plain wheel.
    bool WheelOverView(const QWheelEvent* event, QPointF at);
    // The one mapping between the view (viewport pixels) and the canvas (canvas pixels).
    QPointF ViewToCanvas(QPointF view) const;
    QPointF CanvasToView(QPointF canvas) const;
    // The canvas at the top-left corner of a sheet of its own size: as the page is shown
    // until a zoom places it elsewhere.
    void PlacePageAtOrigin();
    // The canvas's top-left corner at `start` (viewport pixels, possibly beyond the view's
    // edges): the sheet under it grows to hold the canvas and fill the view, and scrolls
    // so that the canvas is there.
    void PlacePageAt(QPoint start);
    // While an object or a band is dragged, the pointer held at a canvas position.
    void FollowHeldPointer(QPointF position);
    void ScrollTowardsPointer();
    // Sizes the window for a canvas of canvasSize within the available area: room for the
    // canvas and the scroll bars it needs, and no more than the area.
    void SizeWindowTo(QSize canvasSize, bool centre);
    // Width of a vertical scroll bar, height of a horizontal one.
    QSize ScrollBarSizes() const;
    void PlaceScrollArea();
    bool AcceptsDrop(const QMimeData* data) const;

    Editor& m_editor;
    CommandRoutes m_routes;
    std::optional<QRect> m_availableArea;
    QWidget* m_client = nullptr;
    QScrollArea* m_scroll = nullptr;
    // What the scroll area scrolls: the canvas on it at m_canvas->pos(); as large as the
    // canvas until a zoom places the page elsewhere (m_placed), then at least the view.
    QWidget* m_sheet = nullptr;
    bool m_placed = false;
    CanvasWidget* m_canvas = nullptr;
    QSize m_pageSize;
    QString m_caption;
    int m_wheelRest = 0;              // Ctrl + wheel turn short of a step
    QTimer* m_edgeScroll = nullptr;   // scrolls while the held pointer is at an edge
    QPointF m_heldPointer;            // in viewport pixels
    std::map<CommandId, QAction*> m_actions;
    bool m_exiting = false;
    bool m_shown = false;
};

} // namespace ui
} // namespace cartelio
