/*
 * Paints one stored image inside a plain frame; a colour is first made into an image, so both
 * share one path.
 */
#include "PictureControl.h"

#include "platform/ui/DialogKit.h"

#include <QMouseEvent>
#include <QPainter>

namespace cartelio::ui {

PictureControl::PictureControl(QWidget* parent, int id, const QString& accessibleName, QRect geometry)
    : QFrame(parent)
{
    NameControl(this, id, accessibleName);
    setGeometry(geometry);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    SetColour(kWhite);
}

void PictureControl::SetColour(Colour colour)
{
    // Sized to the contents as they are now, hence geometry and frame are set before the
    // constructor's first colour.
    QImage image(contentsRect().size(), QImage::Format_RGB32);
    image.fill(ToQRgb(colour));
    SetImage(image);
}

void PictureControl::SetImage(const QImage& image)
{
    m_image = image;
    update();
}

void PictureControl::paintEvent(QPaintEvent* event)
{
    {
        // This painter must end before the base class opens its own on the widget for the frame.
        QPainter painter(this);
        painter.setClipRect(contentsRect());
        painter.fillRect(contentsRect(), Qt::white);
        painter.drawImage(contentsRect().topLeft(), m_image);
    }
    QFrame::paintEvent(event);
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    QFrame::mouseReleaseEvent(event);
}

} // namespace cartelio::ui
