/*
 * Paints the page or a plain image at the current scale, adds the boxes and handles of the hovered
 * and selected objects, and turns mouse events into page positions for the CanvasMouse functions.
 * What is painted comes from a held picture, a borrowed page surface or an image of its own, and
 * Show, ShowPage and HoldShown switch between them. ShowPage repaints just the changed area, while
 * UpdateMarks compares the marks with those last known and repaints where they differ.
 */
#include "CanvasWidget.h"

#include "CanvasMouse.h"
#include "Editor.h"
#include "ScaledRegion.h"
#include "page/RasterOutline.h"
#include "platform/Surface.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace cartelio::ui {

CanvasWidget::CanvasWidget(Editor& editor, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("1001"));
    setAccessibleName(QStringLiteral("Lienzo"));
    // Qt does not clear the background for this widget, so paintEvent has to fill each pixel it is
    // asked for, white where no raster reaches.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);   // the box of the object under the pointer, the handles' pointer
}

void CanvasWidget::Show(const QImage& image)
{
    m_holding = false;
    m_held = QImage();
    m_page = nullptr;
    m_image = image;
    update();
}

void CanvasWidget::ShowPage(const Surface& page, const QRect& area)
{
    if (m_holding) {
        m_holding = false;
        m_held = QImage();
        update();
    }
    // Only the address is kept, so the surface must live until another call replaces it, and later
    // changes to its pixels appear at the next repaint.
    m_page = &page;
    m_image = QImage();
    QRect repainted;
    if (!area.isEmpty()) {
        // Reduced, a red frame or band edge a screen pixel beside the area's may move with it.
        repainted = m_scale.IsFull() ? area : m_scale.ToScreen(area).adjusted(-1, -1, 1, 1);
        update(repainted);
    }
    UpdateMarks(repainted);
}

const QImage& CanvasWidget::Shown() const { return m_page ? m_page->Image() : m_image; }

void CanvasWidget::HoldShown()
{
    const QRect visible = visibleRegion().boundingRect();
    // grab paints the widget through paintEvent, so it has to run before the holding flag is set
    // and the page is let go; afterwards it would capture nothing of the page. Only the part in
    // view is kept, together with its place.
    m_held = visible.isEmpty() ? QImage() : grab(visible).toImage();
    m_heldAt = visible.topLeft();
    m_holding = true;
    m_page = nullptr;
    m_image = QImage();
}

void CanvasWidget::SetScale(ViewScale scale, QSize pageSize)
{
    m_scale = scale;
    setFixedSize(m_scale.ToScreen(pageSize).expandedTo(QSize(1, 1)));
    m_marks = MarksArea();
    update();
}

void CanvasWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // On a high-density screen each screen pixel fills its device pixels unsmoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect area = event->rect();
    if (m_holding) {
        // Nothing of the page is read meanwhile: its raster may be in use elsewhere.
        painter.fillRect(area, Qt::white);
        painter.drawImage(m_heldAt, m_held);
        return;
    }
    const QImage& image = Shown();
    const QRect shown = m_scale.ToScreen(image.rect());
    // White only where the raster does not reach.
    const QRect covered = area & shown;
    if (covered != area)
        painter.fillRect(area, Qt::white);
    if (!covered.isEmpty()) {
        if (m_scale.IsFull()) {
            for (const QRect& part : event->region())
                if (const QRect inside = part & shown; !inside.isEmpty())
                    painter.drawImage(inside.topLeft(), image, inside);
        } else {
            // Each part of the region on its own: objects far apart repainted at once would
            // otherwise scale all that lies between them.
            for (const QRect& part : event->region()) {
                const QRect inside = part & shown;
                if (!inside.isEmpty())
                    painter.drawImage(inside.topLeft(), ScaledRegion(image, m_scale, inside));
            }
            // Only a reducing scale needs this: a line one page pixel wide is then narrower than a
            // screen pixel and could be lost.
            if (m_scale.Reduces())
                PaintScreenMarks(painter, covered);
        }
    }
    PaintObjectMarks(painter, area);
}

namespace {

QRect HandleRect(QPoint corner)
{
    const int half = CanvasWidget::kHandleSize / 2;
    return QRect(corner - QPoint(half, half), QSize(CanvasWidget::kHandleSize, CanvasWidget::kHandleSize));
}

constexpr BoxCorner kCorners[] = {BoxCorner::TopLeft, BoxCorner::TopRight, BoxCorner::BottomRight,
                                  BoxCorner::BottomLeft};

} // namespace

QRegion CanvasWidget::MarksArea() const
{
    QRegion area;
    if (!m_pointerInside && !CanvasMouseHeld(m_editor))
        return area;
    // Each edge of a box with the handles on it: what lies inside a large box is not
    // repainted when the box changes.
    const int half = kHandleSize / 2 + 1;
    for (const int index : {SelectedObject(m_editor), HoveredObject(m_editor)})
        if (index != 0) {
            // The margin makes room for handles that stick out of the box. Were kHandleSize 7,
            // half would be 4 and band 9: a 100 x 60 box grows to 108 x 68 and is split into two
            // strips of 108 x 9 and two of 9 x 50. At 18 or less on a side the strips would meet,
            // so the whole box is taken.
            const QRect box = m_scale.ToScreen(m_editor.page.PickBox(index)).adjusted(-half, -half, half, half);
            const int band = 2 * half + 1;
            if (box.width() <= 2 * band || box.height() <= 2 * band) {
                area += box;
                continue;
            }
            area += QRect(box.left(), box.top(), box.width(), band);
            area += QRect(box.left(), box.bottom() - band + 1, box.width(), band);
            area += QRect(box.left(), box.top() + band, band, box.height() - 2 * band);
            area += QRect(box.right() - band + 1, box.top() + band, band, box.height() - 2 * band);
        }
    return area;
}

// Old and new places are repainted together, so that marks which moved are also erased where they
// were.
void CanvasWidget::UpdateMarks(const QRect& repainted)
{
    const QRegion now = MarksArea();
    if (now == m_marks)
        return;
    const QRegion marks = m_marks + now;
    const QRect span = marks.boundingRect();
    const QRect held = span & repainted & rect();
    const auto area = [](const QRect& r) { return static_cast<long long>(r.width()) * r.height(); };
    // When at least half of the span is to be repainted anyway, one rectangle replaces the many
    // small parts. With a visible span of 10000 pixels and 6000 of them already due, 12000 passes
    // the test; with 4000, 8000 does not and only the strips are repainted.
    if (2 * area(held) >= area(span & rect()))
        update(span);
    else
        update(marks);
    m_marks = now;
}

void CanvasWidget::PaintObjectMarks(QPainter& painter, const QRect& area) const
{
    const QRegion marks = MarksArea();
    if (!m_marks.intersects(area) && !marks.intersects(area))
        return;
    if (marks.isEmpty())
        return;
    const QColor red(Qt::red);
    const int selected = SelectedObject(m_editor);
    const int hovered = HoveredObject(m_editor);
    // The hovered box first, the selected one (with its handles) over it.
    for (const int index : {hovered == selected ? 0 : hovered, selected}) {
        // When both are the same object, index 0 yields an empty box and the object is painted
        // once only.
        const QRect box = index == 0 ? QRect() : m_scale.ToScreen(m_editor.page.PickBox(index));
        if (box.isEmpty())
            continue;
        painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), red);
        painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), red);
        painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), red);
        painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), red);
        if (index == selected)
            for (const BoxCorner corner : kCorners)
                painter.fillRect(HandleRect(CornerPoint(box, corner)), red);
    }
}

std::optional<BoxCorner> CanvasWidget::HandleAt(QPointF position) const
{
    const int index = SelectedObject(m_editor);
    if (index == 0 || CanvasMouseHeld(m_editor))
        return std::nullopt;
    const QRect box = m_scale.ToScreen(m_editor.page.PickBox(index));
    // floor gives the pixel the pointer is in, also for negative positions: 10.7 is pixel 10 and
    // -0.4 is pixel -1, where a cast alone would give 0.
    const QPoint at(int(std::floor(position.x())), int(std::floor(position.y())));
    // On a small box the reaches overlap, and the first match in kCorners wins, top left before
    // the others.
    for (const BoxCorner corner : kCorners) {
        const QPoint d = at - CornerPoint(box, corner);
        if (std::abs(d.x()) <= kHandleReach && std::abs(d.y()) <= kHandleReach)
            return corner;
    }
    return std::nullopt;
}

// Only a diagonal resize cursor is turned back into the arrow, so that a cursor set elsewhere is
// left as it is.
void CanvasWidget::PointerOver(QPointF position)
{
    if (const std::optional<BoxCorner> corner = HandleAt(position)) {
        const bool falling = *corner == BoxCorner::TopLeft || *corner == BoxCorner::BottomRight;
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (cursor().shape() == Qt::SizeFDiagCursor || cursor().shape() == Qt::SizeBDiagCursor) {
        setCursor(Qt::ArrowCursor);
    }
}

void CanvasWidget::PaintScreenMarks(QPainter& painter, const QRect& area) const
{
    // Outlines where DrawOutline would draw them, at least a screen pixel wide.
    const auto outline = [&](QRect box, int width, QColor colour) {
        const std::vector<QRect> edges = OutlineEdges(box.topLeft(), box.bottomRight(), width);
        if (!m_scale.ToScreen(edges[0] | edges[1]).intersects(area))
            return;
        for (const QRect& edge : edges)
            painter.fillRect(m_scale.ToScreen(edge), colour);
    };
    const ObjectTable& objects = m_editor.page.objects;
    for (int i = 2; i <= objects.Count(); ++i) {
        const PageObject& o = objects[i];
        if (KindHasScreenFrame(o.kind))
            outline(QRect(QPoint(o.x, o.y), QPoint(o.x + o.width, o.y + o.height)), 1, QColor(Qt::red));
    }
    if (const std::optional<BandMark> band = ShownBand(m_editor))
        outline(band->box, band->width, QColor::fromRgb(band->colour));
}

void CanvasWidget::MoveHeldPointer(QPointF position)
{
    CanvasMouseMove(m_editor, ToPage(position));
    // The signal comes after the move, so its receivers find the page already changed.
    emit HeldPointerMoved(position);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event)
{
    m_editor.canvasMouse.shiftHeld = event->modifiers() & Qt::ShiftModifier;
    if (event->button() != Qt::LeftButton)
        return;
    // A handle takes the press before the object under it, as handles reach beyond the box and may
    // lie over another object.
    if (const std::optional<BoxCorner> corner = m_editor.mouseMode == MouseMode::Move ? HandleAt(event->position())
                                                                                       : std::nullopt) {
        CanvasStartResize(m_editor, *corner, ToPage(event->position()));
    } else {
        CanvasLeftPress(m_editor, ToPage(event->position()));
    }
    UpdateMarks();
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the double click in place of the second press, so the press is handled first;
    // CanvasDoubleClick then ends the drag it may have started.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        CanvasDoubleClick(m_editor, ToPage(event->position()));
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_editor.canvasMouse.shiftHeld = event->modifiers() & Qt::ShiftModifier;
    if (event->buttons() != Qt::NoButton) {
        MoveHeldPointer(event->position());
        return;
    }
    m_pointerInside = true;
    CanvasHover(m_editor, ToPage(event->position()));
    PointerOver(event->position());
    UpdateMarks();
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_editor.canvasMouse.shiftHeld = event->modifiers() & Qt::ShiftModifier;
    if (event->button() == Qt::LeftButton)
        CanvasLeftRelease(m_editor, ToPage(event->position()));
    else if (event->button() == Qt::RightButton)
        CanvasRightRelease(m_editor, ToPage(event->position()));
    // After the release the gesture no longer hides the hovered box, so the object now under the
    // pointer is looked up before the marks are compared.
    CanvasHover(m_editor, ToPage(event->position()));
    UpdateMarks();
}

void CanvasWidget::enterEvent(QEnterEvent* event)
{
    m_pointerInside = true;
    UpdateMarks();
    QWidget::enterEvent(event);
}

void CanvasWidget::leaveEvent(QEvent* event)
{
    m_pointerInside = false;
    m_editor.canvasMouse.hoveredObject = 0;
    UpdateMarks();
    QWidget::leaveEvent(event);
}

} // namespace cartelio::ui
