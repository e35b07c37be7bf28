#include "CanvasWidget.h"

#include "CanvasMouse.h"
#include "Editor.h"
#include "ScaledRegion.h"
#include "page/RasterOutline.h"
#include "platform/Surface.h"

#include <QMouseEvent>
#include <QPainter>

namespace cartelio::ui {

CanvasWidget::CanvasWidget(Editor& editor, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("1001"));
    setAccessibleName(QStringLiteral("Lienzo"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasWidget::Show(const QImage& image)
{
    m_page = nullptr;
    m_image = image;
    update();
}

void CanvasWidget::ShowPage(const Surface& page, const QRect& area)
{
    m_page = &page;
    m_image = QImage();
    if (area.isEmpty())
        return;
    // Reduced, a red frame or band edge a screen pixel beside the area's may move with it.
    update(m_scale.IsFull() ? area : m_scale.ToScreen(area).adjusted(-1, -1, 1, 1));
}

const QImage& CanvasWidget::Shown() const { return m_page ? m_page->Image() : m_image; }

void CanvasWidget::SetScale(ViewScale scale, QSize pageSize)
{
    m_scale = scale;
    setFixedSize(m_scale.ToScreen(pageSize).expandedTo(QSize(1, 1)));
    update();
}

void CanvasWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // On a high-density screen each screen pixel fills its device pixels unsmoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect area = event->rect();
    const QImage& image = Shown();
    const QRect shown = m_scale.ToScreen(image.rect());
    // White only where the raster does not reach.
    const QRect covered = area & shown;
    if (covered != area)
        painter.fillRect(area, Qt::white);
    if (covered.isEmpty())
        return;
    if (m_scale.IsFull()) {
        painter.drawImage(covered.topLeft(), image, covered);
        return;
    }
    painter.drawImage(covered.topLeft(), ScaledRegion(image, m_scale, covered));
    if (m_scale.Reduces())
        PaintScreenMarks(painter, covered);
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
    emit HeldPointerMoved(position);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CanvasLeftPress(m_editor, ToPage(event->position()));
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        CanvasDoubleClick(m_editor, ToPage(event->position()));
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        MoveHeldPointer(event->position());
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CanvasLeftRelease(m_editor, ToPage(event->position()));
    else if (event->button() == Qt::RightButton)
        CanvasRightRelease(m_editor, ToPage(event->position()));
}

} // namespace cartelio::ui
