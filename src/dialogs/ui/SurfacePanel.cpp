/*
 * Keeps a picture in memory and shows it inside a one-pixel border. Drawing changes only
 * m_surface; Redraw schedules the repaint in which paintEvent copies it to the screen.
 */
#include "SurfacePanel.h"

#include "platform/ui/DialogKit.h"

#include <QMouseEvent>
#include <QPainter>

namespace cartelio::ui {

SurfacePanel::SurfacePanel(QWidget* parent, int id, const QString& name, QRect geometry)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    NameControl(this, id, name);
    setGeometry(geometry);
    // The border takes a pixel on each side, so a 32 x 32 control gets a 30 x 30 Surface.
    m_surface = Surface(std::max(1, geometry.width() - 2), std::max(1, geometry.height() - 2), kWhite);
}

void SurfacePanel::PaintSwatch(Colour colour)
{
    m_surface.SetForeground(kBlack);
    m_surface.SetBackground(colour);
    m_surface.ClearTarget(colour);
    Redraw();
}

void SurfacePanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_surface.Image());
}

void SurfacePanel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the panel before the release is no click.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit Clicked();
    QFrame::mouseReleaseEvent(event);
}

} // namespace cartelio::ui
