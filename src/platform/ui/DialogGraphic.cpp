/*
 * Keeps a picture in step with the widget's size and turns mouse events into signals. Drawing goes
 * into the picture, and paintEvent copies it to the screen inside the border. A double click
 * raises a flag that the next release reads and clears, which links those two handlers.
 */
#include "DialogGraphic.h"

#include "DialogKit.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace cartelio::ui {

DialogGraphic::DialogGraphic(QWidget* parent, int id, const QString& name, QRect geometry, GraphicStyle style)
    : QWidget(parent), m_style(style)
{
    NameControl(this, id, name);
    // Qt then skips erasing the background, so paintEvent has to cover the whole widget, which
    // border and picture together do.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(style.tracksMouse);
    setGeometry(geometry);
    // Qt holds back the resize event of a hidden widget until it is shown; fitting here lets
    // callers draw on the picture before that.
    FitPicture();
}

void DialogGraphic::Fill(Colour colour)
{
    m_picture.ClearTarget(colour);
    update();
}

void DialogGraphic::resizeEvent(QResizeEvent*) { FitPicture(); }

// Keeps the picture the size of the client area, its old pixels at the top left.
void DialogGraphic::FitPicture()
{
    // A bordered control 34 pixels wide gets a picture 32 wide; max keeps tiny controls from
    // giving a negative size.
    const int border = 2 * Inset();
    const QSize size(std::max(0, width() - border), std::max(0, height() - border));
    if (size == m_picture.Size())
        return;
    Surface resized(size.width(), size.height(), kWhite);
    resized.CopyBitmap(m_picture);
    m_picture = std::move(resized);
}

void DialogGraphic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_style.bordered) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
    painter.drawImage(Inset(), Inset(), m_picture.Image());
}

QPoint DialogGraphic::PicturePosition(const QMouseEvent* event) const
{
    return event->position().toPoint() - QPoint(Inset(), Inset());
}

void DialogGraphic::mouseMoveEvent(QMouseEvent* event) { emit PointerMoved(PicturePosition(event)); }

void DialogGraphic::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit LeftPressed(PicturePosition(event));
}

void DialogGraphic::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends the double click in place of the second press, so the press is reported from here
    // too.
    emit LeftPressed(PicturePosition(event));
    if (m_style.reportsClicks) {
        m_secondClick = true;
        emit DoubleClicked();
    }
}

void DialogGraphic::mouseReleaseEvent(QMouseEvent* event)
{
    const bool secondClick = std::exchange(m_secondClick, false);
    if (event->button() == Qt::RightButton)
        emit RightReleased(PicturePosition(event));
    else if (!secondClick && m_style.reportsClicks && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

DialogGraphic* AddGraphic(QWidget* parent, int id, const QString& name, QRect geometry, GraphicStyle style)
{
    return new DialogGraphic(parent, id, name, geometry, style);
}

} // namespace cartelio::ui
