#pragma once

#include "ViewScale.h"
#include "page/ObjectResize.h"

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <optional>

namespace cartelio {
class Editor;
class Surface;
}

namespace cartelio::ui {

// The canvas (control 1001, "Lienzo"): shows a page raster from its top-left corner at the
// view scale, on white where the raster does not reach. At 100 % one page pixel per
// logical pixel (a sharp block of device pixels on a high-density screen); reduced, each
// screen pixel the average of the page area it covers, and the red frames of the objects
// and the band being drawn drawn over that at screen resolution, one screen pixel wide at
// least; enlarged, sharp page pixels. Only the region repainted is scaled. Its size is set
// by the main window.
//
// Mouse input goes to the canvas mouse handlers in page pixels (ToPage): left press (a
// double click counts as a press, then opens the object's change), movement while a
// button is down, left release and right release. A release is forwarded also when the
// pointer has left the canvas since the press, with its position (outside the page,
// possibly negative).
class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    CanvasWidget(Editor& editor, QWidget* parent);

    // Keeps a copy of `image` (implicitly shared) and schedules a repaint: what it shows
    // until the next Show or ShowPage.
    void Show(const QImage& image);
    // Shows `page` itself, without a copy, as it is whenever the canvas is painted, and
    // schedules a repaint of `area` (page pixels) only. `page` must outlive the canvas or
    // the next Show.
    void ShowPage(const Surface& page, const QRect& area);
    const QImage& Shown() const;
    // Keeps what the canvas shows now in its visible part (screen pixels, at most the
    // viewport's size) and paints only that until the next Show or ShowPage, so that the
    // page raster can be let go or used for something else meanwhile without a copy of it.
    void HoldShown();

    // Shows a page of `pageSize` pixels at `scale`: the canvas takes the page's size at it.
    void SetScale(ViewScale scale, QSize pageSize);
    ViewScale Scale() const { return m_scale; }
    // The page pixel under a canvas position: the one mapping of the canvas's input.
    QPoint ToPage(QPointF position) const { return m_scale.ToPage(position); }

    // Forwards a movement with a button down at a canvas position to the mouse handlers,
    // as a mouse event would.
    void MoveHeldPointer(QPointF position);

    // In the move mode, while the pointer is over the canvas (or a button is held), the
    // selected object's box with a filled square of kHandleSize screen pixels at each
    // corner, and the box of the object under the pointer: drawn over the page at screen
    // resolution (never into the page raster), red. Schedules a repaint of where they were
    // and are.
    // `repainted`: canvas pixels just scheduled for repainting; where they hold most of what
    // the marks span, the whole span is repainted as one rectangle (a complex region costs
    // more to paint than the few pixels it saves).
    void UpdateMarks(const QRect& repainted = QRect());
    static constexpr int kHandleSize = 7;
    // A press within this many screen pixels of a corner of the selected object's box
    // resizes it.
    static constexpr int kHandleReach = 5;
    // The corner handle of the selected object at a canvas position, if any.
    std::optional<BoxCorner> HandleAt(QPointF position) const;

signals:
    // A movement with a button down has been handled, at this canvas position.
    void HeldPointerMoved(QPointF position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The red frames and the band over a reduced page, where they meet `area`.
    void PaintScreenMarks(QPainter& painter, const QRect& area) const;
    // The selected and hovered boxes (UpdateMarks) where they meet `area`.
    void PaintObjectMarks(QPainter& painter, const QRect& area) const;
    // The canvas pixels the object marks cover now.
    QRegion MarksArea() const;
    // The pointer's shape over a position with no button held.
    void PointerOver(QPointF position);

    Editor& m_editor;
    QImage m_image;
    const Surface* m_page = nullptr;   // shown instead of m_image when set
    QImage m_held;                     // HoldShown's picture, painted at m_heldAt
    QPoint m_heldAt;
    bool m_holding = false;
    ViewScale m_scale;
    QRegion m_marks;   // canvas pixels of the object marks last scheduled
    bool m_pointerInside = false;
};

} // namespace cartelio::ui
