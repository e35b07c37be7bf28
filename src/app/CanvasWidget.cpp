#include "CanvasWidget.h"

#include "CanvasMouse.h"
#include "platform/Surface.h"

#include <QMouseEvent>
#include <QPainter>

namespace cartelio::ui {

namespace {

QPoint CanvasPosition(const QMouseEvent* event) { return event->position().toPoint(); }

} // namespace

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
    if (!area.isEmpty())
        update(area);
}

const QImage& CanvasWidget::Shown() const { return m_page ? m_page->Image() : m_image; }

void CanvasWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // On a high-density screen each page pixel fills its device pixels unsmoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect area = event->rect();
    const QImage& image = Shown();
    // White only where the raster does not reach.
    const QRect covered = area & image.rect();
    if (covered != area)
        painter.fillRect(area, Qt::white);
    if (!covered.isEmpty())
        painter.drawImage(covered.topLeft(), image, covered);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CanvasLeftPress(m_editor, CanvasPosition(event));
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        CanvasDoubleClick(m_editor, CanvasPosition(event));
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        CanvasMouseMove(m_editor, CanvasPosition(event));
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CanvasLeftRelease(m_editor, CanvasPosition(event));
    else if (event->button() == Qt::RightButton)
        CanvasRightRelease(m_editor, CanvasPosition(event));
}

} // namespace cartelio::ui
