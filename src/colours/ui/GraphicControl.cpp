/*
 * Shows a drawing surface inside a border and reports mouse events in the surface's own
 * coordinates. Callers draw on the surface and then call Redraw; paintEvent only copies the kept
 * picture, so a repaint needs no redrawing by them.
 */
#include "GraphicControl.h"

#include "platform/ui/DialogKit.h"

#include <QMouseEvent>
#include <QPainter>

namespace cartelio::ui {

// A geometry 100 pixels wide gives a surface of 98; the clamp keeps a tiny geometry from asking
// for a negative size.
GraphicControl::GraphicControl(QWidget* parent, int id, const QString& name, QRect geometry, bool tracksMouse)
    : QWidget(parent),
      m_surface(std::max(0, geometry.width() - 2 * kBorder), std::max(0, geometry.height() - 2 * kBorder), kWhite)
{
    NameControl(this, id, name);
    setGeometry(geometry);
    setMouseTracking(tracksMouse);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface.SetForeground(kBlack);
    m_surface.SetBackground(kWhite);
}

void GraphicControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    // The outline extends one pixel past the given size, hence the minus one.
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.drawImage(kBorder, kBorder, m_surface.Image());
}

QPoint GraphicControl::ClientPosition(const QMouseEvent* event) const
{
    // Widget pixel (1, 1) becomes client (0, 0), so a point on the left or top border yields -1.
    return event->position().toPoint() - QPoint(kBorder, kBorder);
}

void GraphicControl::mouseMoveEvent(QMouseEvent* event) { emit PointerMoved(ClientPosition(event)); }

void GraphicControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit LeftPressed(ClientPosition(event));
}

void GraphicControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        emit RightReleased(ClientPosition(event));
}

} // namespace cartelio::ui
